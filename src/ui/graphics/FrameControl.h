// DrawFrameControl's and DrawEdge's constants, with their Windows values, and
// the size of the system's check box bitmap (OBM_CHECKBOXES: 4 x 3 images of
// 13 x 13 pixels in the classic look).
#pragma once

#include "ui/graphics/Types.h"
#include "win/Types.h"

namespace ui {

// DrawFrameControl types; only DFC_BUTTON is drawn.
constexpr win::UINT DFC_BUTTON = 4;

// DrawFrameControl states for DFC_BUTTON.
constexpr win::UINT DFCS_BUTTONCHECK = 0x0000;
constexpr win::UINT DFCS_BUTTONRADIO = 0x0004;
constexpr win::UINT DFCS_BUTTON3STATE = 0x0008;
constexpr win::UINT DFCS_BUTTONPUSH = 0x0010;
constexpr win::UINT DFCS_INACTIVE = 0x0100;
constexpr win::UINT DFCS_PUSHED = 0x0200;
constexpr win::UINT DFCS_CHECKED = 0x0400;
constexpr win::UINT DFCS_FLAT = 0x4000;
constexpr win::UINT DFCS_MONO = 0x8000;

// DrawEdge edges and border flags.
constexpr win::UINT BDR_RAISEDOUTER = 0x1;
constexpr win::UINT BDR_SUNKENOUTER = 0x2;
constexpr win::UINT BDR_RAISEDINNER = 0x4;
constexpr win::UINT BDR_SUNKENINNER = 0x8;
constexpr win::UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr win::UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr win::UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr win::UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr win::UINT BF_LEFT = 0x1;
constexpr win::UINT BF_TOP = 0x2;
constexpr win::UINT BF_RIGHT = 0x4;
constexpr win::UINT BF_BOTTOM = 0x8;
constexpr win::UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr win::UINT BF_MIDDLE = 0x800;   // fill the inside with clBtnFace
constexpr win::UINT BF_ADJUST = 0x2000;  // shrink the rectangle by the edges drawn

constexpr TSize CheckBoxesBitmapSize{52, 39};

}  // namespace ui
