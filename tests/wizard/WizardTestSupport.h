// What the wizard's tests share: a headless run on a fresh prefix with the
// engine's state reset around each test, the English messages, a stand-in
// main window that records what the wizard posts to it and asks of it, a
// script that records the events it receives, and packages that show the
// pages a test wants.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/ChildFrm.h"
#include "install/InstallProgress.h"
#include "install/RunInstallation.h"
#include "install/WizardChoices.h"
#include "package/Crc32.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/CodeRunner.h"
#include "startup/RunState.h"
#include "startup/SetupPackages.h"
#include "startup/StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/MessageQueue.h"
#include "ui/headless/HeadlessSession.h"
#include "wizard/Wizard.h"
#include "wizard/texts/WizardTexts.h"

namespace wizardtest {

using package::TMessageId;
using wizard::TWizardForm;

inline const std::string& Msg(TMessageId id) { return package::MessageTable[id]; }

// What the main window is asked by the wizard.
class TRecordingOwner : public wizard::TWizardOwner {
 public:
  void ShowAboutBox() override { ++AboutBoxes; }
  void HideWizardAfterFinish() override { ++HiddenAfterFinish; }
  int AboutBoxes = 0;
  int HiddenAfterFinish = 0;
};

// A script: records "Name(args)" for every event it is asked, answers from
// Answers (else the caller's default), and raises for the names in Failing.
class TRecordingScript final : public startup::TCodeRunner {
 public:
  std::set<std::string> Functions;
  std::map<std::string, bool> Answers;
  std::set<std::string> Failing;
  std::vector<std::string> Calls;

  bool HasFunction(const std::string& name) override { return Functions.count(name) != 0; }
  void CallProcedure(const std::string& name, const startup::TScriptParams& params, bool) override {
    Record(name, params);
  }
  bool CallBooleanFunction(const std::string& name, const startup::TScriptParams& params, bool,
                           bool defaultResult) override {
    Record(name, params);
    auto answer = Answers.find(name);
    return answer == Answers.end() ? defaultResult : answer->second;
  }
  std::string CallStringFunction(const std::string& name, const startup::TScriptParams& params, bool,
                                 const std::string& defaultResult) override {
    Record(name, params);
    return defaultResult;
  }

 private:
  void Record(const std::string& name, const startup::TScriptParams& params) {
    std::string call = name + "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (i) call += ",";
      if (const auto* text = std::get_if<std::string>(&params[i].second)) call += *text;
      else call += std::to_string(std::get<std::int32_t>(params[i].second));
    }
    Calls.push_back(call + ")");
    if (Failing.count(name)) throw std::runtime_error("Script error in " + name);
  }
};

class WizardTest : public testing::Test {
 protected:
  WizardTest() {
    install::ResetWizardChoices();
    install::ResetInstallProgress();
    package::SetupData = startuptest::StartableSetupData();
    package::SetupHeader.AppName = "Wizard Test";
    package::SetupHeader.AppNameWithVersion = "Wizard Test 1.0";
    package::SetupHeader.DefaultAppDir = "{pf}\\Wizard Test";
    package::ActivateLanguage(0);
    startup::IsNT = true;
    startup::SystemDrive = "C:";
    startup::WinDir = "C:\\windows";
    startup::ProgramFilesDir = "C:\\Program Files";
    MainWindow.SetName("MainWindow");
    MainWindow.OnCloseQuery = [this](ui::TObject*, bool& canClose) {
      ++MainWindowCloseRequests;
      canClose = false;
    };
    controls::SetMainWindowHandle(MainWindow.Handle());
  }
  ~WizardTest() override {
    controls::SetMainWindowHandle(0);
    install::ResetWizardChoices();
    install::ResetInstallProgress();
  }

  ui::HeadlessDriver& Driver() { return Session.Driver(); }
  const std::vector<ui::ShownMessageBox>& ApplicationBoxes() { return Session.Widgets().MessageBoxes(); }

  // The script the wizard raises its events in.
  TRecordingScript& UseScript(std::set<std::string> functions) {
    auto script = std::make_unique<TRecordingScript>();
    script->Functions = std::move(functions);
    TRecordingScript& result = *script;
    startup::ScriptRunner = std::move(script);
    return result;
  }

  // The wizard as the main window makes it, shown.
  TWizardForm& CreateWizard(wizard::TWizardOwner* owner = nullptr) {
    Wizard = &ui::Application().CreateForm<TWizardForm>(owner ? owner : &Owner);
    Wizard->Show();
    return *Wizard;
  }

  // How many WM_NextStep messages were posted to the main window since the
  // last call (the queue is emptied).
  int TakeNextSteps() {
    int count = 0;
    while (std::optional<ui::PostedMessage> message = ui::TakePostedMessage())
      if (message->Window == MainWindow.Handle() && message->Msg == install::WM_NextStep) ++count;
    return count;
  }

  // Next as the user presses it, with what the page needs to let the user
  // on: the licence accepted, the password typed.
  void PressNextAsUser() {
    if (Wizard->CurPage == wizard::wpLicense) Driver().Click(Wizard->LicenseAcceptedRadio);
    if (Wizard->CurPage == wizard::wpPassword) Driver().TypeInto(Wizard->PasswordEdit, Password);
    Driver().Click(Wizard->NextButton);
  }

  // The pages shown from the current one on, pressing Next until the
  // installation starts or a page stays.
  std::vector<int> WalkForward() {
    std::vector<int> pages{Wizard->CurPage};
    while (Wizard->CurPage < wizard::wpInstalling) {
      PressNextAsUser();
      if (Wizard->CurPage == pages.back()) break;
      pages.push_back(Wizard->CurPage);
    }
    return pages;
  }


 public:
  // Packages, also for tables of cases: each adds what makes one page appear.
  void SetOption(package::TSetupHeaderOption option, bool on = true) {
    if (on) package::SetupHeader.Options.Include(option);
    else package::SetupHeader.Options.Exclude(option);
  }
  void AddLicense() { package::ActiveLicenseText = "The licence agreement."; }
  void AddPassword() {
    SetOption(package::shPassword);
    package::SetupHeader.PasswordHash = package::GetCRC32(Password.data(), Password.size());
    startup::NeedPassword = true;
  }
  void AddInfoBefore() { package::ActiveInfoBeforeText = "Read this first."; }
  void AddUserInfo() {
    SetOption(package::shAskUserInfo);
    package::SetupHeader.DefaultUserName = "Tess Tester";
  }
  void AddDirPage() { SetOption(package::shCreateAppFolder); }
  void AddComponents() {
    package::TTypeEntry full;
    full.Name = "full";
    full.Description = "Full installation";
    package::TTypeEntry custom;
    custom.Name = "custom";
    custom.Description = "Custom installation";
    custom.Options.Include(package::tyIsCustom);
    package::TypeEntries = {full, custom};
    startup::HasCustomType = true;
    package::TComponentEntry main;
    main.Name = "main";
    main.Description = "Main files";
    main.Types = "full";
    package::TComponentEntry extra = main;
    extra.Name = "extra";
    extra.Description = "Extra files";
    extra.Types = "";
    package::ComponentEntries = {main, extra};
    startup::HasComponents = true;
  }
  void AddGroupPage() {
    package::IconEntries = {package::TIconEntry{}};
    package::IconEntries[0].ShortcutName = "{group}\\Wizard Test";
    startup::HasIcons = true;
    package::SetupHeader.DefaultGroup = "Wizard Test";
  }
  // A task for the components given (empty: for all).
  void AddTask(const std::string& components = "") {
    package::TTaskEntry task;
    task.Name = "desktopicon";
    task.Description = "Create a &desktop icon";
    task.Components = components;
    package::TaskEntries = {task};
    startup::HasTasks = true;
  }
  void AddEveryPage() {
    AddLicense();
    AddPassword();
    AddInfoBefore();
    AddUserInfo();
    AddDirPage();
    AddComponents();
    AddGroupPage();
    AddTask();
  }

 protected:
  const std::string Password = "secret";
  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  ui::HeadlessSession Session;
  startuptest::TRecordedBoxes Boxes{win::IDYES};
  ui::TForm& MainWindow = ui::Application().CreateForm<ui::TForm>();
  TRecordingOwner Owner;
  TWizardForm* Wizard = nullptr;
  int MainWindowCloseRequests = 0;
};

}  // namespace wizardtest
