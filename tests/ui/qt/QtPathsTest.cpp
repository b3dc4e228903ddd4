// Paths for the file dialogs: the Z: drive of every Wine prefix until the
// program installs its prefix's own mapping.
#include "ui/qt/QtPaths.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class QtPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetQtPathMapping({}); }
};

TEST_F(QtPathsTest, TheZDriveIsTheHostsRoot) {
  EXPECT_EQ(HostPathOf("Z:\\home\\user\\Setup"), "/home/user/Setup");
  EXPECT_EQ(HostPathOf("z:\\"), "/");
  EXPECT_EQ(HostPathOf("Z:\\caf\xE9"), QString::fromUtf8("/caf\xC3\xA9"));
  EXPECT_EQ(WindowsPathOf("/home/user/Setup"), "Z:\\home\\user\\Setup");
  EXPECT_EQ(WindowsPathOf(QString::fromUtf8("/caf\xC3\xA9")), "Z:\\caf\xE9");
  // Other drives are the prefix's business: no host path without its mapping.
  EXPECT_TRUE(HostPathOf("C:\\Program Files").isEmpty());
  EXPECT_TRUE(HostPathOf("").isEmpty());
  EXPECT_TRUE(WindowsPathOf("relative/path").empty());
}

TEST_F(QtPathsTest, AnInstalledMappingIsUsedAndCanBeUndone) {
  SetQtPathMapping({[](const std::string& windowsPath) { return "/prefix/drive_c" + windowsPath.substr(2); },
                    [](const std::string& hostPath) { return "C:" + hostPath.substr(15); }});
  EXPECT_EQ(HostPathOf("C:\\x"), "/prefix/drive_c\\x");
  EXPECT_EQ(WindowsPathOf("/prefix/drive_c\\y"), "C:\\y");
  SetQtPathMapping({});
  EXPECT_EQ(WindowsPathOf("/a"), "Z:\\a");
}

}  // namespace
}  // namespace ui
