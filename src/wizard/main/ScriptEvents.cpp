// The main window's script events over the run's script runner.
#include "wizard/main/ScriptEvents.h"

#include <exception>
#include <string>

#include "startup/RunState.h"
#include "ui/Application.h"

namespace wizard {

namespace {

startup::TCodeRunner* RunnerWith(const std::string& function) {
  startup::TCodeRunner* runner = startup::ScriptRunner.get();
  return runner && runner->HasFunction(function) ? runner : nullptr;
}

}  // namespace

void ScriptCurStepChanged(std::uint8_t curStep) {
  if (startup::TCodeRunner* runner = RunnerWith("CurStepChanged"))
    runner->CallProcedure("CurStepChanged", {{"CurStep", std::int32_t{curStep}}}, false);
}

void ScriptInitializeWizard() {
  if (startup::TCodeRunner* runner = RunnerWith("InitializeWizard")) runner->CallProcedure("InitializeWizard", {}, false);
}

bool ScriptSkipsPage(std::uint8_t curPage) {
  startup::TCodeRunner* runner = RunnerWith("SkipCurPage");
  if (!runner) return false;
  // As on the wizard's own pages: a failing script is reported, the page shown.
  try {
    return runner->CallBooleanFunction("SkipCurPage", {{"CurPage", std::int32_t{curPage}}}, false, false);
  } catch (...) {
    ui::Application().HandleException(std::current_exception());
    return false;
  }
}

}  // namespace wizard
