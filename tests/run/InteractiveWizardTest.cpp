// The interactive wizard in the process, the headless driver as the user:
// start-up on a prefix with a command line, the main window and the
// application's loop as cvsetup runs them, every page from Welcome to
// Finished with its checks, then a second run that shows the first one's
// choices, the restart choice of the Finished page, and the ways a user
// quits (before and during the installation).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunPackage.h"
#include "WizardUser.h"
#include "app/SetupProgram.h"
#include "app/SetupUserInterface.h"
#include "startup/InitSetup.h"
#include "startup/StartupTestSupport.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Constants.h"
#include "win/prefix/PrefixHost.h"
#include "wizard/Wizard.h"
#include "wizard/main/Main.h"

namespace {

namespace fs = std::filesystem;
using runtest::ReadFile;
using namespace wizard;

// A minimal RTF text. Build writes it next to the manifest each time, but the package refers to it
// just when the setup lines name license.rtf as LicenseFile.
constexpr char License[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Use it {\\b kindly}.\\par}";

class InteractiveWizardTest : public ::testing::Test {
 protected:
  // Makes the package from setupLines and leaves it in C:\setup of the prefix, where Run starts
  // the engine. The three page texts are written before the package is built, because a manifest
  // that names them needs them beside it. The work directory is a local object, so a run has to
  // manage with what went into the package.
  void Build(const std::string& setupLines) {
    cvtest::TempDirectory work;
    std::ofstream(work.Path() + "/license.rtf", std::ios::binary) << License;
    std::ofstream(work.Path() + "/before.txt", std::ios::binary) << "Before you start.";
    std::ofstream(work.Path() + "/after.txt", std::ios::binary) << "Now that it is done.";
    runtest::BuildRunTestPackage(runtest::RunTestManifest(setupLines), work.Path(), Prefix.HostPath("drive_c/setup"));
    // The engine's own file, which becomes the uninstaller.
    std::ofstream(Prefix.HostPath("drive_c/setup/setup.exe"), std::ios::binary) << "the engine";
  }

  // One run of the engine as cvsetup makes it, on the test's prefix, with
  // the user's steps; its exit code.
  int Run(const std::string& switches = "") {
    // The runs of a test share one process, so the engine's globals and the application are reset
    // first; otherwise the second run would begin with the switches, pages and forms of the first.
    startuptest::ResetEngineState();
    ui::ResetApplication();
    win::prefix::PrefixHostOptions options;
    // The tests that keep the default directory look for the files under Program Files (x86),
    // which is where {pf} leads for a 32-bit process.
    options.ThirtyTwoBitProcess = true;
    // The quoted name and ProgramFile below mean the same file, once as the engine sees it and
    // once as a host path. With no switches the line ends in a blank, which separates nothing.
    options.CommandLine = "\"C:\\setup\\setup.exe\" " + switches;
    options.ProgramFile = Prefix.HostPath("drive_c/setup/setup.exe");
    // Lets go of the previous run's host first. The argument of the next call is evaluated before
    // the call itself, so without this line the old host would still be installed while the new
    // one opens the same prefix.
    win::InstallHost(nullptr);
    win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{Prefix.Directory(), "tester"}, options));
    app::InstallSetupUserInterface();
    app::InstallRestartComputer();
    // Has to follow ResetApplication, since the user's timer belongs to the application of this
    // run. The steps themselves were queued by the test before Run and are taken inside SetupMain.
    User.Start();
    const int exitCode = startup::SetupMain(app::SetupProgram(true));
    EXPECT_TRUE(User.Remaining().empty()) << User.Remaining().size() << " steps not taken";
    return exitCode;
  }

  // Host path of a file in C:\Apps\Walk, the directory the first test types on the directory page;
  // the other tests keep the default directory.
  std::string App(const std::string& name) const { return Prefix.HostPath("drive_c/Apps/Walk/" + name); }
  // The message boxes shown so far whose text has part.
  int BoxesWith(const std::string& part) {
    int count = 0;
    for (const ui::ShownMessageBox& box : Session.Driver().MessageBoxes())
      if (box.Text.find(part) != std::string::npos) ++count;
    return count;
  }

  // The order of these members matters: they are destroyed from the last to the first. User holds
  // a reference to Session's driver and owns a timer, so it must go before Session, and the
  // engine's state is restored last.
  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  ui::HeadlessSession Session;
  runtest::TWizardUser User{Session.Driver()};
};

// Queues a whole walk, runs it, then queues a second walk whose pages must show what the first one
// entered. The steps capture locals by reference, which works because Run takes them before the
// test returns.
TEST_F(InteractiveWizardTest, EveryPageFromWelcomeToFinishedAndASecondRunThatRemembers) {
  // Each of these lines adds a page to the walk: the license, the two information pages, the
  // password and the user information. The tests that build without them pass straight from
  // Welcome to the directory page.
  Build("LicenseFile = \"license.rtf\"\nInfoBeforeFile = \"before.txt\"\nInfoAfterFile = \"after.txt\"\n"
        "Password = \"secret\"\nAskUserInfo = true\n");
  ui::HeadlessDriver& driver = Session.Driver();
  User.NextOn(wpWelcome);
  User.On(wpLicense, [&] {
    EXPECT_FALSE(WizardForm->NextButton.Enabled());
    driver.Click(WizardForm->LicenseAcceptedRadio);
    EXPECT_TRUE(WizardForm->NextButton.Enabled());
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpPassword, [&] {
    driver.TypeInto(WizardForm->PasswordEdit, "guess");
    // The answer is queued before the click, because the click does not return until the message
    // box it opens has been closed. The same order holds wherever a box is expected.
    driver.AnswerNextMessageBox(win::IDOK);
    driver.Click(WizardForm->NextButton);
    // A wrong password keeps the page and empties the edit, so the right one can be typed without
    // rubbing anything out.
    EXPECT_EQ(WizardForm->CurPage, wpPassword);
    EXPECT_EQ(WizardForm->PasswordEdit.Text(), "");
    driver.TypeInto(WizardForm->PasswordEdit, "secret");
    driver.Click(WizardForm->NextButton);
  });
  User.NextOn(wpInfoBefore);
  User.On(wpUserInfo, [&] {
    User.Retype(WizardForm->UserInfoNameEdit, "");
    driver.AnswerNextMessageBox(win::IDOK);
    driver.Click(WizardForm->NextButton);
    EXPECT_EQ(WizardForm->CurPage, wpUserInfo);
    // The blanks around the name are there to be trimmed: the registry value checked after the run
    // and the second run's edit both hold "Ada Lovelace".
    User.Retype(WizardForm->UserInfoNameEdit, "  Ada Lovelace ");
    User.Retype(WizardForm->UserInfoOrgEdit, "Engines Ltd");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectDir, [&] {
    // The doubled and the trailing backslash must disappear: the Ready memo and the second run
    // show C:\Apps\Walk.
    User.Retype(WizardForm->DirEdit, "C:\\Apps\\\\Walk\\");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectComponents, [&] {
    // Items count from 0 in the manifest's order: full, compact, custom, so 2 is the custom type.
    // Component 1 is "Extra files", which one click is expected to clear, while "Main files" is
    // fixed.
    driver.ChooseComboItem(WizardForm->TypesCombo, 2);
    driver.ClickListItem(WizardForm->ComponentsList, 1);
    EXPECT_FALSE(WizardForm->ComponentsList.Checked(1));
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectProgramGroup, [&] {
    User.Retype(WizardForm->GroupEdit, "Walk Group");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectTasks, [&] {
    // The first task starts ticked and the second carries the Unchecked flag, so one click on each
    // swaps them: no desktop shortcut, but a notes file.
    driver.ClickListItem(WizardForm->TasksList, 0);
    driver.ClickListItem(WizardForm->TasksList, 1);
    EXPECT_FALSE(WizardForm->TasksList.Checked(0));
    EXPECT_TRUE(WizardForm->TasksList.Checked(1));
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpReady, [&] {
    const std::string memo = WizardForm->ReadyMemo.Text();
    for (const char* part : {"Ada Lovelace", "Engines Ltd", "C:\\Apps\\Walk", "Custom installation", "Main files",
                             "Walk Group", "Write the notes file"})
      EXPECT_NE(memo.find(part), std::string::npos) << part << " in\n" << memo;
    // The component that was cleared must not be listed. The whole memo is printed on failure,
    // since a missing part alone would not show what went wrong.
    EXPECT_EQ(memo.find("Extra files"), std::string::npos) << memo;
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpInfoAfter, [&] {
    // This page comes after the installation, so the file is already in place while the wizard is
    // still open.
    EXPECT_TRUE(fs::is_regular_file(App("main.txt")));
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpFinished, [&] {
    EXPECT_TRUE(WizardForm->BackButton.Visible());
    // Of the package's two run entries just the one flagged OnFinishedPage is offered here. The
    // count is asserted because the next lines read row 0.
    ASSERT_EQ(WizardForm->RunList.Items().Count(), 1);
    EXPECT_EQ(WizardForm->RunList.Items().Strings(0), "Say finished");
    EXPECT_TRUE(WizardForm->RunList.Checked(0));
    EXPECT_FALSE(WizardForm->YesRadio.Visible());
    driver.Click(WizardForm->NextButton);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BoxesWith("That password is wrong."), 1);
  EXPECT_EQ(BoxesWith("Please enter a user name."), 1);
  EXPECT_EQ(ReadFile(App("main.txt")), "main\r\n");
  EXPECT_FALSE(fs::exists(App("extra.txt")));
  EXPECT_TRUE(fs::is_regular_file(App("notes.ini")));
  // "ran" comes from the entry run during the installation and "finished" from the ticked row of
  // the Finished page, so the text proves both the programs and their order.
  EXPECT_EQ(ReadFile(App("run.log")), "ran\nfinished\n");
  EXPECT_TRUE(fs::is_regular_file(runtest::GroupDirOf(Prefix.Directory(), "Walk Group") + "/Run Test.lnk"));
  EXPECT_FALSE(fs::exists(runtest::DesktopOf(Prefix.Directory()) + "/Run Test.lnk"));
  EXPECT_EQ(runtest::RegistryValue(Prefix.Directory(), "HKCU\\Software\\Run Test", "Owner"), "Ada Lovelace");

  // The second run starts from the first one's choices; the user quits.
  User.NextOn(wpWelcome);
  User.On(wpLicense, [&] {
    driver.Click(WizardForm->LicenseAcceptedRadio);
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpPassword, [&] {
    // The password is asked for again, unlike the other entries, which the second run fills in by
    // itself.
    driver.TypeInto(WizardForm->PasswordEdit, "secret");
    driver.Click(WizardForm->NextButton);
  });
  User.NextOn(wpInfoBefore);
  User.On(wpUserInfo, [&] {
    EXPECT_EQ(WizardForm->UserInfoNameEdit.Text(), "Ada Lovelace");
    EXPECT_EQ(WizardForm->UserInfoOrgEdit.Text(), "Engines Ltd");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectDir, [&] {
    EXPECT_EQ(WizardForm->DirEdit.Text(), "C:\\Apps\\Walk");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectComponents, [&] {
    EXPECT_EQ(WizardForm->TypesCombo.ItemIndex(), 2);
    EXPECT_TRUE(WizardForm->ComponentsList.Checked(0));
    EXPECT_FALSE(WizardForm->ComponentsList.Checked(1));
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectProgramGroup, [&] {
    EXPECT_EQ(WizardForm->GroupEdit.Text(), "Walk Group");
    driver.Click(WizardForm->NextButton);
  });
  User.On(wpSelectTasks, [&] {
    EXPECT_FALSE(WizardForm->TasksList.Checked(0));
    EXPECT_TRUE(WizardForm->TasksList.Checked(1));
    // Cancel asks for confirmation; Yes ends the run before anything is installed.
    driver.AnswerNextMessageBox(win::IDYES);
    driver.Click(WizardForm->CancelButton);
  });
  // The first run left this file behind. With it deleted, its absence after the second run shows
  // that quitting on the tasks page installed nothing.
  fs::remove(App("main.txt"));
  // A user who quits before the installation gives exit code 2; one who cancels during it gives 5,
  // as the rollback test expects.
  EXPECT_EQ(Run(), 2);
  EXPECT_FALSE(fs::exists(App("main.txt")));
}

TEST_F(InteractiveWizardTest, TheFinishedPageAsksWhetherToRestart) {
  Build("RestartAlways = true\n");
  // The order of the two passes counts: both install into the same prefix and the log is appended
  // to, so the second pass finds the first one's line in it.
  for (const bool restart : {false, true}) {
    fs::create_directories(Prefix.HostPath("drive_c/app"));
    std::ofstream(Prefix.HostPath("drive_c/app/lib.dll")) << "old";
    std::ofstream(Prefix.HostPath("drive_c/app/cv-1.tmp")) << "new";
    // Plants a replacement that waits for a restart: cv-1.tmp is to be moved over lib.dll. The \0
    // separates the two strings of the pair, and the ! before the target allows an existing file
    // to be replaced. It is planted anew in each pass, as a restart uses it up.
    ASSERT_EQ(cvtest::RunCvprefix({"reg", "add", "HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "/v",
                                   "PendingFileRenameOperations", "/t", "REG_MULTI_SZ", "/d",
                                   "\\??\\C:\\app\\cv-1.tmp\\0!\\??\\C:\\app\\lib.dll", "/f"},
                                  Prefix.Directory())
                  .ExitCode,
              0);
    for (int page : {wpWelcome, wpSelectDir, wpSelectComponents, wpSelectProgramGroup, wpSelectTasks, wpReady})
      User.NextOn(page);
    User.On(wpFinished, [&] {
      EXPECT_NE(WizardForm->FinishedLabel.Text().find("must restart"), std::string::npos)
          << WizardForm->FinishedLabel.Text();
      EXPECT_TRUE(WizardForm->YesRadio.Visible());
      EXPECT_TRUE(WizardForm->YesRadio.Checked());
      EXPECT_FALSE(WizardForm->RunList.Visible());
      // Yes is preselected, so the pass that restarts has nothing to choose and the other one must
      // click No.
      if (!restart) Session.Driver().Click(WizardForm->NoRadio);
      Session.Driver().Click(WizardForm->NextButton);
    });
    EXPECT_EQ(Run(), 0) << restart;
    // The content of lib.dll tells whether the restart took place: the waiting move is carried out
    // by it, and after No the old file stays.
    EXPECT_EQ(ReadFile(Prefix.HostPath("drive_c/app/lib.dll")), restart ? "new" : "old");
    // No program of the Finished page runs when a restart is needed.
    EXPECT_EQ(ReadFile(Prefix.HostPath("drive_c/Program Files (x86)/Run Test/run.log")),
              restart ? "ran\nran\n" : "ran\n");
  }
}

TEST_F(InteractiveWizardTest, SilentShowsTheProgressPageAloneAndVerySilentNothing) {
  Build("");
  struct Case {
    const char* Switch;
    bool Shown;
  };
  for (const Case& c : {Case{"/Silent", true}, Case{"/VerySilent", false}}) {
    // The checks sit in a callback that might not be called at all; this flag makes such a run
    // fail instead of passing unchecked.
    bool looked = false;
    // Acts at the installation's first look at the user's input.
    Session.Driver().Later([&] {
      looked = true;
      ASSERT_NE(WizardForm, nullptr);
      EXPECT_EQ(WizardForm->Visible(), c.Shown) << c.Switch;
      if (c.Shown) {
        EXPECT_EQ(WizardForm->CurPage, wpInstalling);
      }
      EXPECT_FALSE(wizard::MainForm->Visible()) << c.Switch;
    });
    EXPECT_EQ(Run(c.Switch), 0) << c.Switch;
    EXPECT_TRUE(looked) << c.Switch;
  }
  EXPECT_TRUE(fs::is_regular_file(Prefix.HostPath("drive_c/Program Files (x86)/Run Test/main.txt")));
}

TEST_F(InteractiveWizardTest, CancelDuringTheInstallationRollsItBack) {
  Build("");
  for (int page : {wpWelcome, wpSelectDir, wpSelectComponents, wpSelectProgramGroup, wpSelectTasks})
    User.NextOn(page);
  User.On(wpReady, [&] {
    // The cancelling cannot be a step of the user, because Tick takes none while the wizard is
    // installing. It is therefore handed to the driver from within the last step.
    Session.Driver().Click(WizardForm->NextButton);
    // Acts at the installation's first look at the user's input.
    Session.Driver().Later([&] {
      EXPECT_EQ(WizardForm->CurPage, wpInstalling);
      Session.Driver().AnswerNextMessageBox(win::IDYES);
      Session.Driver().Click(WizardForm->CancelButton);
    });
  });
  EXPECT_EQ(Run(), 5);
  // After the rollback neither the program's file nor the default group's directory may be left.
  EXPECT_FALSE(fs::exists(Prefix.HostPath("drive_c/Program Files (x86)/Run Test/main.txt")));
  EXPECT_FALSE(fs::exists(runtest::GroupDirOf(Prefix.Directory(), "Run Test")));
}

}  // namespace
