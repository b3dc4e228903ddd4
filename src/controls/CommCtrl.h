// The common controls' progress bar as the engine uses it: its window class
// and style (its messages are in ui/Messages.h).
#pragma once

#include "ui/Messages.h"

namespace controls {

constexpr const char* PROGRESS_CLASS = "msctls_progress32";
constexpr ui::DWORD PBS_SMOOTH = 0x1;

// Registers the common control classes; ours are part of the framework, so
// there is nothing left to do but to keep the call where Windows needs it.
inline void InitCommonControls() {}

}  // namespace controls
