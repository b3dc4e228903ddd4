// The user information and password pages: initial values and the checks
// made when the user presses Next.
#pragma once

#include "ui/Edit.h"
#include "wizard/texts/PreviousValues.h"

namespace wizard {

// The edits' initial texts (only when the package asks for user info): the
// previous installation's name and organization, else the package's
// defaults expanded.
void InitializeUserInfoPage(ui::TEdit& nameEdit, ui::TEdit& orgEdit, const TPrevInstallValues& prev);

// Trims both edits; refuses an empty name (warning, focus on the name);
// else sets UserInfoName and UserInfoOrg.
bool CheckUserInfoPage(ui::TEdit& nameEdit, ui::TEdit& orgEdit);

// The package password (its CRC-32 against the header's hash), else the
// script's CheckPassword. Accepted: NeedPassword is cleared and the edit
// emptied. Refused: a pause, the warning, the edit emptied and focused.
bool CheckPasswordPage(ui::TEdit& passwordEdit);

}  // namespace wizard
