// The engine's message box: four types, each with an icon and a default
// caption used when the caller gives none. A language sets the captions when
// it is activated; before that the built-in English ones apply.
#pragma once

#include <string>

#include "win/Types.h"

namespace sysops {

// The ordinals are part of the script interface.
enum class TMsgBoxType { mbInformation = 0, mbConfirmation = 1, mbWarning = 2, mbError = 3 };

// Shows text with the icon of type or-ed into buttons (MB_ button set and
// default button); an empty caption means the default caption of type.
// Returns the identifier of the button chosen.
int MsgBox(const std::string& text, const std::string& caption, TMsgBoxType type, win::UINT buttons);

void SetMsgBoxDefaultCaption(TMsgBoxType type, const std::string& caption);
// Back to "Information", "Confirm", "Error" and "Error".
void ResetMsgBoxDefaultCaptions();

}  // namespace sysops
