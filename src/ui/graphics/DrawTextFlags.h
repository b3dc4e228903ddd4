// The DrawText format flags the canvas implements, with their Windows values.
#pragma once

#include "win/Types.h"

namespace ui {

constexpr win::UINT DT_TOP = 0x0;
constexpr win::UINT DT_LEFT = 0x0;
constexpr win::UINT DT_CENTER = 0x1;
constexpr win::UINT DT_RIGHT = 0x2;
constexpr win::UINT DT_VCENTER = 0x4;       // with DT_SINGLELINE only
constexpr win::UINT DT_BOTTOM = 0x8;        // with DT_SINGLELINE only
constexpr win::UINT DT_WORDBREAK = 0x10;
constexpr win::UINT DT_SINGLELINE = 0x20;
constexpr win::UINT DT_EXPANDTABS = 0x40;
constexpr win::UINT DT_NOCLIP = 0x100;
constexpr win::UINT DT_CALCRECT = 0x400;
constexpr win::UINT DT_NOPREFIX = 0x800;
constexpr win::UINT DT_HIDEPREFIX = 0x100000;

}  // namespace ui
