// Pictures of every wizard page as Qt draws it, for looking at the layout:
// $CV_BUILD_DIR/screenshots/wizard-<page>.png (a temporary folder without
// CV_BUILD_DIR). The package shows every page; Preparing has a file in use,
// Installing is half done, Finished is shown with its programs and with
// the restart question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>

#include "package/Languages.h"
#include "package/MessageIds.h"
#include "startup/StartupTestSupport.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"
#include "sysops/RestartReplace.h"
#include "ui/Application.h"
#include "ui/ClassLibrary.h"
#include "ui/qt/QtWidgetset.h"
#include "ui/qt/Screenshot.h"
#include "wizard/Wizard.h"
#include "wizard/pages/RunList.h"
#include "wizard/qt/WizardTestPackage.h"
#include "wizard/texts/WizardTexts.h"

namespace {

using namespace wizard;
using package::TMessageId;

// One QApplication for the whole test program, whoever asks first.
void EnsureQtApplication() {
  if (QApplication::instance()) return;
  // Has to happen before the application is constructed, since the platform is chosen at that
  // point.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "wizard_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // NOTE: kept to the end of the process, as Qt's statics expect
}

// The Qt widgetset and a fresh application object for one test.
class QtRun {
 public:
  QtRun() {
    EnsureQtApplication();
    ui::ResetApplication();
    Previous = ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>());
    ui::RegisterStandardClasses();
  }
  // The application goes first, while the widgetset that its windows were made with is still
  // installed.
  ~QtRun() {
    ui::ResetApplication();
    ui::InstallWidgetset(std::move(Previous));
  }
  QtRun(const QtRun&) = delete;
  QtRun& operator=(const QtRun&) = delete;

 private:
  std::unique_ptr<ui::Widgetset> Previous;
};

// With CV_BUILD_DIR set the pictures outlast the test. Otherwise they go into the test's own
// temporary directory.
std::filesystem::path ScreenshotDir(const cvtest::TempDirectory& fallback) {
  const char* build = std::getenv("CV_BUILD_DIR");
  std::filesystem::path dir = build ? std::filesystem::path(build) / "screenshots" : std::filesystem::path(fallback.Path());
  std::filesystem::create_directories(dir);
  return dir;
}

class WizardScreenshotsTest : public testing::Test {
 protected:
  WizardScreenshotsTest() { wizardqttest::UseEveryPagePackage(); }

  void Save(const std::string& page) {
    // Lets pending layout and paint work finish before the picture is taken.
    ui::Application().ProcessMessages();
    std::filesystem::path file = Dir / ("wizard-" + page + ".png");
    // The build folder keeps pictures between runs, so an old one must go first or the check for
    // existence would pass on it.
    std::filesystem::remove(file);
    EXPECT_TRUE(ui::SaveScreenshot(*Wizard, file.string())) << page;
    EXPECT_TRUE(std::filesystem::exists(file)) << page;
  }

  // Next, and the page it leads to.
  void Next(std::uint8_t expected) {
    // Goes through the button, so the page's own conditions apply and its fields must be filled in
    // before this call.
    Wizard->NextButton.Click();
    ASSERT_EQ(Wizard->CurPage, expected);
  }

  // Jumps to a page without the Next button and its checks, for pages that normally come only
  // during or after an installation. None is run here.
  void ShowPage(std::uint8_t page) {
    Wizard->CurPage = page;
    Wizard->UpdatePage();
  }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  cvtest::TempDirectory Temp;
  QtRun Qt;
  startuptest::TRecordedBoxes Boxes{win::IDYES};
  // Must be declared after Temp, which it is initialised from.
  std::filesystem::path Dir = ScreenshotDir(Temp);
  // Null until the test creates the form. Save, Next and ShowPage all follow it unchecked, so the
  // form has to come first.
  TWizardForm* Wizard = nullptr;
};

TEST_F(WizardScreenshotsTest, EveryPage) {
  Wizard = &ui::Application().CreateForm<TWizardForm>(nullptr);
  Wizard->Show();
  Save("welcome");

  Next(wpLicense);
  Save("license");
  // The license page does not let Next through until this is checked.
  Wizard->LicenseAcceptedRadio.SetChecked(true);

  Next(wpPassword);
  Save("password");
  Wizard->PasswordEdit.SetText("secret");

  Next(wpInfoBefore);
  Save("infobefore");

  Next(wpUserInfo);
  Save("userinfo");

  Next(wpSelectDir);
  Save("selectdir");

  Next(wpSelectComponents);
  Wizard->TypesCombo.SetItemIndex(2);
  // Called by hand after the index is set in code, so that the component list follows the chosen
  // type before the picture is taken.
  Wizard->Components.TypesComboChange();
  Save("selectcomponents");

  Next(wpSelectProgramGroup);
  Save("selectprogramgroup");

  Next(wpSelectTasks);
  Save("selecttasks");

  Next(wpReady);
  Save("ready");

  // Registers a pending replacement of notes.dll before leaving the Ready page, so that Next stops
  // at wpPreparing.
  sysops::RestartReplace("C:\\Program Files\\Corvid Notes\\cv-1.tmp", "C:\\Program Files\\Corvid Notes\\notes.dll");
  Next(wpPreparing);
  Save("preparing");

  ShowPage(wpInstalling);
  Wizard->ProgressView().SetStatusText("Extracting files...");
  Wizard->ProgressView().SetFileNameText("C:\\Program Files\\Corvid Notes\\Help\\English\\notes-reference.chm",
                                         true);
  // A position of 400 out of 1000 draws the bar at 40 percent.
  Wizard->ProgressView().SetProgressMax(1000);
  Wizard->ProgressView().SetProgressPosition(400);
  Save("installing");

  // Switched to rich text before the RTF is handed over, so that the memo shows it formatted.
  Wizard->InfoAfterMemo.SetUseRichEdit(true);
  Wizard->InfoAfterMemo.SetRTFText(package::ActiveInfoAfterText);
  ShowPage(wpInfoAfter);
  Save("infoafter");

  // No installation has filled the list, so it is built here from the package's run entries, and
  // it is hidden if none applies.
  BuildRunList(Wizard->RunList);
  Wizard->RunList.SetVisible(Wizard->RunList.Items().Count() > 0);
  ShowPage(wpFinished);
  Save("finished");

  // The same page in its other form: the list gives way to the restart question and its two radio
  // buttons. The picture gets a name of its own, so it does not replace the one just saved.
  Wizard->RunList.SetVisible(false);
  Wizard->SetFinishedText(FmtSetupMessage(TMessageId::FinishedRestartNeeded));
  Wizard->YesRadio.SetVisible(true);
  Wizard->NoRadio.SetVisible(true);
  ShowPage(wpFinished);
  Save("finished-restart");
}

}  // namespace
