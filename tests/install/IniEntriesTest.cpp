// INI entries: which keys are written, what each uninstall option logs, and
// the Abort/Retry/Ignore box when a key cannot be written.
#include "install/IniEntries.h"

#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/IniHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using namespace uninstlog;

package::TIniEntry IniEntry(const std::string& fileName, const std::string& key, const std::string& value,
                            package::TIniOptions options = {package::inHasValue}) {
  package::TIniEntry entry;
  entry.Filename = fileName;
  entry.Section = "Settings";
  entry.Entry = key;
  entry.Value = value;
  entry.Options = options;
  return entry;
}

class IniEntriesTest : public installtest::TInstallTest {
 protected:
  // Existing=old is there before each test, as the value that inWriteOnlyIfMissing has to leave
  // alone.
  void SetUp() override {
    startup::WizardDirValue = "C:\\App";
    ASSERT_TRUE(win::CreateDirectory("C:\\App"));
    ASSERT_TRUE(sysops::SetIniString("Settings", "Existing", "old", "C:\\App\\app.ini"));
  }
  // The default tells a key that is absent from one that is present with an empty value.
  static std::string Value(const std::string& key, const std::string& fileName = "C:\\App\\app.ini") {
    return sysops::GetIniString("Settings", key, "<missing>", fileName);
  }
};

TEST_F(IniEntriesTest, KeysAreWrittenAsTheOptionsSay) {
  package::IniEntries = {
      IniEntry("{app}\\app.ini", "Path", "{app}\\data"),
      IniEntry("{app}\\app.ini", "Existing", "new", {package::inHasValue, package::inWriteOnlyIfMissing}),
      IniEntry("{app}\\app.ini", "Fresh", "value", {package::inHasValue, package::inWriteOnlyIfMissing}),
      IniEntry("{app}\\app.ini", "NoValue", "ignored", {}),
      IniEntry("", "InWinIni", "yes"),
  };
  WriteIniEntries(Run);
  EXPECT_EQ(Value("Path"), "C:\\App\\data");
  EXPECT_EQ(Value("Existing"), "old");
  EXPECT_EQ(Value("Fresh"), "value");
  // Without inHasValue the key is not created, even though the entry carries a value.
  EXPECT_EQ(Value("NoValue"), "<missing>");
  // An empty file name in the entry and in the read lead to the same file, so the value comes
  // back.
  EXPECT_EQ(Value("InWinIni", ""), "yes");
  // None of the entries has an uninstall option, so writing keys alone logs nothing.
  EXPECT_TRUE(Logged().empty());
  // The five entries move the progress by 1000 together: the list counts as one step, whatever its
  // length.
  EXPECT_EQ(ProgressDone, 1000u);
}

TEST_F(IniEntriesTest, EachUninstallOptionAddsItsRecordInOrder) {
  package::IniEntries = {
      IniEntry("{app}\\app.ini", "Key", "v",
               {package::inHasValue, package::inUninstallDeleteIniEntry, package::inUninstallDeleteIniSection,
                package::inUninstallDeleteEmptyIniSection}),
      IniEntry("{app}\\app.ini", "", "", {package::inUninstallDeleteIniEntry}),
  };
  WriteIniEntries(Run);
  // The first entry gives three records, with the section ahead of the key although its options
  // name the key first. The second entry has a blank key, so its inUninstallDeleteIniEntry adds no
  // record.
  EXPECT_EQ(Logged(),
            (std::vector<TRecordView>{{utIniRemoveSection, {"C:\\App\\app.ini", "Settings"}, 0},
                                      {utIniRemoveSection, {"C:\\App\\app.ini", "Settings"}, isWhenEmpty},
                                      {utIniRemoveEntry, {"C:\\App\\app.ini", "Settings", "Key"}, 0}}));
}

TEST_F(IniEntriesTest, AKeyThatCannotBeWrittenIsOfferedForRetry) {
  package::IniEntries = {IniEntry("{app}\\app.ini", "Key", "v", {package::inHasValue, package::inUninstallDeleteIniEntry})};
  struct Case {
    int Answer;
    const char* Value;
  };
  // With Retry the second attempt succeeds and "v" is in the file. With Ignore the failed write is
  // not repeated, so the key stays missing.
  for (const Case c : {Case{win::IDRETRY, "v"}, Case{win::IDIGNORE, "<missing>"}}) {
    // The Retry round leaves Key=v behind, which the Ignore round would read in place of
    // "<missing>". The boxes and the log are emptied too, so that the counts below are those of
    // one round.
    sysops::DeleteIniEntry("Settings", "Key", "C:\\App\\app.ini");
    Boxes.Shown.clear();
    Run.UninstLog.Clear();
    // Each call wraps the host that is already installed, so the fault hosts nest from round to
    // round.
    installtest::InstallFaultHost().FailCall(win::HostCall::WriteProfileValue, 1, win::ERROR_ACCESS_DENIED);
    Boxes.Answer = c.Answer;
    WriteIniEntries(Run);
    // Exactly one box also shows that the retried write did not fail again.
    ASSERT_EQ(Boxes.Shown.size(), 1u) << c.Answer;
    EXPECT_EQ(Boxes.Shown[0].Text,
              "Setup could not write an entry to the settings file \"C:\\App\\app.ini\".\r\n\r\n"
              "Choose Retry to try again, Ignore to skip this step and go on, or Abort to stop the installation.");
    EXPECT_EQ(Boxes.Shown[0].Flags, win::MB_ABORTRETRYIGNORE | win::MB_ICONSTOP);
    EXPECT_EQ(Value("Key"), c.Value) << c.Answer;
    // Logged either way: the uninstaller removes what may be there.
    EXPECT_EQ(Logged().size(), 1u) << c.Answer;
  }
  installtest::InstallFaultHost().FailCall(win::HostCall::WriteProfileValue, 1, win::ERROR_ACCESS_DENIED);
  // Abort is tested apart from the loop because it leaves WriteIniEntries by an exception, so the
  // checks after the call would not be reached.
  Boxes.Answer = win::IDABORT;
  EXPECT_THROW(WriteIniEntries(Run), win::EAbort);
}

}  // namespace
}  // namespace install
