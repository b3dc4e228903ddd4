// DOS attributes exactly as Wine keeps them on the host: the mode's write bits
// for read-only, the user.DOSATTRIB text for hidden and system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/DosAttributes.h"

namespace {

using namespace win;
using namespace win::prefix;

std::string Xattr(const std::string& path) {
  char value[64];
  ssize_t length = getxattr(path.c_str(), DosAttributeName, value, sizeof value);
  // The value need not end in a terminator, so the string is built from the returned length.
  return length < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(length));
}

// Accepted is a lower-case "0x" followed by hex digits up to the end, with or without a closing
// NUL. Anything else counts as no attributes, and from a valid number only the hidden and system
// bits are taken: 0x22 gives 0x2.
TEST(DosAttrib, ReadsTheTextAsWineDoes) {
  struct Case {
    std::string Value;
    DWORD Bits;
  };
  const Case cases[] = {
      {"0x2", FILE_ATTRIBUTE_HIDDEN},
      {"0x4", FILE_ATTRIBUTE_SYSTEM},
      {"0x6", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {std::string("0x6\0", 4), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"0x22", FILE_ATTRIBUTE_HIDDEN},  // archive and other bits are not reported from here
      {"0x1", 0},                       // read-only comes from the mode alone
      {"6", 0},
      {"0X2", 0},
      {"0x", 0},
      {"0x2z", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDosAttrib(c.Value), c.Bits) << c.Value;
  EXPECT_EQ(FormatDosAttrib(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), "0x6");
}

class DosAttributesTest : public ::testing::Test {
 protected:
  DosAttributesTest() {
    Prefix.MakeHostFile("drive_c/file.txt", "x");
    Prefix.MakeHostDirectory("drive_c/dir");
    // Fixes the mode, which would otherwise depend on the umask of the process running the test.
    chmod(Prefix.Host("drive_c/file.txt").c_str(), 0664);
  }
  cvtest::PrefixFiles Prefix;
};

// Covers the three sources of the reported bits: the file type gives directory or archive, the
// mode gives read-only, and the leading dot or the extended attribute gives hidden and system.
TEST_F(DosAttributesTest, ReportsWhatTheHostHolds) {
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\FILE.TXT"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\dir"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
  // Nothing is stored for this file, so hidden comes from the leading dot alone.
  Prefix.MakeHostFile("drive_c/.dotfile");
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\.dotfile"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  // Read-only means that no write bit is set. Execute bits play no part, as 0555 shows.
  for (mode_t mode : {0444, 0400, 0555}) {
    chmod(Prefix.Host("drive_c/file.txt").c_str(), mode);
    EXPECT_EQ(Prefix->GetFileAttributes("C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY) << mode;
  }
  // One write bit is enough to be writable: 0464 has only that of the group, 0200 only that of the
  // owner.
  for (mode_t mode : {0464, 0200, 0600}) {
    chmod(Prefix.Host("drive_c/file.txt").c_str(), mode);
    EXPECT_EQ(Prefix->GetFileAttributes("C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE) << mode;
  }
  chmod(Prefix.Host("drive_c/dir").c_str(), 0555);
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\dir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
  // The length 3 stores the text without a terminator, one of the two forms the parser takes.
  ASSERT_EQ(setxattr(Prefix.Host("drive_c/dir").c_str(), DosAttributeName, "0x4", 3, 0), 0);
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\dir"),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);

  // A missing file and a missing parent directory both give INVALID_FILE_ATTRIBUTES, and only the
  // last error tells them apart.
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\missing\\x.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DosAttributesTest, StoresReadOnlyInTheModeAsWineDoes) {
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_READONLY));
  // All three write bits are cleared, 0664 to 0444. No extended attribute appears, since neither
  // hidden nor system was asked for.
  EXPECT_EQ(Prefix.HostMode("drive_c/file.txt"), 0444u);
  EXPECT_EQ(Xattr(Prefix.Host("drive_c/file.txt")), "<none>");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_NORMAL));
  mode_t umaskBits = CurrentUmask();
  // Clearing read-only gives write permission back to the owner, and to group and others as far as
  // the umask lets it. With a umask of 022 the mode becomes 0644, with 002 it becomes 0664.
  EXPECT_EQ(Prefix.HostMode("drive_c/file.txt"), 0444u | ((0600u | 0022u) & ~umaskBits));
  // A directory keeps its write bits: on Windows read-only does not stop creating files in it.
  mode_t directoryMode = Prefix.HostMode("drive_c/dir");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\dir", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Prefix.HostMode("drive_c/dir"), directoryMode);
}

// Each call replaces the whole set of attributes and adds nothing to the earlier one, so the steps
// depend on their order.
TEST_F(DosAttributesTest, StoresHiddenAndSystemAsWineDoes) {
  std::string host = Prefix.Host("drive_c/file.txt");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Xattr(host), "0x2");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                            FILE_ATTRIBUTE_READONLY));
  // The text holds 0x2 and 0x4 only. Read-only is not stored as 0x1 but goes to the mode, checked
  // next.
  EXPECT_EQ(Xattr(host), "0x6");
  EXPECT_EQ(Prefix.HostMode("drive_c/file.txt"), 0444u);
  // Archive is reported although no call set it, as for every plain file in these tests.
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY |
                                                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
  // Hidden was left out of this call, so its bit goes and 0x6 becomes 0x4.
  EXPECT_EQ(Xattr(host), "0x4");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\file.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Xattr(host), "<none>");  // removed, not "0x0"
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

// The leading dot outweighs the request: clearing the attributes succeeds, yet the file is still
// reported as hidden.
TEST_F(DosAttributesTest, DotFilesStayHidden) {
  Prefix.MakeHostFile("drive_c/.config");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\.config", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(Prefix->GetFileAttributes("C:\\.config") & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(DosAttributesTest, MissingFilesHaveNoAttributesToSet) {
  EXPECT_FALSE(Prefix->SetFileAttributes("C:\\missing.txt", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
