// The wizard on Qt (offscreen) used by keyboard alone: every key goes as a
// Qt key event to the window that has the focus, as the window system sends
// it. Enter presses Next, Esc asks whether to quit, accelerators check the
// license and the no-group box, Tab and the arrows move between and inside
// controls, Space toggles list items, and the installation that follows has
// the choices the keys made.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "packbuild/Manifest.h"
#include "packbuild/PackageWriter.h"
#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "startup/StartupTestSupport.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBoxPresenter.h"
#include "ui/Application.h"
#include "ui/ClassLibrary.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtWidgetset.h"
#include "wizard/Wizard.h"
#include "wizard/main/Main.h"

namespace {

namespace fs = std::filesystem;
using namespace wizard;

// One QApplication for the whole test program, whoever asks first.
void EnsureQtApplication() {
  if (QApplication::instance()) return;
  // A platform chosen from outside wins. The variable has to be set before the constructor below,
  // because Qt picks its platform plugin there.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps referring to argc and argv for as long as it lives, so they are static and
  // not locals that end with this call.
  static int argc = 1;
  static char name[] = "wizard_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // NOTE: kept to the end of the process, as Qt's statics expect
}

// Sends the engine's message boxes through the application, so that they appear as real Qt boxes
// that a key event can answer.
class TAppMsgBoxes final : public sysops::TMsgBoxPresenter {
 public:
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    return ui::Application().MessageBox(text, caption, flags);
  }
};

// A file that cannot be opened reads as an empty string, so a search in it fails the test's
// expectation without an exception.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Each choice made by keys leaves a trace on disk: extra.txt for the extra component, the desktop
// link for desktopicon, notes.ini for notes and run.log for the run entry. desktopicon starts
// ticked and notes unticked, so toggling both reverses the defaults. The double backslashes are
// TOML escapes, since the raw string passes them on unchanged.
constexpr char Manifest[] = R"([setup]
AppName = "Keyboard Test"
DefaultDirName = "{pf}\\Keyboard Test"
DefaultGroupName = "Keyboard Test"
LicenseFile = "license.rtf"
AskUserInfo = true
OfferNoGroup = true

[output]
Layout = "slices"

[[types]]
Name = "full"
Description = "Full installation"
Kind = "full"

[[types]]
Name = "compact"
Description = "Compact installation"
Kind = "compact"

[[types]]
Name = "custom"
Description = "Custom installation"
Kind = "custom"
Flags = ["IsCustom"]

[[components]]
Name = "main"
Description = "Main files"
Types = "full compact custom"
Flags = ["Fixed"]

[[components]]
Name = "extra"
Description = "Extra files"
Types = "full"

[[tasks]]
Name = "desktopicon"
Description = "Create a desktop shortcut"

[[tasks]]
Name = "notes"
Description = "Write the notes file"
Flags = ["Unchecked"]

[[files]]
Source = "main.txt"
DestDir = "{app}"
Components = "main"

[[files]]
Source = "extra.txt"
DestDir = "{app}"
Components = "extra"

[[icons]]
Name = "{group}\\Keyboard Test"
Filename = "{app}\\main.txt"

[[icons]]
Name = "{userdesktop}\\Keyboard Test"
Filename = "{app}\\main.txt"
Tasks = "desktopicon"

[[ini]]
Filename = "{app}\\notes.ini"
Section = "Notes"
Key = "By"
Value = "{userinfoname}"
Tasks = "notes"

[[run]]
Filename = "Z:\\bin\\sh"
Parameters = "-c \"echo finished >> run.log\""
WorkingDir = "{app}"
Description = "Say finished"
Flags = ["OnFinishedPage"]
)";

class WizardKeyboardTest : public ::testing::Test {
 protected:
  // The command line names C:\setup\setup.exe, and the package is written to drive_c/setup in the
  // prefix, the host side of that same folder. The source files must exist next to app.toml before
  // WritePackage packs them.
  WizardKeyboardTest() : Prefix({true, "\"C:\\setup\\setup.exe\" /SL4 77 C:\\setup\\SETUP.0 0 0"}) {
    EnsureQtApplication();
    ui::ResetApplication();
    // The former widgetset is kept so that the destructor can put it back for the tests that
    // follow.
    PreviousWidgetset = ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>());
    ui::RegisterStandardClasses();
    sysops::InstallMsgBoxPresenter(std::make_unique<TAppMsgBoxes>());
    std::ofstream(Work.Path() + "/app.toml") << Manifest;
    std::ofstream(Work.Path() + "/license.rtf") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Be kind.\\par}";
    std::ofstream(Work.Path() + "/main.txt") << "main";
    std::ofstream(Work.Path() + "/extra.txt") << "extra";
    packbuild::WritePackage(packbuild::LoadManifest(Work.Path() + "/app.toml"), Prefix.HostPath("drive_c/setup"));
  }
  // Setup is shut down only if InitSetup came back, as Started is set after it. The application is
  // reset while the Qt widgetset is still installed, so its windows go before the widgetset they
  // were made with.
  ~WizardKeyboardTest() override {
    if (Started) startup::ShutdownSetup();
    ui::ResetApplication();
    ui::InstallWidgetset(std::move(PreviousWidgetset));
  }

  // A key pressed and released on the window with the focus, and what the
  // application then has to do.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    ui::TCustomForm* form = ui::Application().ActiveForm();
    ASSERT_NE(form, nullptr) << "no window has the focus";
    // A form without an active control takes the key itself.
    ui::TWinControl* focused = form->ActiveControl() ? form->ActiveControl() : form;
    QWidget* widget = ui::QtWidgetOf(*focused);
    ASSERT_NE(widget, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    // Handles what the key has queued, so the next check sees the result and the next key goes to
    // the control that has the focus by then.
    ui::Application().ProcessMessages();
  }
  // Qt's codes for letters and digits equal the upper-case ASCII codes. "k" is therefore sent as
  // key K with the text "k", and "K" as the same key with Shift. A character outside the table
  // goes as Key_unknown, with its text still attached.
  void Type(const std::string& text) {
    for (char c : text) {
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const Qt::Key key = (upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9') ? static_cast<Qt::Key>(upper)
                          : c == ' '                                               ? Qt::Key_Space
                          : c == '\\'                                              ? Qt::Key_Backslash
                          : c == ':'                                               ? Qt::Key_Colon
                                                                                   : Qt::Key_unknown;
      Key(key, std::isupper(static_cast<unsigned char>(c)) ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
    }
  }
  // The edit must already have the focus, because the keys go to the focused control and the
  // argument only supplies the length. End comes first, as Backspace removes what is left of the
  // caret.
  void Erase(const ui::TWinControl& edit) {
    Key(Qt::Key_End);
    for (std::size_t i = edit.Text().size(); i > 0; --i) Key(Qt::Key_Backspace);
  }
  ui::TWinControl* Focused() { return ui::Application().ActiveForm()->ActiveControl(); }
  // drive_c/Keys is the host side of C:\Keys, the directory typed on the directory page.
  std::string App(const std::string& name) const { return Prefix.HostPath("drive_c/Keys/" + name); }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  cvtest::TempDirectory Work;
  std::unique_ptr<ui::Widgetset> PreviousWidgetset;
  bool Started = false;
};

TEST_F(WizardKeyboardTest, TheWholeWizardByKeysAlone) {
  startup::InitSetup();
  Started = true;
  StartMainWindow();
  ui::Application().ProcessMessages();
  ASSERT_NE(WizardForm, nullptr);
  ASSERT_EQ(ui::Application().ActiveForm(), WizardForm);
  EXPECT_EQ(WizardForm->CurPage, wpWelcome);

  // Esc asks whether to quit; Enter takes the box's default answer, No.
  bool asked = false;
  // Queued before Esc is sent, because the message box runs its own event loop and Key does not
  // return until the box is closed. The lambda runs inside that loop and closes it, otherwise the
  // test would hang there.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no question after Esc";
    asked = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
  });
  Key(Qt::Key_Escape);
  // The page alone would not do as proof: it also stays on wpWelcome if Esc does nothing.
  EXPECT_TRUE(asked);
  EXPECT_EQ(WizardForm->CurPage, wpWelcome);

  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpLicense);
  Key(Qt::Key_Return);  // Next is disabled until the license is accepted
  EXPECT_EQ(WizardForm->CurPage, wpLicense);
  Key(Qt::Key_A, Qt::AltModifier, "a");
  EXPECT_TRUE(WizardForm->LicenseAcceptedRadio.Checked());
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpUserInfo);

  EXPECT_EQ(Focused(), &WizardForm->UserInfoNameEdit);
  // The edit may come filled with a default, which would otherwise end up in front of "Grace".
  Erase(WizardForm->UserInfoNameEdit);
  Type("Grace");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), &WizardForm->UserInfoOrgEdit);
  Type("Navy");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), &WizardForm->UserInfoNameEdit);
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpSelectDir);

  EXPECT_EQ(Focused(), &WizardForm->DirEdit);
  Erase(WizardForm->DirEdit);
  Type("C:\\Keys");
  EXPECT_EQ(WizardForm->DirEdit.Text(), "C:\\Keys");
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpSelectComponents);

  EXPECT_EQ(Focused(), &WizardForm->TypesCombo);
  // Two steps down from "full", over "compact", reach "custom" at index 2.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(WizardForm->TypesCombo.ItemIndex(), 2);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), &WizardForm->ComponentsList);
  // Moves to row 1, extra. Row 0, main, is Fixed and must stay checked whatever the keys do.
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_TRUE(WizardForm->ComponentsList.Checked(0));
  EXPECT_FALSE(WizardForm->ComponentsList.Checked(1));
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpSelectProgramGroup);

  // Alt+D ticks the no-group box, which must also disable the group edit.
  Key(Qt::Key_D, Qt::AltModifier, "d");
  EXPECT_TRUE(WizardForm->NoIconsCheck.Checked());
  EXPECT_FALSE(WizardForm->GroupEdit.Enabled());
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpSelectTasks);

  EXPECT_EQ(Focused(), &WizardForm->TasksList);
  // Reverses both defaults: desktopicon in row 0 goes off, notes in row 1 goes on.
  Key(Qt::Key_Space);
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_FALSE(WizardForm->TasksList.Checked(0));
  EXPECT_TRUE(WizardForm->TasksList.Checked(1));
  Key(Qt::Key_Return);
  ASSERT_EQ(WizardForm->CurPage, wpReady);

  EXPECT_EQ(Focused(), &WizardForm->NextButton);
  Key(Qt::Key_Return);  // installs
  ASSERT_EQ(WizardForm->CurPage, wpFinished);
  EXPECT_TRUE(fs::is_regular_file(App("main.txt")));

  // Tab to the list of programs to run, Home to its first item, Space unticks it.
  ASSERT_EQ(WizardForm->RunList.Items().Count(), 1);
  // The limit of five tabs makes a list that is never reached fail at the assertion below instead
  // of looping without end.
  for (int tabs = 0; Focused() != &WizardForm->RunList && tabs < 5; ++tabs) Key(Qt::Key_Tab);
  ASSERT_EQ(Focused(), &WizardForm->RunList);
  Key(Qt::Key_Home);
  Key(Qt::Key_Space);
  EXPECT_FALSE(WizardForm->RunList.Checked(0));
  Key(Qt::Key_Return);  // Finish
  EXPECT_TRUE(ui::Application().Terminated());

  EXPECT_EQ(startup::SetupExitCode, 0);
  // From here each check matches one choice. extra.txt was left out with its component, and
  // "By=Grace" needs both the notes task and the typed user name. The desktop link, the group
  // folder and run.log must be missing, because their task, the group and the run item were turned
  // off.
  EXPECT_FALSE(fs::exists(App("extra.txt")));
  EXPECT_NE(ReadFile(App("notes.ini")).find("By=Grace"), std::string::npos);
  EXPECT_FALSE(fs::exists(Prefix.HostPath("drive_c/users/tester/Desktop/Keyboard Test.lnk")));
  EXPECT_FALSE(fs::exists(Prefix.HostPath("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Keyboard Test")));
  EXPECT_FALSE(fs::exists(App("run.log")));
}

}  // namespace
