// The main window's script events over the run's script runner.
#include "wizard/main/ScriptEvents.h"

#include <string>

#include "startup/RunState.h"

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
  return runner && runner->CallBooleanFunction("SkipCurPage", {{"CurPage", std::int32_t{curPage}}}, false, false);
}

}  // namespace wizard
