// Font files: registered in the system's font table under their title, by
// the bare file name when they lie in the Fonts folder, loaded at once, and
// taken back by a rollback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/Files.h"
#include "package/Messages.h"
#include "startup/Constants.h"
#include "sysops/Fonts.h"
#include "sysops/IniHelpers.h"
#include "sysops/PrefixFiles.h"
#include "sysops/RegistryHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using package::TMessageId;
using namespace uninstlog;

class FilesFontsTest : public installtest::TInstallTest {
 protected:
  std::string FontTable(const std::string& title) const { return sysops::GetIniString("Fonts", title, "", ""); }

  installtest::TTestPackage Package;
};

TEST_F(FilesFontsTest, AFontInTheFontsFolderIsRegisteredByItsFileName) {
  const std::string fonts = startup::ExpandConstant("{fonts}");
  Package.AddFile("{fonts}\\testsans.ttf", installtest::TrueTypeFontBytes()).FontTitle = "Test Sans (TrueType)";
  Package.Use(Prefix);

  InstallAllFiles(Run);

  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_EQ(FontTable("Test Sans (TrueType)"), "testsans.ttf");
  EXPECT_EQ(
      Logged().back(),
      (TRecordView{utRemoveFile, {fonts + "\\testsans.ttf", "", "Test Sans (TrueType)", "testsans.ttf"}, rfFont}));

  Run.UninstLog.UndoRecords(false, {});
  EXPECT_EQ(FontTable("Test Sans (TrueType)"), "");
  EXPECT_EQ(win::GetFileAttributes(fonts + "\\testsans.ttf"), win::INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesFontsTest, AFontElsewhereIsRegisteredByItsFullPath) {
  Package.AddFile("{app}\\Fonts\\testsans.ttf", installtest::TrueTypeFontBytes()).FontTitle = "Test Sans";
  Package.Use(Prefix);
  InstallAllFiles(Run);
  EXPECT_EQ(FontTable("Test Sans"), "C:\\App\\Fonts\\testsans.ttf");
}

TEST_F(FilesFontsTest, AFileThatCannotBeLoadedIsOfferedForRetry) {
  Package.AddFile("{app}\\broken.ttf", "no font at all").FontTitle = "Broken";
  Package.Use(Prefix);
  Boxes.Answer = win::IDIGNORE;

  InstallAllFiles(Run);

  ASSERT_EQ(Boxes.Shown.size(), 1u);
  // The system says a file it cannot load as a font is not found.
  EXPECT_EQ(Boxes.Shown[0].Text, package::FmtMsg(TMessageId::FunctionFailedWithCode, {"AddFontResource", "2"}) +
                                     "\r\n\r\n" + package::MessageTable[TMessageId::EntryAbortRetryIgnore]);
  // Registered all the same, and logged so that the uninstaller takes it back.
  EXPECT_EQ(FontTable("Broken"), "C:\\App\\broken.ttf");
  EXPECT_EQ(Logged().back().ExtraValue, rfFont);
}

TEST_F(FilesFontsTest, TheWindows95FamilyKeepsItsFontTableInTheRegistry) {
  sysopstest::UseWindows98(Prefix);
  win::HKEY key = 0;
  ASSERT_EQ(
      win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, sysops::Win9xFontsKey, 0, "", 0, win::KEY_ALL_ACCESS, &key, nullptr),
      0);
  Package.AddFile("{app}\\testsans.ttf", installtest::TrueTypeFontBytes()).FontTitle = "Test Sans";
  Package.Use(Prefix);

  InstallAllFiles(Run);

  std::string value;
  EXPECT_TRUE(sysops::RegQueryStringValue(key, "Test Sans", value));
  EXPECT_EQ(value, "C:\\App\\testsans.ttf");
  EXPECT_EQ(FontTable("Test Sans"), "");
  win::RegCloseKey(key);
}

}  // namespace
}  // namespace install
