// The engine's start on the framework, in the process, with the headless
// driver as the user: the language dialog start-up offers, and the
// running-application question in the application's message box.
#include "app/SetupUserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/FileExtractor.h"
#include "package/dialogs/SelLangForm.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/Resources.h"
#include "startup/InitSetup.h"
#include "startup/SetupPackages.h"
#include "startup/StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Api.h"

namespace {

using package::TMessageId;
namespace fs = std::filesystem;

// German with a title of its own, so that its activation shows.
package::TLanguageEntry German() {
  packbuild::TLanguageDefinition german =
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "German.toml");
  german.Messages[TMessageId::SetupTitle] = "Installation";
  // Packed after the title was changed, because the entry carries the messages in this form; the
  // other way round the new title would be missing from the package.
  german.Entry.Data = packbuild::MakeMessagesFile(german.Messages);
  return german.Entry;
}

// Runs the real start-up against a package file written into a temporary prefix, with a headless
// session in place of a screen. A test writes its package and queues the user's actions before it
// calls SetupMain, which returns only when the start is over.
class SetupUserInterfaceTest : public ::testing::Test {
 protected:
  // The command line names C:\pkg\SETUP.0, which is the file WritePackage creates under
  // drive_c/pkg; the two paths must change together.
  SetupUserInterfaceTest() : Prefix({true, "\"C:\\setup.exe\" /SL4 77 C:\\pkg\\SETUP.0 0 0"}) {
    fs::create_directories(Prefix.HostPath("drive_c/pkg"));
    app::InstallSetupUserInterface();
  }
  // The select-disk procedure is set outside the fixture's members, so it is emptied here to keep
  // it from reaching into the next test.
  ~SetupUserInterfaceTest() override { package::SetSelectDiskProc({}); }

  void WritePackage(const package::TSetupData& data) {
    startuptest::WriteHostFile(Prefix.HostPath("drive_c/pkg/SETUP.0"), startuptest::SetupZeroBytes(data));
  }
  package::TSetupData TwoLanguages() {
    package::TSetupData data = startuptest::StartableSetupData();
    // Appended behind the language that the startable data already has, which gives German the
    // index 1.
    data.LanguageEntries.push_back(German());
    return data;
  }
  // Start-up may use the user's Temp folder while it runs; the tests call this afterwards to see
  // that nothing stays behind, also when the start is cancelled.
  bool TempDirectoryIsEmpty() { return fs::is_empty(Prefix.HostPath("drive_c/users/tester/Temp")); }
  package::TSelectLanguageForm& LanguageDialog() {
    auto* form = dynamic_cast<package::TSelectLanguageForm*>(ui::Application().ActiveForm());
    // Another active form, or none, fails with a clear message here and not through a null pointer
    // in the caller.
    if (!form) throw std::logic_error("The language dialog is not shown");
    return *form;
  }

  // Built in this order and destroyed in reverse: the session goes first, then the prefix with its
  // files, and the engine state last.
  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  ui::HeadlessSession Session;
};

TEST_F(SetupUserInterfaceTest, TheLanguageChosenInTheDialogIsTheRunsLanguage) {
  WritePackage(TwoLanguages());
  std::vector<std::string> listed;
  std::string titleWhileAsked;
  // Queued before SetupMain, because that call does not return while the dialog waits for an
  // answer. The results go into locals and are compared afterwards.
  Session.Driver().Later([&] {
    package::TSelectLanguageForm& dialog = LanguageDialog();
    for (int i = 0; i < dialog.LangCombo.Items().Count(); ++i) listed.push_back(dialog.LangCombo.Items().Strings(i));
    titleWhileAsked = ui::Application().Title();
    // Row 0 is "Deutsch", although German is language entry 1. The expected ActiveLanguage of 1
    // below thus shows that the row is translated into an entry index and not used as one.
    Session.Driver().ChooseComboItem(dialog.LangCombo, 0);
    Session.Driver().Click(dialog.OKButton);
  });
  EXPECT_EQ(ui::Application().Title(), "Setup");
  EXPECT_EQ(startup::SetupMain(), 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"Deutsch", "English"}));
  EXPECT_EQ(titleWhileAsked, "Setup");
  EXPECT_EQ(package::ActiveLanguage, 1);
  EXPECT_EQ(package::MessageTable[TMessageId::ButtonCancel], "Abbrechen");
  // "Installation" is the title German() put into its messages. The title was still "Setup" while
  // the dialog was open, so the change comes with the chosen language.
  EXPECT_EQ(ui::Application().Title(), "Installation");
  EXPECT_TRUE(Session.Driver().MessageBoxes().empty());
  EXPECT_TRUE(TempDirectoryIsEmpty());
}

TEST_F(SetupUserInterfaceTest, CancellingTheLanguageDialogEndsTheStartSilently) {
  WritePackage(TwoLanguages());
  Session.Driver().Later([&] { Session.Driver().Click(LanguageDialog().CancelButton); });
  // A cancelled start returns 1 where a completed one returns 0. The language stays at entry 0 and
  // no message box appears.
  EXPECT_EQ(startup::SetupMain(), 1);
  EXPECT_EQ(package::ActiveLanguage, 0);
  EXPECT_TRUE(Session.Driver().MessageBoxes().empty());
  EXPECT_TRUE(TempDirectoryIsEmpty());
}

TEST_F(SetupUserInterfaceTest, TheRunningApplicationIsAskedAboutInTheApplicationsBox) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.RunningMutexes = "CvTestApplication";
  WritePackage(data);
  // Stands in for the running application: the name equals RunningMutexes in the header, and the
  // mutex has to exist before SetupMain looks for it.
  const win::HANDLE mutex = win::CreateMutex("CvTestApplication");
  ASSERT_NE(mutex, 0u);
  // The answer is queued beforehand, since the box would otherwise wait inside SetupMain. Cancel
  // makes the start end with 1.
  Session.Driver().AnswerNextMessageBox(win::IDCANCEL);
  EXPECT_EQ(startup::SetupMain(), 1);
  const std::vector<ui::ShownMessageBox>& shown = Session.Driver().MessageBoxes();
  // Stops the test unless there is exactly one box, as the lines below read shown[0].
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, package::FmtMsg1(TMessageId::ApplicationRunning, "Startup Test"));
  EXPECT_EQ(shown[0].Caption, "Setup");
  EXPECT_EQ(shown[0].Flags, win::MB_OKCANCEL | win::MB_ICONEXCLAMATION);
  EXPECT_TRUE(shown[0].AnsweredByDriver);
  EXPECT_TRUE(TempDirectoryIsEmpty());
  // The mutex exists as long as a handle to it is open, so it is closed only after the start it
  // was meant to stop.
  win::CloseHandle(mutex);
}

}  // namespace
