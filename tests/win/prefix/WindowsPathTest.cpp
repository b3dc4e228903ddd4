// GetFullPathName's rules (current and per-drive directories, folding of `.`
// and `..`, trailing dots and blanks) and the split of full paths.
#include <gtest/gtest.h>

#include "win/ErrorCodes.h"
#include "win/prefix/WindowsPath.h"

namespace {

using namespace win;
using namespace win::prefix;

struct FullPathCase {
  const char* Name;
  const char* Expected;
};

TEST(WindowsPath, MakesFullPathsByWindowsRules) {
  CurrentDirectories current;
  current.Directory = "C:\\work\\dir";
  current.PerDrive['D'] = "D:\\data";
  const FullPathCase cases[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a/b", "c:\\a\\b"},  // the drive letter as given
      {"d:x", "D:\\data\\x"},   // but the current directory of that drive as it was set
      {"e:x", "e:\\x"},
      {"C:\\a\\\\b\\", "C:\\a\\b\\"},  // runs of separators fold, a trailing one stays
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:\\..\\..\\x", "C:\\x"},  // never above the root
      {"C:\\a\\..", "C:\\"},
      {"file.txt", "C:\\work\\dir\\file.txt"},
      {"..\\up", "C:\\work\\up"},
      {".", "C:\\work\\dir"},
      {"\\rooted", "C:\\rooted"},
      {"C:rel", "C:\\work\\dir\\rel"},  // the current drive: the current directory
      {"C:", "C:\\work\\dir"},
      {"D:rel", "D:\\data\\rel"},  // another drive: its own current directory
      {"E:rel", "E:\\rel"},        // a drive never visited: its root
      {"C:\\trail. . ", "C:\\trail"},
      {"C:\\dir.\\file", "C:\\dir\\file"},  // inner components lose one dot
      {"C:\\a\\...", "C:\\a\\"},
      {"C:\\a\\...\\b", "C:\\a\\...\\b"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"//server/share/..", "\\\\server\\share\\"},
  };
  for (const FullPathCase& c : cases) {
    std::string full;
    ASSERT_EQ(MakeFullPath(c.Name, current, full), ERROR_SUCCESS) << c.Name;
    EXPECT_EQ(full, c.Expected) << c.Name;
  }
  std::string full;
  EXPECT_EQ(MakeFullPath("", current, full), ERROR_INVALID_NAME);
}

TEST(WindowsPath, RootedPathsFollowAUncCurrentDirectory) {
  CurrentDirectories current;
  current.Directory = "\\\\server\\share\\dir";
  std::string full;
  ASSERT_EQ(MakeFullPath("\\x", current, full), ERROR_SUCCESS);
  EXPECT_EQ(full, "\\\\server\\share\\x");
}

TEST(WindowsPath, SplitsFullPathsAndRefusesWhatCannotBeMapped) {
  WindowsPath path;
  ASSERT_EQ(SplitFullPath("c:\\Program Files\\App\\", path), ERROR_SUCCESS);
  EXPECT_EQ(path.Drive, 'C');
  EXPECT_EQ(path.Components, (std::vector<std::string>{"Program Files", "App"}));
  EXPECT_EQ(SplitFullPath("\\\\server\\share\\x", path), ERROR_BAD_NETPATH);
  for (const char* invalid : {"C:\\a<b", "C:\\a>b", "C:\\a\"b", "C:\\a|b", "C:\\a?b", "C:\\a*b", "C:\\a\tb"})
    EXPECT_EQ(SplitFullPath(invalid, path), ERROR_INVALID_NAME) << invalid;
  EXPECT_EQ(SplitFullPath("C:\\colon:ok", path), ERROR_SUCCESS);
}

}  // namespace
