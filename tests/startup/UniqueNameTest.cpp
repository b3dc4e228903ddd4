// Fresh "cv-" names, taken by creating them: the digits, collisions with
// files and directories, the private directory, and failures.
#include "startup/UniqueName.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace startup {
namespace {

// State is declared first and so destroyed last; its reset drops the start function, which holds a
// pointer to this fixture. Prefix is ready before the constructor body, which needs it to create
// C:\dir.
class UniqueNameTest : public ::testing::Test {
 protected:
  UniqueNameTest() {
    EXPECT_TRUE(win::CreateDirectory("C:\\dir"));
    SetUniqueNameStart([this](std::uint32_t count) {
      // 1 << 25 is 32 to the fifth power, the number of names that five base-32 digits can form.
      EXPECT_EQ(count, 1u << 25);
      return Start;
    });
  }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  std::uint32_t Start = 0;
};

// The first name tried is the start plus one, modulo 1 << 25, in the digits 0-9 and A-V. Start 30
// gives 31, "0000V"; the highest start wraps to "00000"; 0x1234567 gives 0x1234568, whose five-bit
// groups 18, 6, 17, 11, 8 read "I6HB8".
TEST_F(UniqueNameTest, NumbersAreFiveBase32DigitsAfterTheStart) {
  struct Case {
    std::uint32_t Start;
    const char* Name;
  };
  const Case cases[] = {{0, "C:\\dir\\cv-00001.tmp"},
                        {30, "C:\\dir\\cv-0000V.tmp"},
                        {(1u << 25) - 2, "C:\\dir\\cv-VVVVV.tmp"},
                        {(1u << 25) - 1, "C:\\dir\\cv-00000.tmp"},
                        {0x1234567, "C:\\dir\\cv-I6HB8.tmp"}};
  for (const Case& c : cases) {
    Start = c.Start;
    const std::string name = GenerateUniqueName("C:\\dir\\", ".tmp");
    EXPECT_EQ(name, c.Name);
    EXPECT_NE(win::GetFileAttributes(name), win::INVALID_FILE_ATTRIBUTES) << "created";
  }
}

// Start stays 0, so each call begins at 00001 again and has to walk past the names taken before,
// those of earlier calls included.
TEST_F(UniqueNameTest, TakenNamesAreSkippedWhateverTheyAre) {
  ASSERT_TRUE(win::CreateDirectory("C:\\dir\\cv-00001.exe"));
  win::CloseHandle(win::CreateFile("C:\\dir\\cv-00002.exe", win::GENERIC_WRITE, 0, win::CREATE_NEW));
  EXPECT_EQ(GenerateUniqueName("C:\\dir", ".exe"), "C:\\dir\\cv-00003.exe");
  EXPECT_EQ(win::GetFileAttributes("C:\\dir\\cv-00003.exe") & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GenerateUniqueName("C:\\dir", ".exe", TUniqueNameKind::Directory), "C:\\dir\\cv-00004.exe");
  EXPECT_NE(win::GetFileAttributes("C:\\dir\\cv-00004.exe") & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Names differ in case only on the host: the prefix matches them without.
  win::CloseHandle(win::CreateFile("C:\\dir\\CV-00005.EXE", win::GENERIC_WRITE, 0, win::CREATE_NEW));
  EXPECT_EQ(GenerateUniqueName("C:\\dir", ".exe"), "C:\\dir\\cv-00006.exe");
}

TEST_F(UniqueNameTest, ThePrivateDirectoryIsForItsOwnerOnly) {
  const std::string name = GenerateUniqueName("C:\\dir", ".tmp", TUniqueNameKind::PrivateDirectory);
  struct stat st;
  // substr(7) cuts off "C:\dir\", leaving the bare name for the host path.
  ASSERT_EQ(stat(Prefix.HostPath("drive_c/dir/" + name.substr(7)).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 07777 also covers the set-ID and sticky bits, which must be clear.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(UniqueNameTest, AFailureOtherThanATakenNameEndsTheSearch) {
  const TUniqueName made = CreateUniqueName("C:\\missing", ".tmp", TUniqueNameKind::Directory);
  EXPECT_FALSE(made.Created);
  // Still the first candidate: the search did not go on to 00002.
  EXPECT_EQ(made.Name, "C:\\missing\\cv-00001.tmp");
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
  try {
    GenerateUniqueName("C:\\missing", ".tmp");
    ADD_FAILURE();
  } catch (const std::exception& error) {
    // rfind with position 0 tests for a prefix, which leaves the rest of the message open.
    EXPECT_EQ(std::string(error.what()).rfind("CreateFile failed with error 3.", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace startup
