// The script events over the run's script runner.
#include "wizard/ScriptEvents.h"

#include <exception>
#include <string>

#include "startup/RunState.h"
#include "ui/Application.h"

namespace wizard {

startup::TCodeRunner* ScriptWith(const std::string& function) {
  startup::TCodeRunner* runner = startup::ScriptRunner.get();
  return runner && runner->HasFunction(function) ? runner : nullptr;
}

startup::TScriptParams CurPageParams(std::uint8_t curPage) { return {{"CurPage", std::int32_t{curPage}}}; }

void ScriptCurStepChanged(std::uint8_t curStep) {
  if (startup::TCodeRunner* runner = ScriptWith("CurStepChanged"))
    runner->CallProcedure("CurStepChanged", {{"CurStep", std::int32_t{curStep}}}, false);
}

void ScriptInitializeWizard() {
  if (startup::TCodeRunner* runner = ScriptWith("InitializeWizard")) runner->CallProcedure("InitializeWizard", {}, false);
}

bool ScriptSkipsPage(std::uint8_t curPage) {
  startup::TCodeRunner* runner = ScriptWith("SkipCurPage");
  if (!runner) return false;
  // As on the wizard's own pages: a failing script is reported, the page shown.
  try {
    return runner->CallBooleanFunction("SkipCurPage", CurPageParams(curPage), false, false);
  } catch (...) {
    ui::Application().HandleException(std::current_exception());
    return false;
  }
}

}  // namespace wizard
