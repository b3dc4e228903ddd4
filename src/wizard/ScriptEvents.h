// The script events of the main window and the wizard: each is called only
// when the package has a script and the script has the function.
#pragma once

#include <cstdint>
#include <string>

#include "startup/CodeRunner.h"

namespace wizard {

// The run's script when it defines function, else null.
startup::TCodeRunner* ScriptWith(const std::string& function);
startup::TScriptParams CurPageParams(std::uint8_t curPage);

void ScriptCurStepChanged(std::uint8_t curStep);
void ScriptInitializeWizard();
// SkipCurPage(curPage); false without the function, and after a failure
// (reported).
bool ScriptSkipsPage(std::uint8_t curPage);

}  // namespace wizard
