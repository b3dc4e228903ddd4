// TCustomListBox: items, selection, item heights and owner drawing.
#include "ui/ListBox.h"

#include <algorithm>

#include "ui/Input.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/FontEngine.h"
#include "ui/graphics/PaintDevice.h"

namespace ui {

// Keeps the rows of a list box together with its selection, scroll position and row heights, and
// reports changes to the peer. This adapter shows FItemList as a TStrings and sends insertions and
// deletions through the list's own methods, which shift the indexes that point into it. FItemIndex
// is the current row or -1, FTopIndex the first row shown. Measuring and drawing travel as
// CN_MEASUREITEM and CN_DRAWITEM through WndProc, which calls the virtual MeasureItem and
// DrawItem, and these call the event handlers.
class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox& list) : List(list) {}

  int Count() const override { return static_cast<int>(List.FItemList.size()); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return List.FItemList[static_cast<std::size_t>(index)].String;
  }
  void SetStrings(int index, const std::string& value) override {
    CheckIndex(index, Count());
    List.FItemList[static_cast<std::size_t>(index)].String = value;
    List.ItemsChanged();
  }
  TObject* Objects(int index) const override {
    CheckIndex(index, Count());
    return List.FItemList[static_cast<std::size_t>(index)].Object;
  }
  void SetObjects(int index, TObject* object) override {
    CheckIndex(index, Count());
    // Unlike a new string, a new object changes nothing that the default drawing shows, so no
    // ItemsChanged follows.
    List.FItemList[static_cast<std::size_t>(index)].Object = object;
  }
  // Add lets a sorted list choose the place and returns the index actually used; Insert keeps to
  // the index given.
  int Add(const std::string& value) override { return List.InsertItem(Count(), value, nullptr, true); }
  void Insert(int index, const std::string& value) override {
    // One more than Count, so that inserting at the end is allowed.
    CheckIndex(index, Count() + 1);
    List.InsertItem(index, value, nullptr, false);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    List.DeleteItem(index);
  }
  void Clear() override { List.ClearItems(); }

 private:
  TCustomListBox& List;
};

// TListBoxStrings gets the list while it is still under construction, so its constructor may store
// the reference but must not use it.
TCustomListBox::TCustomListBox()
    : FItems(std::make_unique<TListBoxStrings>(*this)), FCanvas(std::make_unique<TCanvas>()) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  FFocusOnClick = true;
  FClickEvents = false;
}

TCustomListBox::~TCustomListBox() = default;

int TCustomListBox::InsertItem(int index, const std::string& value, TObject* object, bool sortedPlace) {
  if (sortedPlace && FSorted) {
    // The upper bound places a new string after its equals: adding "b" to a, b, b, c gives index
    // 3.
    auto it = std::upper_bound(FItemList.begin(), FItemList.end(), value,
                               [](const std::string& v, const Item& item) { return CompareText(v, item.String) < 0; });
    index = static_cast<int>(it - FItemList.begin());
  }
  FItemList.insert(FItemList.begin() + index, Item{value, object, FItemHeight, false});
  // Keeps the same row current: with row 2 current, an insertion at 1 makes it 3. A value of -1 is
  // below any index and stays.
  if (FItemIndex >= index) ++FItemIndex;
  // Before the window exists rows carry the default height; CreateWnd measures them later.
  if (HandleAllocated()) MeasureOne(index);
  ItemsChanged();
  return index;
}

void TCustomListBox::DeleteItem(int index) {
  FItemList.erase(FItemList.begin() + index);
  // Deleting the current row leaves none current rather than passing the role to its neighbour; a
  // later current row moves up by one.
  if (FItemIndex == index) FItemIndex = -1;
  else if (FItemIndex > index) --FItemIndex;
  if (FTopIndex >= static_cast<int>(FItemList.size())) FTopIndex = std::max(0, static_cast<int>(FItemList.size()) - 1);
  ItemsChanged();
}

void TCustomListBox::ClearItems() {
  FItemList.clear();
  FItemIndex = -1;
  FTopIndex = 0;
  ItemsChanged();
}

void TCustomListBox::ItemsChanged() {
  PeerChanged(PeerItems);
  Invalidate();
}

// Perform returns only after the message is handled, so a struct on the stack will do. Its height
// starts at FItemHeight and comes back as the CN_MEASUREITEM branch sets it.
void TCustomListBox::MeasureOne(int index) {
  TMeasureItemStruct measure{ODT_LISTBOX, static_cast<UINT>(index), static_cast<UINT>(FItemHeight)};
  Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  FItemList[static_cast<std::size_t>(index)].Height = static_cast<int>(measure.ItemHeight);
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  for (int i = 0; i < static_cast<int>(FItemList.size()); ++i) MeasureOne(i);
  PeerChanged(PeerItemHeight);
}

// An index out of range counts as -1, no current row. This path does not call Click, unlike
// SelectByUser.
void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(FItemList.size())) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  // With multiple selection the row joins those already selected; -1 deselects none of them.
  if (FMultiSelect && index >= 0) FItemList[static_cast<std::size_t>(index)].Selected = true;
  // As LB_SETCURSEL does, the new item is scrolled into view.
  if (index >= 0) FTopIndex = TopIndexShowing(index);
  PeerChanged(PeerItemIndex);
  Invalidate();
}

// Finds the smallest scroll that shows the row in full. With a client height of 60, rows of 20,
// top 0 and index 4, the rows need 100; dropping rows 0 and 1 leaves 60, so the result is 2. The
// test top < index stops at the row itself when it alone is taller than the client area.
int TCustomListBox::TopIndexShowing(int index) const {
  if (index <= FTopIndex) return index;
  int room = ClientHeight();
  int top = FTopIndex;
  int used = 0;
  for (int i = top; i <= index; ++i) used += ItemHeightOf(i);
  while (used > room && top < index) used -= ItemHeightOf(top++);
  return top;
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  // The style is part of the flags set in CreateParams, so the window has to be created anew after
  // FStyle is stored.
  RecreateWnd();
  PeerChanged(PeerStyle);
}

int TCustomListBox::ItemHeight() const {
  // Standard rows follow the font; a stored FItemHeight takes effect only in the other styles.
  if (FStyle == lbStandard) return CurrentFontEngine().Metrics(Font()).Height;
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int height) {
  if (height <= 0 || height == FItemHeight) return;
  FItemHeight = height;
  // Variable rows keep the heights measured for them one by one.
  if (FStyle != lbOwnerDrawVariable)
    for (Item& item : FItemList) item.Height = height;
  PeerChanged(PeerItemHeight);
  Invalidate();
}

int TCustomListBox::ItemHeightOf(int index) const {
  if (FStyle == lbOwnerDrawVariable && index >= 0 && index < static_cast<int>(FItemList.size()))
    return FItemList[static_cast<std::size_t>(index)].Height;
  return ItemHeight();
}

void TCustomListBox::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  FSorted = sorted;
  if (sorted) {
    // Stable, so equal strings keep their order. Selected flags and objects move with their rows,
    // but FItemIndex is a position and would name a different row, hence the reset.
    std::stable_sort(FItemList.begin(), FItemList.end(),
                     [](const Item& a, const Item& b) { return CompareText(a.String, b.String) < 0; });
    FItemIndex = -1;
    ItemsChanged();
  }
}

void TCustomListBox::SetMultiSelect(bool multiSelect) {
  if (multiSelect == FMultiSelect) return;
  FMultiSelect = multiSelect;
  for (Item& item : FItemList) item.Selected = false;
  RecreateWnd();
}

bool TCustomListBox::Selected(int index) const {
  CheckItem(index);
  // With single selection FItemIndex alone decides; the Selected flags may be stale, as
  // SetItemIndex does not touch them.
  if (!FMultiSelect) return index == FItemIndex;
  return FItemList[static_cast<std::size_t>(index)].Selected;
}

void TCustomListBox::SetSelected(int index, bool selected) {
  CheckItem(index);
  if (!FMultiSelect) {
    if (selected) SetItemIndex(index);
    else if (index == FItemIndex) SetItemIndex(-1);
    return;
  }
  FItemList[static_cast<std::size_t>(index)].Selected = selected;
  PeerChanged(PeerItemIndex);
  Invalidate();
}

void TCustomListBox::CheckItem(int index) const {
  if (index < 0 || index >= static_cast<int>(FItemList.size()))
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TCustomListBox::SelCount() const {
  // -1 says that a count has no meaning here, as LB_GETSELCOUNT reports an error for a
  // single-selection box.
  if (!FMultiSelect) return -1;
  return static_cast<int>(std::count_if(FItemList.begin(), FItemList.end(), [](const Item& i) { return i.Selected; }));
}

void TCustomListBox::SetTopIndex(int index) {
  // The inner max keeps the upper bound at 0 for an empty list; std::clamp requires that it not be
  // below the lower one.
  index = std::clamp(index, 0, std::max(0, static_cast<int>(FItemList.size()) - 1));
  if (index == FTopIndex) return;
  FTopIndex = index;
  PeerChanged(PeerItemIndex);
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  RecreateWnd();
}

TRect TCustomListBox::NonClientInsets() const {
  return FBorderStyle == bsSingle ? TRect{2, 2, 2, 2} : TRect{};
}

// Rows above the top get negative coordinates. With top 3 and rows of 16, row 1 spans -32 to -16
// and row 5 spans 32 to 48.
TRect TCustomListBox::ItemRect(int index) const {
  int width = ClientWidth();
  int y = 0;
  if (index >= FTopIndex) {
    for (int i = FTopIndex; i < index; ++i) y += ItemHeightOf(i);
  } else {
    for (int i = index; i < FTopIndex; ++i) y -= ItemHeightOf(i);
  }
  return {0, y, width, y + ItemHeightOf(index)};
}

// With existing false the result can serve as an insertion position: below the last row it is the
// count, and outside the sides or above the top it is the top index.
int TCustomListBox::ItemAtPos(TPoint point, bool existing) const {
  int count = static_cast<int>(FItemList.size());
  if (point.X < 0 || point.X >= ClientWidth() || point.Y < 0) return existing ? -1 : std::min(FTopIndex, count);
  int y = 0;
  for (int i = FTopIndex; i < count; ++i) {
    int height = ItemHeightOf(i);
    if (point.Y < y + height) return i;
    y += height;
  }
  return existing ? -1 : count;
}

TOwnerDrawState TCustomListBox::ItemDrawState(int index) const {
  TOwnerDrawState state;
  // The range is tested first because Selected throws for a bad index.
  if (index >= 0 && index < static_cast<int>(FItemList.size()) && Selected(index)) state.Include(odSelected);
  if (index == FItemIndex && Focused()) state.Include(odFocused);
  if (!Enabled()) state.Include(odDisabled);
  if (UIState() & UISF_HIDEFOCUS) state.Include(odNoFocusRect);
  if (UIState() & UISF_HIDEACCEL) state.Include(odNoAccel);
  return state;
}

void TCustomListBox::PaintItem(PaintDevice& device, int index, const TRect& rect, TOwnerDrawState state) {
  TDrawItemStruct draw{ODT_LISTBOX, static_cast<UINT>(index), state.ToBits(), HandleAllocated() ? Handle() : 0,
                       &device, rect};
  Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // A handler replaces the default drawing entirely, but finds the canvas already set up with the
  // colours and font chosen in CN_DRAWITEM.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  FCanvas->FillRect(rect);
  if (index < static_cast<int>(FItemList.size()))
    FCanvas->TextOut(rect.Left + 2, rect.Top, FItemList[static_cast<std::size_t>(index)].String);
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// The route for a choice by keyboard. SetItemIndex returns early when the row is already current,
// yet the flags of other rows may just have changed, so the peer is told again here.
void TCustomListBox::SelectByUser(int index) {
  if (index < 0 || index >= static_cast<int>(FItemList.size())) return;
  if (FMultiSelect)
    for (std::size_t i = 0; i < FItemList.size(); ++i) FItemList[i].Selected = static_cast<int>(i) == index;
  SetItemIndex(index);
  PeerChanged(PeerItemIndex);
  Click();
}

void TCustomListBox::ToggleByUser(int index) {
  if (index < 0 || index >= static_cast<int>(FItemList.size())) return;
  if (!FMultiSelect) {
    SelectByUser(index);
    return;
  }
  Item& item = FItemList[static_cast<std::size_t>(index)];
  item.Selected = !item.Selected;
  // Stored directly, because SetItemIndex would set Selected again and undo a toggle that switched
  // the row off.
  FItemIndex = index;
  PeerChanged(PeerItemIndex);
  Invalidate();
  Click();
}

void TCustomListBox::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  int count = static_cast<int>(FItemList.size());
  // The inherited call may run a handler that sets the key to 0 to swallow it.
  if (key == 0 || count == 0) return;
  // Both lower bounds matter: the inner one avoids dividing by 0, the outer one makes a page at
  // least one row. A height of 97 with rows of 16 gives 6.
  int page = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
  int current = FItemIndex;
  int next = current;
  switch (key) {
    case VK_UP: next = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current < 0 ? 0 : std::min(count - 1, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_PRIOR: next = std::max(0, current - page); break;
    // With no current row, counting starts from 0 rather than -1, so a page of 6 leads to row 6 if
    // there is one.
    case VK_NEXT: next = std::min(count - 1, std::max(0, current) + page); break;
    case VK_SPACE:
      if (FMultiSelect && current >= 0) ToggleByUser(current);
      return;
    default: return;
  }
  // At either end the row does not change, so no further Click is raised.
  if (next != current) SelectByUser(next);
}

void TCustomListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "LISTBOX";
  params.Style |= LBS_NOTIFY | WS_VSCROLL;
  if (FSorted) params.Style |= LBS_SORT;
  if (FStyle == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE;
  // An owner-drawn box keeps no strings of its own unless asked to; the standard style has them
  // anyway.
  if (FStyle != lbStandard) params.Style |= LBS_HASSTRINGS;
  if (FMultiSelect) params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!FIntegralHeight) params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: {
      // The focus moves first, so handlers of that change run before the row under the mouse is
      // looked up.
      if (CanFocus() && !Focused()) SetFocus();
      // The signed 16-bit step restores negative coordinates, which occur when a captured mouse
      // leaves the control: 0xFFFD becomes -3.
      int x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(message.LParam)));
      int y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(message.LParam)));
      int index = ItemAtPos({x, y}, true);
      if (index >= 0) {
        // Ctrl flips this row and leaves the others alone; a plain press selects just this one.
        // Neither calls Click, which waits for the button to come up.
        if (FMultiSelect && (message.WParam & MK_CONTROL)) {
          Item& item = FItemList[static_cast<std::size_t>(index)];
          item.Selected = !item.Selected;
          FItemIndex = index;
        } else {
          if (FMultiSelect)
            for (std::size_t i = 0; i < FItemList.size(); ++i) FItemList[i].Selected = static_cast<int>(i) == index;
          FItemIndex = index;
        }
        PeerChanged(PeerItemIndex);
        Invalidate();
      }
      // Passed on after the selection is updated, so mouse handlers already see the new row.
      TWinControl::WndProc(message);
      return;
    }
    case WM_LBUTTONUP: {
      bool clicked = FMouseClicked;
      // Cleared before Click, so a handler that causes another button-up message does not raise a
      // second click.
      FMouseClicked = false;
      if (clicked) Click();
      TWinControl::WndProc(message);
      return;
    }
    case WM_GETDLGCODE:
      // Claiming the arrows lets them move the selection instead of the focus. Tab, Enter and Esc
      // are not claimed, and claiming characters keeps typed ones from being tried as
      // accelerators.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case CN_MEASUREITEM: {
      TMeasureItemStruct& measure = *reinterpret_cast<TMeasureItemStruct*>(message.LParam);
      measure.ItemHeight = static_cast<UINT>(FItemHeight);
      if (FStyle == lbOwnerDrawVariable) {
        int height = FItemHeight;
        MeasureItem(static_cast<int>(measure.ItemID), height);
        measure.ItemHeight = static_cast<UINT>(height);
      }
      message.Result = 1;
      return;
    }
    case CN_DRAWITEM: {
      TDrawItemStruct& draw = *reinterpret_cast<TDrawItemStruct*>(message.LParam);
      TOwnerDrawState state = TOwnerDrawState::FromBits(draw.ItemState & 0xFFFF);
      // The device is borrowed for this one item, so both the normal and the exception path detach
      // it before leaving.
      FCanvas->SetDevice(draw.Device);
      FCanvas->Font().Assign(Font());
      FCanvas->Brush().SetColor(Color());
      FCanvas->Pen().SetColor(clBlack);
      int index = static_cast<int>(draw.ItemID);
      try {
        // The highlight colours go over the defaults before DrawItem runs, so a handler inherits
        // them for a selected row.
        if (index >= 0 && state.Contains(odSelected)) {
          FCanvas->Brush().SetColor(clHighlight);
          FCanvas->Font().SetColor(clHighlightText);
        }
        // An ItemID that converts to a negative number stands for no row; the background is still
        // filled.
        if (index >= 0) DrawItem(index, draw.RcItem, state);
        else FCanvas->FillRect(draw.RcItem);
        // Drawn last so that the item's own painting does not cover it.
        if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) FCanvas->DrawFocusRect(draw.RcItem);
      } catch (...) {
        FCanvas->SetDevice(nullptr);
        throw;
      }
      FCanvas->SetDevice(nullptr);
      message.Result = 1;
      return;
    }
    case LB_GETCOUNT:
      message.Result = static_cast<LRESULT>(FItemList.size());
      return;
    case LB_GETCURSEL:
      message.Result = FItemIndex;
      return;
    case LB_SETCURSEL:
      // The signed step lets a WParam of -1 arrive as -1 and clear the current row.
      SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(message.WParam)));
      message.Result = FItemIndex;
      return;
    case LB_GETTOPINDEX:
      message.Result = FTopIndex;
      return;
    case LB_SETTOPINDEX:
      SetTopIndex(static_cast<int>(message.WParam));
      return;
    case LB_GETITEMHEIGHT:
      message.Result = ItemHeightOf(static_cast<int>(message.WParam));
      return;
    case LB_SETITEMHEIGHT: {
      int index = static_cast<int>(message.WParam);
      int height = static_cast<int>(message.LParam & 0xFFFF);
      // Only the variable style has a height per row; in the others the index is ignored and the
      // height applies to the whole list, with 0 ignored by SetItemHeight.
      if (FStyle == lbOwnerDrawVariable) {
        if (index < 0 || index >= static_cast<int>(FItemList.size())) {
          message.Result = LB_ERR;
          return;
        }
        FItemList[static_cast<std::size_t>(index)].Height = height;
        PeerChanged(PeerItemHeight);
        Invalidate();
      } else {
        SetItemHeight(height);
      }
      return;
    }
    case LB_GETITEMRECT: {
      int index = static_cast<int>(message.WParam);
      // ItemRect does not check its index, so it is done here before the caller's rectangle is
      // written.
      if (index < 0 || index >= static_cast<int>(FItemList.size())) {
        message.Result = LB_ERR;
        return;
      }
      *reinterpret_cast<TRect*>(message.LParam) = ItemRect(index);
      message.Result = 1;
      return;
    }
    case LB_ITEMFROMPOINT: {
      int x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(message.LParam)));
      int y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(message.LParam)));
      int index = ItemAtPos({x, y}, true);
      // A point on no row gives the row count in the low word and 1 in the high word: 0x00010005
      // for five rows.
      message.Result = index < 0 ? MAKELPARAM(static_cast<WORD>(FItemList.size()), 1) : index;
      return;
    }
    default:
      TWinControl::WndProc(message);
  }
}

}  // namespace ui
