// The installation's log shows what it cannot undo in the framework's
// exception box, with the application's title as the caption, and goes on
// with the records after it.
#include "install/SetupUninstallLog.h"

#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "package/Messages.h"
#include "ui/Application.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

TEST(SetupUninstallLog, AnUndoErrorIsShownInTheExceptionBoxAndTheRestIsUndone) {
  installtest::TEngineStateScope state;
  installtest::LoadEnglishMessages();
  cvtest::TempPrefix prefix;
  ui::HeadlessSession ui;
  ui::Application().SetTitle("Setup");
  ASSERT_TRUE(win::CreateDirectory("C:\\Made"));

  TSetupUninstallLog log;
  log.Add(uninstlog::utRemoveDirOrFiles, {"C:\\Made"}, uninstlog::rdIsDir);
  log.AddRecord(0x99, "", 0);
  EXPECT_FALSE(log.UndoRecords(false, {}));

  ASSERT_EQ(ui.Driver().MessageBoxes().size(), 1u);
  const ui::ShownMessageBox& box = ui.Driver().MessageBoxes()[0];
  EXPECT_EQ(box.Text, ui::ExceptionBoxText(package::FmtMsg1(package::TMessageId::UninstallRecordUnknown, "$99")));
  EXPECT_EQ(box.Caption, "Setup");
  EXPECT_EQ(box.Flags & win::MB_ICONSTOP, win::MB_ICONSTOP);
  EXPECT_EQ(win::GetFileAttributes("C:\\Made"), win::INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace install
