// What owner-drawn list and combo boxes pass around: the item state set (its
// bits are the ODS_ values), the draw and measure records of CN_DRAWITEM and
// CN_MEASUREITEM, and the events that let a form draw and measure items.
#pragma once

#include <functional>

#include "ui/Control.h"
#include "ui/WindowStyles.h"

namespace ui {

// Bit n is the ODS_ value 1 << n.
enum TOwnerDrawStateFlag {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
  odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;

// lParam of CN_DRAWITEM. Device is where to draw, its origin at the
// control's client (0, 0); ItemID is -1 (as unsigned) for an empty list.
struct TDrawItemStruct {
  UINT CtlType = 0;
  UINT ItemID = 0;
  UINT ItemState = 0;  // ODS_ bits
  HWND HwndItem = 0;
  PaintDevice* Device = nullptr;
  TRect RcItem;
};

// lParam of CN_MEASUREITEM.
struct TMeasureItemStruct {
  UINT CtlType = 0;
  UINT ItemID = 0;
  UINT ItemHeight = 0;
};

using TDrawItemEvent = std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

}  // namespace ui
