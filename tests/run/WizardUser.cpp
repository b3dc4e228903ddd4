/*
 * Plays the user by polling: the test queues pairs of page and action, Start sets a timer, and
 * each tick compares the front step with the wizard's current page. A match takes the step; too
 * many ticks without one fail the test and end the application.
 */
#include "WizardUser.h"

#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/VirtualKeys.h"
#include "wizard/Wizard.h"
#include "wizard/main/Main.h"

namespace runtest {

namespace {

// Ticks without a step taken before the user gives up: the wizard is not
// going to show the page.
constexpr int PatienceTicks = 100;

}  // namespace

TWizardUser::~TWizardUser() = default;

void TWizardUser::Start() {
  Timer = std::make_unique<ui::TTimer>();
  Timer->SetInterval(100);
  Timer->OnTimer = [this](ui::TObject*) { Tick(); };
  IdleTicks = 0;
}

void TWizardUser::On(int page, std::function<void()> act) { Steps.emplace_back(page, std::move(act)); }

void TWizardUser::NextOn(int page) {
  On(page, [this] { Driver.Click(wizard::WizardForm->NextButton); });
}

void TWizardUser::Retype(ui::TCustomEdit& edit, const std::string& text) {
  Driver.Click(edit);
  Driver.PressKey(ui::VK_END);
  // One backspace for each character the edit holds, which clears it from the end.
  Driver.TypeText(std::string(edit.Text().size(), '\b'));
  Driver.TypeText(text);
}

void TWizardUser::Tick() {
  if (Acting || Steps.empty()) return;
  const bool waitsForTheUser = wizard::MainForm && wizard::WizardForm &&
                               wizard::MainForm->CurStep != wizard::StepInstalling &&
                               wizard::WizardForm->CurPage == Steps.front().first;
  if (!waitsForTheUser) {
    if (++IdleTicks < PatienceTicks) return;
    ADD_FAILURE() << "The wizard did not come to page " << Steps.front().first << "; it shows page "
                  << (wizard::WizardForm ? wizard::WizardForm->CurPage : -1);
    Steps.clear();
    ui::Application().Terminate();
    return;
  }
  IdleTicks = 0;
  // The step leaves the list before it acts, so a step that ends the run does not count as
  // remaining.
  std::function<void()> act = std::move(Steps.front().second);
  Steps.pop_front();
  // Clears the flag even when the action throws; while it is set, ticks from nested loops do
  // nothing.
  struct TActing {
    bool& Flag;
    explicit TActing(bool& flag) : Flag(flag) { Flag = true; }
    ~TActing() { Flag = false; }
  } acting(Acting);
  act();
}

}  // namespace runtest
