/*
 * Follows the main window through its steps in very silent, silent and normal runs of a package
 * with one file. The fixture prepares the definition, Start runs start-up and then puts in a
 * script runner that records calls, and Run opens the main window and works the message loop until
 * it is idle. Silent runs need no further push. A normal run stops at the wizard, and the tests
 * move it on by posting the message its pages would post. The recorded step events, the current
 * page and the exit code show the path taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MainTestSupport.h"
#include "install/RunInstallation.h"
#include "install/WizardChoices.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "win/Api.h"
#include "win/Constants.h"
#include "wizard/main/Main.h"

namespace {

namespace fs = std::filesystem;
using namespace wizard;

const std::string ReadmeText = "Read me.\r\n";

// A package with one file in {app}; the script runner records the step
// events it receives.
class StepFlow : public testing::Test {
 protected:
  StepFlow() : Definition(maintest::SmallDefinition("Flow")) {
    packbuild::TFileDefinition file;
    file.Entry.DestName = "{app}\\readme.txt";
    file.Source = Run.WriteSource("readme.txt", ReadmeText);
    Definition.Files.push_back(file);
  }

  void Start(const std::string& switches) {
    Run.Start(Definition, switches);
    auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
    // The runner writes into Calls through this pointer. Calls is declared before Run and so
    // outlives it when the fixture is destroyed.
    runner->Calls = &Calls;
    runner->Functions = ScriptFunctions;
    Runner = runner.get();
    startup::ScriptRunner = std::move(runner);
  }
  // Other script calls, such as InitializeWizard, are left out, because rfind at position 0
  // accepts a name only at the very beginning of the call.
  std::vector<std::string> StepEvents() const {
    std::vector<std::string> events;
    for (const std::string& call : Calls)
      if (call.rfind("CurStepChanged(", 0) == 0 || call.rfind("SkipCurPage(", 0) == 0) events.push_back(call);
    return events;
  }
  std::string InstalledReadme() const { return Run.HostPath(startup::WizardDirValue + "\\readme.txt"); }
  // What the wizard's Ready and Finished pages post.
  void PostNextStep() {
    // Posted, not sent, so the step is handled inside the message loop; running until idle then
    // also takes in whatever that step posts in turn.
    ui::PostMessage(startup::MainWindowHandle, install::WM_NextStep, 0, 0);
    Run.Ui.Driver().RunUntilIdle();
  }

  std::vector<std::string> Calls;
  std::vector<std::string> ScriptFunctions = {"CurStepChanged", "InitializeWizard"};
  startuptest::TRecordingCodeRunner* Runner = nullptr;
  packbuild::TPackageDefinition Definition;
  maintest::TMainRun Run;
};

const std::vector<std::string> AllSteps = {"CurStepChanged(0)", "CurStepChanged(1)", "CurStepChanged(2)",
                                           "CurStepChanged(3)", "CurStepChanged(4)"};

TEST_F(StepFlow, VerySilentRunGoesThroughEveryStepWithoutShowingAnything) {
  startup::CmdSaveInf = "C:\\choices.inf";
  Start("/VERYSILENT");
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(StepEvents(), AllSteps);
  EXPECT_EQ(MainForm->CurStep, StepDone);
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_FALSE(WizardForm->Visible());
  EXPECT_FALSE(MainForm->Visible());
  EXPECT_EQ(startuptest::ReadHostFile(InstalledReadme()), ReadmeText);
  EXPECT_EQ(startup::WizardDirValue, startup::ProgramFilesDir + "\\Flow");
  EXPECT_EQ(startup::WizardGroupValue, "Flow");
  // The choices were saved for another run.
  EXPECT_TRUE(fs::exists(Run.HostPath("C:\\choices.inf")));
}

TEST_F(StepFlow, ASilentRunTakesTheUserInfoThePageWasFilledWith) {
  Definition.Header.Options.Include(package::shAskUserInfo);
  Definition.Header.DefaultUserName = " Ada Lovelace ";
  Definition.Header.DefaultUserOrg = "Engines Ltd";
  // The default name has a space on either side and the expected value has none: the name is
  // trimmed before it is recorded.
  Start("/VERYSILENT");
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(startup::UserInfoName, "Ada Lovelace");
  EXPECT_EQ(startup::UserInfoOrg, "Engines Ltd");
}

TEST_F(StepFlow, TheInstallationGetsTheWizardsSelection) {
  package::TTypeEntry full;
  full.Name = "full";
  full.Description = "Everything";
  package::TTypeEntry compact = full;
  compact.Name = "compact";
  Definition.Types = {full, compact};
  package::TComponentEntry main;
  main.Name = "main";
  main.Description = "Program";
  // The types are a list divided by spaces: main belongs to both, extras to full alone. The run
  // ends up with the first type, index 0, so both components are expected; compact would leave
  // extras out.
  main.Types = "full compact";
  package::TComponentEntry extras = main;
  extras.Name = "extras";
  extras.Types = "full";
  Definition.Components = {main, extras};
  package::TTaskEntry desktop;
  desktop.Name = "desktop";
  desktop.Description = "Desktop icon";
  Definition.Tasks = {desktop};
  Start("/VERYSILENT");
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(install::WizardSetupType, 0);
  EXPECT_EQ(startup::WizardComponents, (std::vector<std::string>{"main", "extras"}));
  EXPECT_EQ(install::WizardTasks, std::vector<std::string>{"desktop"});
  EXPECT_FALSE(startup::WizardNoIcons);
}

TEST_F(StepFlow, SilentRunShowsOnlyTheInstallingPage) {
  Start("/SILENT");
  EXPECT_EQ(Run.Run(), 0);
  EXPECT_EQ(StepEvents(), AllSteps);
  EXPECT_TRUE(WizardForm->Visible());
  // The steps all happen, but the page stays on Installing because the Finished page is not shown
  // in a silent run.
  EXPECT_EQ(WizardForm->CurPage, wpInstalling);
  EXPECT_EQ(startuptest::ReadHostFile(InstalledReadme()), ReadmeText);
}

TEST_F(StepFlow, SilentRunWithAFileInUseStopsBeforeInstalling) {
  Start("/SILENT");
  // The file waits for a restart to be replaced by an earlier installation.
  const std::string target = startup::ProgramFilesDir + "\\Flow\\readme.txt";
  const std::string earlier = "C:\\earlier.tmp";
  startuptest::WriteHostFile(Run.HostPath(earlier), "old");
  // With the delay flag nothing is moved now: the rename is only queued for the next restart. The
  // target therefore does not exist yet, and the check for files in use has to find it in the
  // queue.
  ASSERT_TRUE(win::MoveFileEx(earlier, target, win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Run.Run(), 1);
  ASSERT_EQ(Run.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Run.Boxes.Shown[0].Text, package::MessageTable[package::TMessageId::FilesInUse]);
  EXPECT_EQ(Run.Boxes.Shown[0].Flags & win::MB_ICONMASK, win::MB_ICONERROR);
  EXPECT_FALSE(fs::exists(InstalledReadme()));
  // The stop comes after event 2 but before the file is installed, and no event 4 follows.
  EXPECT_EQ(StepEvents(), (std::vector<std::string>{"CurStepChanged(0)", "CurStepChanged(1)", "CurStepChanged(2)"}));
}

TEST_F(StepFlow, AnErrorInALaterStepEndsTheRunWithExitCode3) {
  package::TRunEntry entry;
  // The unknown constant makes the entry fail when its file name is expanded. Run entries are
  // handled between events 2 and 3, so event 3 is missing while 4 still closes the run.
  entry.Filename = "{nosuchconstant}\\tool.exe";
  Definition.RunEntries.push_back(entry);
  Start("/VERYSILENT");
  EXPECT_EQ(Run.Run(), 3);
  EXPECT_EQ(StepEvents(), (std::vector<std::string>{"CurStepChanged(0)", "CurStepChanged(1)", "CurStepChanged(2)",
                                                    "CurStepChanged(4)"}));
  EXPECT_EQ(Run.Ui.Driver().MessageBoxes().size(), 1u);
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_FALSE(MainForm->RunningRunEntries);
}

TEST_F(StepFlow, NormalRunShowsTheFinishedPageAndEndsOnFinish) {
  Start("");
  // Here 0 only means that the first step succeeded and the loop has gone idle with the wizard
  // open; the program has not ended, as the Terminated checks further down show.
  ASSERT_EQ(Run.Run(), 0);
  EXPECT_EQ(MainForm->CurStep, StepWizard);
  EXPECT_TRUE(WizardForm->Visible());
  // The first post installs and comes to the Finished page. The second one leaves that page and
  // ends the program.
  PostNextStep();
  EXPECT_EQ(MainForm->CurStep, StepAfterInstall);
  EXPECT_EQ(WizardForm->CurPage, wpFinished);
  EXPECT_FALSE(WizardForm->YesRadio.Visible());
  EXPECT_FALSE(WizardForm->RunList.Visible());
  EXPECT_FALSE(ui::Application().Terminated());
  PostNextStep();
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_EQ(startup::SetupExitCode, 0);
  EXPECT_EQ(StepEvents(), AllSteps);
}

TEST_F(StepFlow, WithoutInfoAfterAndFinishedPageTheRunEndsAfterInstalling) {
  Definition.Header.Options.Include(package::shSkipFinishedPage);
  Start("");
  Run.Run();
  PostNextStep();
  EXPECT_EQ(MainForm->CurStep, StepDone);
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_EQ(startup::SetupExitCode, 0);
}

TEST_F(StepFlow, InfoAfterComesBeforeTheFinishedPage) {
  ScriptFunctions = {"CurStepChanged", "SkipCurPage"};
  Definition.Header.InfoAfterText = "All done.";
  Start("");
  Run.Run();
  PostNextStep();
  EXPECT_EQ(WizardForm->CurPage, wpInfoAfter);
  EXPECT_TRUE(WizardForm->InfoAfterMemo.UseRichEdit());
  // 12 is the page number of InfoAfter. It is the last event because a page that is shown ends the
  // search for the next one, so Finished is not asked about yet.
  EXPECT_EQ(StepEvents().back(), "SkipCurPage(12)");
}

TEST_F(StepFlow, TheScriptMaySkipInfoAfter) {
  ScriptFunctions = {"CurStepChanged", "SkipCurPage"};
  Definition.Header.InfoAfterText = "All done.";
  Start("");
  // Set after Start, which creates the runner. The result holds for the function and not for one
  // page, so Finished is skipped as well.
  Runner->BooleanResults["SkipCurPage"] = true;
  Run.Run();
  PostNextStep();
  // Finished is asked about too, and skipped: the run ends.
  EXPECT_EQ(StepEvents(), (std::vector<std::string>{"CurStepChanged(0)", "CurStepChanged(1)", "CurStepChanged(2)",
                                                    "CurStepChanged(3)", "SkipCurPage(12)", "SkipCurPage(13)",
                                                    "CurStepChanged(4)"}));
  EXPECT_TRUE(ui::Application().Terminated());
}

TEST_F(StepFlow, AFailingSkipCurPageIsReportedAndThePageShown) {
  struct FailingRunner : startup::TCodeRunner {
    bool HasFunction(const std::string& name) override { return name == "SkipCurPage"; }
    void CallProcedure(const std::string&, const startup::TScriptParams&, bool) override {}
    bool CallBooleanFunction(const std::string& name, const startup::TScriptParams&, bool,
                             bool defaultResult) override {
      // The exception does not count as a wish to skip: the run reports it and goes on at the
      // InfoAfter page instead of ending.
      if (name == "SkipCurPage") throw std::runtime_error("Division by zero");
      return defaultResult;
    }
    std::string CallStringFunction(const std::string&, const startup::TScriptParams&, bool,
                                   const std::string& defaultResult) override {
      return defaultResult;
    }
  };
  Definition.Header.InfoAfterText = "All done.";
  Start("");
  // This releases the runner that Start installed, so Runner no longer points to a live object and
  // must not be used below.
  startup::ScriptRunner = std::make_unique<FailingRunner>();
  Run.Run();
  PostNextStep();
  EXPECT_EQ(WizardForm->CurPage, wpInfoAfter);
  EXPECT_EQ(MainForm->CurStep, StepAfterInstall);
  ASSERT_FALSE(Run.Ui.Driver().MessageBoxes().empty());
  EXPECT_NE(Run.Ui.Driver().MessageBoxes().back().Text.find("Division by zero"), std::string::npos);
}

TEST_F(StepFlow, RestartNeededShowsTheRestartChoiceAndRecordsIt) {
  Definition.Header.Options.Include(package::shRestartAlways);
  package::TRunEntry offered;
  // No such program is put into the prefix: an attempt to start it would raise an error box, so
  // the empty list of boxes at the end shows that it was left alone.
  offered.Filename = "C:\\tools\\never.exe";
  offered.Options.Include(package::ruOnFinishedPage);
  Definition.RunEntries.push_back(offered);
  Start("");
  Run.Run();
  PostNextStep();
  EXPECT_EQ(WizardForm->CurPage, wpFinished);
  EXPECT_TRUE(WizardForm->YesRadio.Visible());
  EXPECT_TRUE(WizardForm->NoRadio.Visible());
  EXPECT_FALSE(WizardForm->RunList.Visible());
  EXPECT_NE(WizardForm->FinishedLabel.Caption().find("the computer must restart"), std::string::npos);
  WizardForm->YesRadio.SetChecked(true);
  PostNextStep();
  EXPECT_TRUE(startup::RestartSystem);
  EXPECT_EQ(startup::SetupExitCode, 0);
  // The entry offered on the page was never started.
  EXPECT_TRUE(Run.Boxes.Shown.empty());
}

}  // namespace
