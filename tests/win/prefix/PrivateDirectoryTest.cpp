// The private temporary directory: made with mode 0700 in one step, and
// failing as CreateDirectory fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace win;

// Creates private directories through the Windows call and looks at them from the host side, then
// compares its failures with those of CreateDirectory for the same paths.
TEST(PrivateDirectoryTest, OnlyTheOwnerMayEnterIt) {
  cvtest::TempPrefix prefix;
  ASSERT_TRUE(CreatePrivateDirectory("C:\\Private"));
  struct stat st;
  ASSERT_EQ(stat(prefix.HostPath("drive_c/Private").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask covers the set-id and sticky bits too, so the mode must be exactly 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_NE(GetFileAttributes("C:\\private") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(PrivateDirectoryTest, FailsAsCreateDirectoryFails) {
  cvtest::TempPrefix prefix;
  ASSERT_TRUE(CreatePrivateDirectory("C:\\Private"));
  struct Case {
    const char* Path;
    DWORD Error;
  };
  // An existing name in another case, a missing parent and an unknown drive; both functions must
  // give the same error for each.
  const Case cases[] = {
      {"C:\\PRIVATE", ERROR_ALREADY_EXISTS},
      {"C:\\missing\\child", ERROR_PATH_NOT_FOUND},
      {"Q:\\nodrive", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(CreatePrivateDirectory(c.Path)) << c.Path;
    EXPECT_EQ(GetLastError(), c.Error) << c.Path;
    EXPECT_FALSE(CreateDirectory(c.Path)) << c.Path;
    EXPECT_EQ(GetLastError(), c.Error) << c.Path << " with CreateDirectory";
  }
}

}  // namespace
