// What the page tests share: a headless run on a fresh prefix with the
// engine's state reset around each test, the English messages active, a
// plain form to put the controls a page function needs on, and the engine's
// message boxes recorded and answered as the test says.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "install/WizardChoices.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/SetupPackages.h"
#include "startup/StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/headless/HeadlessSession.h"
#include "win/Constants.h"

namespace pagestest {

using package::TMessageId;

inline const std::string& Msg(TMessageId id) { return package::MessageTable[id]; }

// A box as the test expects it: text and flags (buttons, icon, default button).
struct TExpectedBox {
  std::string Text;
  win::UINT Flags = 0;
};

constexpr win::UINT WarningBox = win::MB_OK | win::MB_ICONEXCLAMATION;
constexpr win::UINT YesNoQuestion = win::MB_YESNO | win::MB_ICONQUESTION;

class PagesTest : public testing::Test {
 protected:
  PagesTest() {
    install::ResetWizardChoices();
    package::LanguageEntries = {startuptest::LanguageEntry("english")};
    package::ActivateLanguage(0);
    package::SetupHeader.AppName = "Page Test";
    package::SetupHeader.AppNameWithVersion = "Page Test 1.0";
    startup::IsNT = true;
    startup::SystemDrive = "C:";
    startup::WinDir = "C:\\windows";
    startup::ProgramFilesDir = "C:\\Program Files";
    Form.SetName("PageForm");
  }
  ~PagesTest() override { install::ResetWizardChoices(); }

  // A control of class T on the form.
  template <class T>
  T& Add(int left = 8, int top = 8, int width = 300, int height = 21) {
    T& control = ui::TComponent::Create<T>(Form);
    control.SetParent(&Form);
    control.SetBounds(left, top, width, height);
    return control;
  }

  void SetOption(package::TSetupHeaderOption option, bool on = true) {
    if (on) package::SetupHeader.Options.Include(option);
    else package::SetupHeader.Options.Exclude(option);
  }

  // Boxes shown since the test began, as text and flags.
  std::vector<TExpectedBox> Shown() const {
    std::vector<TExpectedBox> shown;
    for (const startuptest::TShownBox& box : Boxes.Shown) shown.push_back({box.Text, box.Flags});
    return shown;
  }

  // Host path of a Windows path on drive C: ("C:\x\y" -> .../drive_c/x/y).
  std::string HostPathOf(const std::string& windowsPath) const {
    std::string relative = windowsPath.substr(3);
    for (char& c : relative)
      if (c == '\\') c = '/';
    return Prefix.HostPath("drive_c/" + relative);
  }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
  ui::HeadlessSession Session;
  ui::TForm& Form = ui::Application().CreateForm<ui::TForm>();
  startuptest::TRecordedBoxes Boxes{win::IDYES};
};

inline bool operator==(const TExpectedBox& a, const TExpectedBox& b) { return a.Text == b.Text && a.Flags == b.Flags; }
inline void PrintTo(const TExpectedBox& box, std::ostream* os) { *os << "{\"" << box.Text << "\", 0x" << std::hex << box.Flags << "}"; }

}  // namespace pagestest
