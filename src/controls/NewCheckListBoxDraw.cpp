// TNewCheckListBox: measuring the word-wrapped captions and drawing an item
// (tree lines, check box or radio button, sub-item, caption, focus).
#include "controls/NewCheckListBox.h"

#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/FontEngine.h"
#include "ui/graphics/FrameControl.h"

namespace controls {

using namespace ui;

// Measures the word-wrapped captions and draws the items with the same geometry. TextRect and
// CaptionFlags serve measuring, drawing and hints alike, because text that is measured with
// another width or other flags would wrap differently when drawn. MeasureItem leaves the height of
// the text in the item's state, where DrawItem and HintShow read it to centre the caption, and the
// client width in FMeasuredWidth, by which BoundsChanged sees that the heights are out of date.
TRect TNewCheckListBox::TextRect(const TItemState& state, TRect captionArea) {
  if (!FWantTabs) ++captionArea.Left;
  if (state.SubItem.empty()) {
    captionArea.Right -= FOffset;
  } else {
    // The sub-item gets its own width plus FOffset on both sides: with a width of 40 and an
    // FOffset of 4 the caption ends 48 pixels before the right edge.
    captionArea.Right -= CurrentFontEngine().TextWidth(Font(), state.SubItem) + 2 * FOffset;
  }
  return captionArea;
}

UINT TNewCheckListBox::CaptionFlags(const TItemState& state) {
  UINT flags = DT_WORDBREAK | DT_NOCLIP;
  // Only the WantTabs mode has accelerators, and group headings never.
  if (!FWantTabs || state.ItemType == itGroup) flags |= DT_NOPREFIX;
  // The window's UI state tells whether accelerator underlines are hidden. DT_HIDEPREFIX still
  // takes the ampersand out of the text and drops just the underline.
  if (Perform(WM_QUERYUISTATE) & UISF_HIDEACCEL) flags |= DT_HIDEPREFIX;
  return flags;
}

void TNewCheckListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) {
    TCustomListBox::MeasureItem(index, height);
    return;
  }
  TItemState& state = StateOf(index);
  TRect area = ItemRect(index);
  area.Left += Columns(state) * ColumnWidth();
  TRect text = TextRect(state, area);
  // DT_CALCRECT keeps the width for wrapped text and extends the bottom, so the rectangle starts
  // with no height.
  text.Bottom = text.Top;
  Canvas().Font().Assign(Font());
  state.TextHeight = Canvas().DrawText(Items().Strings(index), text, CaptionFlags(state) | DT_CALCRECT);
  FMeasuredWidth = ClientWidth();
  // The 4 extra pixels are added once the text reaches the minimum: with FMinItemHeight 16, a text
  // of 13 gives a height of 16 and a text of 16 gives 20.
  height = state.TextHeight < FMinItemHeight ? FMinItemHeight : state.TextHeight + 4;
}

// Sends the control the same measuring message an owner-drawn list gets for an item, then stores
// the answer in the native list box, which does not ask again by itself when the font or the width
// changes.
void TNewCheckListBox::MeasureAndSetHeight(int index) {
  TMeasureItemStruct measure{ODT_LISTBOX, static_cast<UINT>(index), static_cast<UINT>(ItemHeight())};
  Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  Perform(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(measure.ItemHeight));
}

void TNewCheckListBox::MeasureAllItems() {
  int count = Count();
  for (int i = 0; i < count; ++i) MeasureAndSetHeight(i);
  Invalidate();
}

void TNewCheckListBox::BoundsChanged() {
  TCustomListBox::BoundsChanged();
  // Captions wrap at the width, so a new width means new heights.
  if (ClientWidth() != FMeasuredWidth && Count() > 0) MeasureAllItems();
}

void TNewCheckListBox::DrawTreeLines(const TItemState& state, int origin, const TRect& rect) {
  TColor color = ColorToRGB(clGrayText);
  int middle = rect.Top + rect.Height() / 2;
  // Dotted: the points whose x and y have the same parity, so the dots of
  // neighbouring items line up.
  auto dot = [&](int x, int y) {
    if ((x & 1) == (y & 1)) Canvas().SetPixels(x, y, color);
  };
  // The distance from the start of a column to the middle of a check box in it: with a box 13 wide
  // and an FOffset of 4 it is 6 + 4 = 10.
  int reach = FCheckWidth / 2 + FOffset;
  for (int c = 0; c < state.Level; ++c) {
    if (!state.LineLevels.test(static_cast<std::size_t>(c))) continue;
    int x = origin + c * ColumnWidth() + reach;
    bool parentLevel = c == state.Level - 1;
    // Below its last child a parent's line ends at the branch and forms a corner; otherwise it
    // runs through to the next item. For an item of level 2, column 0 carries a line that just
    // passes by, and column 1 has the branch to the item.
    int bottom = parentLevel && state.IsLastChild ? middle : rect.Bottom;
    for (int y = rect.Top; y < bottom; ++y) dot(x, y);
    if (parentLevel)
      for (int dx = 0; dx < reach; ++dx) dot(x + dx, middle);
  }
}

void TNewCheckListBox::DrawCheck(int index, const TItemState& state, int origin, const TRect& rect, bool disabled) {
  int left = origin + state.Level * ColumnWidth() + FOffset;
  int top = rect.Top + (rect.Height() - FCheckHeight) / 2;
  UINT flags = state.ItemType == itRadio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (state.State == cbChecked) flags |= DFCS_CHECKED;
  else if (state.State == cbGrayed) flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (FFlat) flags |= DFCS_FLAT;
  if (disabled) flags |= DFCS_INACTIVE;
  // A press by key looks pushed until it ends; a press by mouse does so just while the pointer is
  // over the pressed item.
  if (index == FPressedItem && (FKeyPressed || FPressedOverItem == index)) flags |= DFCS_PUSHED;
  Canvas().DrawFrameControl(Bounds(left, top, FCheckWidth, FCheckHeight), DFC_BUTTON, flags);
}

void TNewCheckListBox::DrawItemText(const std::string& text, TRect rect, UINT flags, bool embossed) {
  TCanvas& canvas = Canvas();
  if (embossed) {
    TRect shifted = rect;
    OffsetRect(shifted, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    canvas.DrawText(text, shifted, flags);
    // The shadow-coloured text goes over the highlight copy, which lies one pixel to the right and
    // below. The font keeps this colour afterwards, so the caller has to restore its own.
    canvas.Font().SetColor(clBtnShadow);
  }
  canvas.DrawText(text, rect, flags);
}

void TNewCheckListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    TCustomListBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas& canvas = Canvas();
  TItemState& item = StateOf(index);
  // The rectangle already starts at the caption, since CN_DRAWITEM moved its left edge. This
  // undoes the shift: with 2 columns of 20 pixels and a left edge of 40, the tree starts at 0.
  int origin = rect.Left - Columns(item) * ColumnWidth();
  bool disabled = !Enabled() || !item.ItemEnabled;
  bool selected = state.Contains(odSelected);
  // Has to be read before the brush is set to the list's colour below, or the background meant for
  // a selected caption would be lost.
  TColor captionColor = FWantTabs ? Color() : canvas.Brush().Color();

  // Only the caption shows the selection; lines and box sit on the list's colour.
  canvas.Brush().SetColor(Color());
  canvas.FillRect({origin, rect.Top, rect.Left, rect.Bottom});
  if (FShowLines) DrawTreeLines(item, origin, rect);
  if (item.ItemType != itGroup) DrawCheck(index, item, origin, rect, disabled);

  canvas.Brush().SetColor(captionColor);
  canvas.FillRect(rect);
  if (FWantTabs && !disabled) canvas.Font().SetColor(Font().Color());
  else if (!FWantTabs && disabled && !selected) canvas.Font().SetColor(clGrayText);
  bool embossed = FWantTabs && disabled;
  canvas.Brush().SetStyle(bsClear);
  TColor textColor = canvas.Font().Color();

  if (!item.SubItem.empty()) {
    TRect subRect{rect.Left, rect.Top, rect.Right - FOffset, rect.Bottom};
    DrawItemText(item.SubItem, subRect, DT_RIGHT | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER, embossed);
    canvas.Font().SetColor(textColor);
  }
  TRect text = TextRect(item, rect);
  // Centred by hand with the measured height, because DT_VCENTER works for single-line text only.
  text.Top += (rect.Height() - item.TextHeight) / 2;
  UINT flags = CaptionFlags(item);
  const std::string caption = Items().Strings(index);
  DrawItemText(caption, text, flags, embossed);

  if (FWantTabs && !disabled && selected && Focused() && !(UIState() & UISF_HIDEFOCUS)) {
    // Shrinks the rectangle to the text as it wraps, so the focus frame surrounds the caption and
    // not the full width of the item.
    canvas.DrawText(caption, text, flags | DT_CALCRECT);
    InflateRect(text, 1, 1);
    canvas.DrawFocusRect(text);
  }
}

void TNewCheckListBox::HintShow(THintInfo& info, TMessage& message) {
  int index = ItemAtPos(info.CursorPos, true);
  if (index < 0) return;
  TItemState& item = StateOf(index);
  TRect row = ItemRect(index);
  TRect area = row;
  area.Left += Columns(item) * ColumnWidth();
  TRect text = TextRect(item, area);
  text.Top += (row.Height() - item.TextHeight) / 2;
  // A caption that had to wrap beside its sub-item is shown on one line.
  TRect line = text;
  const std::string caption = Items().Strings(index);
  UINT flags = (CaptionFlags(item) & ~DT_WORDBREAK) | DT_SINGLELINE;
  Canvas().Font().Assign(Font());
  Canvas().DrawText(caption, line, flags | DT_CALCRECT);
  // The caption fits on one line beside the sub-item, so the hint stays as it came in.
  if (line.Right <= text.Right) return;
  // The ampersand is removed just where CaptionFlags treats it as an accelerator mark; elsewhere
  // it was drawn as a plain character and stays.
  info.HintStr = FWantTabs && item.ItemType != itGroup ? StripHotkey(caption) : caption;
  info.HintPos = ClientToScreen(text.TopLeft());
  info.CursorRect = row;
  message.Result = 0;
}

}  // namespace controls
