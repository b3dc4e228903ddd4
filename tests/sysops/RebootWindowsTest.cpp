/*
 * Checks what a restart carries out. With a stub host, the restart ends in a message box, which a
 * recording presenter captures along with its texts and flags. With a temporary prefix, the tests
 * first queue file operations and, in one case, Run entries in the registry, then call
 * RebootWindows once and compare the files and registry values it leaves. Everything must be
 * queued before that call, since it applies the queues at once. Scripts inside the prefix write to
 * files, so the order and working directory of the started commands can be read back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PrefixFiles.h"
#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBoxPresenter.h"
#include "sysops/OperationErrors.h"
#include "sysops/RebootWindows.h"
#include "sysops/RestartReplace.h"
#include "win/Api.h"

namespace {

using sysopstest::HostFileExists;
using sysopstest::ReadHostFile;
using sysopstest::WriteHostFile;
using sysopstest::WriteHostScript;

// The defaults stay in place when no box is shown, so a missing box fails the text comparisons.
struct ShownBox {
  std::string Text;
  std::string Caption;
  win::UINT Flags = 0;
};

// Answers OK at once, so the test doesn't wait for a user. It holds a reference, so the ShownBox
// must outlive the installed presenter.
class RecordingPresenter : public sysops::TMsgBoxPresenter {
 public:
  explicit RecordingPresenter(ShownBox& shown) : Shown(shown) {}
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    Shown = {text, caption, flags};
    return win::IDOK;
  }

 private:
  ShownBox& Shown;
};

TEST(RebootWindows, ARefusedRestartTellsTheUserToRestart) {
  sysopstest::StubHostScope host;
  ShownBox shown;
  auto previous = sysops::InstallMsgBoxPresenter(std::make_unique<RecordingPresenter>(shown));
  // Message ids become text such as "message 61", so the checks depend on the ids and not on any
  // wording.
  sysops::SetOperationMessageFormatter([](sysops::TOperationMessage id, const std::vector<std::string>&) {
    return "message " + std::to_string(static_cast<int>(id));
  });
  sysops::RebootWindows();
  // Both hooks outlast the test unless they are put back, and the presenter refers to the local
  // shown.
  sysops::SetOperationMessageFormatter({});
  sysops::InstallMsgBoxPresenter(std::move(previous));
  EXPECT_EQ(shown.Text, "message 61");
  EXPECT_EQ(shown.Caption, "message 63");
  EXPECT_EQ(shown.Flags, win::MB_OK | win::MB_ICONEXCLAMATION);
}

// The size includes the terminating zero, as registry strings expect. ASSERT_EQ in a helper leaves
// only the helper, so the calling test goes on after a failure here.
void SetRunEntry(const std::string& key, win::REGSAM view, const std::string& name, win::DWORD type,
                 const std::string& commandLine) {
  win::HKEY handle = 0;
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\" + key, 0, "",
                                0, win::KEY_SET_VALUE | view, &handle, nullptr),
            0);
  win::RegSetValueEx(handle, name, 0, type, reinterpret_cast<const win::BYTE*>(commandLine.c_str()),
                     static_cast<win::DWORD>(commandLine.size() + 1));
  win::RegCloseKey(handle);
}

// A key that can't be opened counts as having no values, so a check for 0 passes whether the key
// was emptied, removed or not created at all.
win::DWORD ValueCount(const std::string& key, win::REGSAM view) {
  win::HKEY handle = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key, 0, win::KEY_QUERY_VALUE | view, &handle) != 0) return 0;
  win::DWORD values = 0;
  win::RegQueryInfoKey(handle, nullptr, nullptr, &values, nullptr, nullptr, nullptr);
  win::RegCloseKey(handle);
  return values;
}

// A restart of the prefix does what Wine's boot does, in Wine's order.
TEST(RebootWindowsOnAPrefix, AppliesTheRestartOperationsAndRunsTheRunOnceEntries) {
  cvtest::TempPrefix prefix;
  WriteHostFile(prefix, "drive_c/app/lib.dll", "old");
  WriteHostFile(prefix, "drive_c/app/cv-1.tmp", "new");
  WriteHostFile(prefix, "drive_c/app/cv-2.tmp", "to delete");
  WriteHostFile(prefix, "drive_c/app/kept.dll", "kept");
  WriteHostFile(prefix, "drive_c/app/cv-3.tmp", "no replace flag");
  std::filesystem::create_directories(prefix.HostPath("drive_c/app/empty dir"));
  // In this section the target stands left of the equals sign and the source right, so ini.tmp
  // becomes from-ini.dll. This prefix uses the NT queue, yet the file has to be applied as well.
  WriteHostFile(prefix, "drive_c/windows/wininit.ini", "[rename]\r\nC:\\app\\from-ini.dll=C:\\app\\ini.tmp\r\n");
  WriteHostFile(prefix, "drive_c/app/ini.tmp", "by wininit");
  sysops::RestartReplace("C:\\app\\cv-1.tmp", "C:\\app\\lib.dll");
  // An empty target queues a deletion.
  sysops::RestartReplace("C:\\app\\cv-2.tmp", "");
  // Only the delay flag is passed, so this move must not overwrite the kept.dll that is already
  // there.
  win::MoveFileEx("C:\\app\\cv-3.tmp", "C:\\app\\kept.dll", win::MOVEFILE_DELAY_UNTIL_REBOOT);
  win::MoveFileEx("C:\\app\\empty dir", "", win::MOVEFILE_DELAY_UNTIL_REBOOT);

  const std::string log = prefix.HostPath("drive_c/order.txt");
  WriteHostScript(prefix, "drive_c/tools/step", "echo \"$1 $(pwd)\" >> '" + log + "'\n");
  WriteHostScript(prefix, "drive_c/tools/service", "echo started > '" + prefix.HostPath("drive_c/service.txt") + "'\n");
  // "b" is written before "a", so the expected log, b then a, tells the order of creation from
  // alphabetical order.
  SetRunEntry("RunOnce", win::KEY_WOW64_64KEY, "b", win::REG_SZ, "\"C:\\tools\\step\" b");
  SetRunEntry("RunOnce", win::KEY_WOW64_64KEY, "a", win::REG_SZ, "\"C:\\tools\\step\" a");
  // This entry has the wrong type: its command must not reach the log, but its value must still be
  // gone afterwards.
  SetRunEntry("RunOnce", win::KEY_WOW64_64KEY, "x", win::REG_EXPAND_SZ, "\"C:\\tools\\step\" never");
  // The entry of the 32-bit view runs after those of the 64-bit view, which puts z last in the
  // log. Its command line has no quotes, unlike the others.
  SetRunEntry("RunOnce", win::KEY_WOW64_32KEY, "z", win::REG_SZ, "C:\\tools\\step z");
  SetRunEntry("RunServicesOnce", win::KEY_WOW64_64KEY, "s", win::REG_SZ, "C:\\tools\\service");

  sysops::RebootWindows();

  EXPECT_EQ(ReadHostFile(prefix, "drive_c/app/lib.dll"), "new");
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/app/cv-1.tmp"));
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/app/cv-2.tmp"));
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/app/empty dir"));
  // Without MOVEFILE_REPLACE_EXISTING an existing file is not replaced.
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/app/kept.dll"), "kept");
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/app/from-ini.dll"), "by wininit");
  EXPECT_TRUE(HostFileExists(prefix, "drive_c/windows/wininit.bak"));
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/windows/wininit.ini"));

  const std::string windows = prefix.HostPath("drive_c/windows");
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/order.txt"), "b " + windows + "\na " + windows + "\nz " + windows + "\n");
  // The service may still be running when RebootWindows returns, so its output is polled, for up
  // to 1000 waits of 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && ReadHostFile(prefix, "drive_c/service.txt").empty(); ++i) win::Sleep(10);
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/service.txt"), "started\n");
  for (const char* key : {"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                          "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce"})
    for (win::REGSAM view : {win::KEY_WOW64_64KEY, win::KEY_WOW64_32KEY})
      EXPECT_EQ(ValueCount(key, view), 0u) << key << (view == win::KEY_WOW64_32KEY ? " (32-bit)" : "");
  // The applied queue must be removed, or the next restart would carry out the same moves again.
  win::HKEY session = 0;
  win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    win::KEY_QUERY_VALUE, &session);
  EXPECT_EQ(win::RegQueryValueEx(session, "PendingFileRenameOperations", nullptr, nullptr, nullptr),
            static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND));
  win::RegCloseKey(session);
}

TEST(RebootWindowsOnAPrefix, AppliesTheRenamesOfThe95Family) {
  cvtest::TempPrefix prefix;
  // The version is switched before anything is queued, because RestartReplace picks its queue by
  // the Windows family.
  sysopstest::UseWindows98(prefix);
  WriteHostFile(prefix, "drive_c/app/lib.dll", "old");
  WriteHostFile(prefix, "drive_c/app/cv-1.tmp", "new");
  WriteHostFile(prefix, "drive_c/app/cv-2.tmp", "to delete");
  sysops::RestartReplace("C:\\app\\cv-1.tmp", "C:\\app\\lib.dll");
  sysops::RestartReplace("C:\\app\\cv-2.tmp", "");
  sysops::RebootWindows();
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/app/lib.dll"), "new");
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/app/cv-1.tmp"));
  EXPECT_FALSE(HostFileExists(prefix, "drive_c/app/cv-2.tmp"));
  // The applied WININIT.INI lives on as wininit.bak, which shows what had been queued:
  // target=source for the replacement, and NUL as the target for the deletion.
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/windows/wininit.bak"),
            "[rename]\r\nC:\\app\\lib.dll=C:\\app\\cv-1.tmp\r\nNUL=C:\\app\\cv-2.tmp\r\n");
}

}  // namespace
