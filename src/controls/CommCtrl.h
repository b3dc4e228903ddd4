// The common controls' progress bar as the engine uses it: its window class,
// style and messages.
#pragma once

#include "ui/Messages.h"

namespace controls {

constexpr const char* PROGRESS_CLASS = "msctls_progress32";
constexpr ui::DWORD PBS_SMOOTH = 0x1;

// PBM_SETRANGE: lParam = MAKELPARAM(min, max) of 16 bits each; answers the old range.
constexpr ui::UINT PBM_SETRANGE = ui::WM_USER + 1;
// PBM_SETPOS: wParam = the new position; answers the old one.
constexpr ui::UINT PBM_SETPOS = ui::WM_USER + 2;
// PBM_GETRANGE: wParam TRUE answers the low limit, FALSE the high one.
constexpr ui::UINT PBM_GETRANGE = ui::WM_USER + 7;
constexpr ui::UINT PBM_GETPOS = ui::WM_USER + 8;

// Registers the common control classes; ours are part of the framework, so
// there is nothing left to do but to keep the call where Windows needs it.
inline void InitCommonControls() {}

}  // namespace controls
