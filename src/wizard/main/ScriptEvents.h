// The script events the main window raises: each is called only when the
// package has a script and the script has the function.
#pragma once

#include <cstdint>

namespace wizard {

void ScriptCurStepChanged(std::uint8_t curStep);
void ScriptInitializeWizard();
// SkipCurPage(curPage); false without the function, and after a failure
// (reported).
bool ScriptSkipsPage(std::uint8_t curPage);

}  // namespace wizard
