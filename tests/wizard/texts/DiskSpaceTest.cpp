/*
 * Checks how a path is cut down to its drive or share root, and how free space is read for a path.
 * The root tests need only a stub host, while the space test works on a temporary prefix; either
 * must exist before the call it serves.
 */
#include "wizard/texts/DiskSpace.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/TempPrefix.h"
#include "sysops/StubHost.h"

namespace {

TEST(DriveRootOf, GivesTheDriveOrShareRootWithATrailingBackslash) {
  sysopstest::StubHostScope host;
  struct Case {
    const char* Path;
    const char* Root;
  };
  const Case cases[] = {
      {"C:\\Program Files\\App", "C:\\"},
      {"d:\\", "d:\\"},
      {"E:", "E:\\"},
      {"C:relative", "C:\\"},
      {"\\\\server\\share\\dir\\sub", "\\\\server\\share\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      // A server without a share, and the malformed network paths, name no drive.
      {"\\\\server", ""},
      {"\\\\server\\", ""},
      {"\\\\server\\\\share", ""},
      {"\\\\\\share", ""},
      {"\\\\", ""},
      {"\\dir", ""},
      {"dir\\sub", ""},
      {"C", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(wizard::DriveRootOf(c.Path), c.Root) << c.Path;
}

TEST(DriveRootOf, ATrailByteThatLooksLikeABackslashDoesNotEndTheServerName) {
  sysopstest::StubHostScope host;
  // In code page 932 the byte 0x95 leads a two-byte character. Read byte by byte, the 0x5C after
  // it would count as a separator and end the server name too early.
  host->Acp = 932;
  const std::string hyou = "\x95\x5C";  // its trail byte is the code of "\"
  EXPECT_EQ(wizard::DriveRootOf("\\\\srv" + hyou + "x\\share\\dir"), "\\\\srv" + hyou + "x\\share\\");
  EXPECT_EQ(wizard::DriveRootOf("\\\\srv\\sh" + hyou), "\\\\srv\\sh" + hyou + "\\");
}

TEST(GetSpaceOnDisk, ReadsTheFreeSpaceOfAnExistingDriveOnly) {
  cvtest::TempPrefix prefix;
  std::uint64_t freeBytes = 0;
  // The folders do not exist but drive C: does, so the answer must not depend on the whole path.
  EXPECT_TRUE(wizard::GetSpaceOnDisk("C:\\no such folder\\below", freeBytes));
  EXPECT_GT(freeBytes, 0u);

  for (const char* path : {"Q:\\App", "\\\\server\\share\\App", "relative\\App"}) {
    // A marker value: finding 7 again shows that a failed call leaves the output alone.
    freeBytes = 7;
    EXPECT_FALSE(wizard::GetSpaceOnDisk(path, freeBytes)) << path;
    EXPECT_EQ(freeBytes, 7u) << path;
  }
}

}  // namespace
