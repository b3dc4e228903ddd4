// TCustomComboBox: items, the chosen item and the edit text, owner drawing.
#include "ui/ComboBox.h"

#include <algorithm>

#include "ui/VirtualKeys.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/FontEngine.h"

namespace ui {

// The list that Items gives out. It stores nothing itself: each call reads or changes the combo
// box's FItemList, and insertions and deletions go through the combo box so that FItemIndex and
// the peer keep up. It holds a plain reference, so it must not outlive its combo box.
class TComboBoxStrings : public TStrings {
 public:
  explicit TComboBoxStrings(TCustomComboBox& combo) : Combo(combo) {}

  int Count() const override { return static_cast<int>(Combo.FItemList.size()); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return Combo.FItemList[static_cast<std::size_t>(index)].String;
  }
  void SetStrings(int index, const std::string& value) override {
    CheckIndex(index, Count());
    Combo.FItemList[static_cast<std::size_t>(index)].String = value;
    // The edit text repeats the chosen item, so it has to follow a change of that item's string.
    if (index == Combo.FItemIndex) Combo.SetText(value);
    Combo.PeerChanged(PeerItems);
  }
  TObject* Objects(int index) const override {
    CheckIndex(index, Count());
    return Combo.FItemList[static_cast<std::size_t>(index)].Object;
  }
  void SetObjects(int index, TObject* object) override {
    CheckIndex(index, Count());
    Combo.FItemList[static_cast<std::size_t>(index)].Object = object;
  }
  // The requested place is the end, but a sorted combo box picks its own, so callers should use
  // the returned index.
  int Add(const std::string& value) override { return Combo.InsertItem(Count(), value, nullptr, true); }
  void Insert(int index, const std::string& value) override {
    // One more than Count() is allowed, since inserting at Count() appends.
    CheckIndex(index, Count() + 1);
    Combo.InsertItem(index, value, nullptr, false);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    Combo.DeleteItem(index);
  }
  void Clear() override { Combo.ClearItems(); }

 private:
  TCustomComboBox& Combo;
};

// The string list receives *this before construction is finished, which works because it just
// stores the reference.
TCustomComboBox::TCustomComboBox()
    : FItems(std::make_unique<TComboBoxStrings>(*this)), FCanvas(std::make_unique<TCanvas>()) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  FFocusOnClick = true;
}

TCustomComboBox::~TCustomComboBox() = default;

// Returns the index the item really got. index must lie in 0..Count; sortedPlace lets a sorted
// list override it.
int TCustomComboBox::InsertItem(int index, const std::string& value, TObject* object, bool sortedPlace) {
  if (sortedPlace && FSorted) {
    // The binary search needs the list in CompareText order. upper_bound puts an equal string
    // after those already there: adding "b" to "a", "b", "c" gives index 2.
    auto it = std::upper_bound(FItemList.begin(), FItemList.end(), value,
                               [](const std::string& v, const Item& item) { return CompareText(v, item.String) < 0; });
    index = static_cast<int>(it - FItemList.begin());
  }
  FItemList.insert(FItemList.begin() + index, Item{value, object});
  // Keeps the same item chosen: with item 1 chosen, an insertion at 0 or 1 moves the choice to 2.
  // A value of -1 is below every index and stays.
  if (FItemIndex >= index) ++FItemIndex;
  PeerChanged(PeerItems);
  return index;
}

void TCustomComboBox::DeleteItem(int index) {
  FItemList.erase(FItemList.begin() + index);
  if (FItemIndex == index) {
    FItemIndex = -1;
    // In a list-only style the text can only be that of an item, so it goes with it. An editable
    // combo box keeps its text.
    if (IsListOnly()) SetText("");
  } else if (FItemIndex > index) {
    --FItemIndex;
  }
  PeerChanged(PeerItems);
}

void TCustomComboBox::ClearItems() {
  FItemList.clear();
  FItemIndex = -1;
  SetText("");
  PeerChanged(PeerItems);
}

void TCustomComboBox::Clear() { ClearItems(); }

void TCustomComboBox::SetItemIndex(int index) {
  // An index out of range means no choice instead of an error.
  if (index < -1 || index >= static_cast<int>(FItemList.size())) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  // Sets the text as well, but fires neither OnClick nor OnChange; those belong to SelectByUser.
  SetText(index >= 0 ? FItemList[static_cast<std::size_t>(index)].String : std::string());
  PeerChanged(PeerItemIndex);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  // The style is part of the window's creation flags, set in CreateParams, so the window has to be
  // made anew.
  RecreateWnd();
  PeerChanged(PeerStyle);
}

void TCustomComboBox::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  FSorted = sorted;
  if (!sorted) return;
  std::string chosen = FItemIndex >= 0 ? FItemList[static_cast<std::size_t>(FItemIndex)].String : std::string();
  std::stable_sort(FItemList.begin(), FItemList.end(),
                   [](const Item& a, const Item& b) { return CompareText(a.String, b.String) < 0; });
  FItemIndex = -1;
  PeerChanged(PeerItems);
}

int TCustomComboBox::ItemHeight() const {
  // Only the owner-drawn styles use the set height; otherwise it follows the font.
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) return FItemHeight;
  return CurrentFontEngine().Metrics(Font()).Height;
}

void TCustomComboBox::SetItemHeight(int height) {
  if (height <= 0 || height == FItemHeight) return;
  FItemHeight = height;
  PeerChanged(PeerItemHeight);
}

void TCustomComboBox::SetMaxLength(int maxLength) {
  // 0 means no limit, and negative values become 0. Text already present is not shortened.
  FMaxLength = std::max(0, maxLength);
  PeerChanged(PeerMaxLength);
}

void TCustomComboBox::SetDroppedDown(bool dropped) {
  if (dropped == FDroppedDown) return;
  // OnDropDown runs before the list counts as open, so a handler can still fill the items.
  if (dropped) DropDown();
  FDroppedDown = dropped;
  PeerChanged(PeerDropDown);
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// index is -1 for an edit part with no item chosen. That equals FItemIndex then, so it can be
// focused but not selected.
TOwnerDrawState TCustomComboBox::ItemDrawState(int index) const {
  TOwnerDrawState state;
  if (index >= 0 && index == FItemIndex) state.Include(odSelected);
  if (index == FItemIndex && Focused()) state.Include(odFocused);
  if (!Enabled()) state.Include(odDisabled);
  if (UIState() & UISF_HIDEFOCUS) state.Include(odNoFocusRect);
  return state;
}

// Sends the same message the window would get, so drawing by a peer takes the one path through
// WndProc. draw lives on the stack and is valid during the call only. An index of -1 becomes the
// largest UINT and is turned back into -1 there.
void TCustomComboBox::PaintItem(PaintDevice& device, int index, const TRect& rect, TOwnerDrawState state) {
  TDrawItemStruct draw{ODT_COMBOBOX, static_cast<UINT>(index), state.ToBits(), HandleAllocated() ? Handle() : 0,
                       &device, rect};
  Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

// Called from CN_DRAWITEM with the canvas attached and its colours set. A handler replaces the
// default drawing entirely.
void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  FCanvas->FillRect(rect);
  if (index >= 0 && index < static_cast<int>(FItemList.size()))
    FCanvas->TextOut(rect.Left + 2, rect.Top, FItemList[static_cast<std::size_t>(index)].String);
}

void TCustomComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// The list closes before the events, so handlers see the new item and a closed list. They fire
// even if the item was already chosen.
void TCustomComboBox::SelectByUser(int index) {
  if (index < 0 || index >= static_cast<int>(FItemList.size())) return;
  SetItemIndex(index);
  SetDroppedDown(false);
  Click();
  Change();
}

// Typed text also decides the chosen item: the one whose string matches exactly, case included, or
// -1. Of several equal strings the last is taken.
void TCustomComboBox::SetTextByUser(const std::string& text) {
  if (IsListOnly()) return;
  std::string value = text;
  if (FMaxLength > 0 && static_cast<int>(value.size()) > FMaxLength) value.resize(static_cast<std::size_t>(FMaxLength));
  int index = -1;
  for (std::size_t i = 0; i < FItemList.size(); ++i)
    if (FItemList[i].String == value) index = static_cast<int>(i);
  // The peer hears of the text with the item it names already chosen.
  bool indexChanged = index != FItemIndex;
  // Set directly, because SetItemIndex would replace the typed text with the item's string, or
  // with nothing for -1.
  FItemIndex = index;
  SetText(value);
  if (indexChanged) PeerChanged(PeerItemIndex);
  Change();
}

void TCustomComboBox::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  int count = static_cast<int>(FItemList.size());
  // The inherited KeyDown may have set key to 0, which means it is already handled.
  if (key == 0) return;
  if ((key == VK_DOWN && shift.Contains(ssAlt)) || key == VK_F4) {
    SetDroppedDown(!FDroppedDown);
    return;
  }
  if (count == 0) return;
  // The arrows stop at the ends. With nothing chosen, Up and Down both go to item 0. Home and End
  // belong to the edit text in the editable styles.
  int next = FItemIndex;
  switch (key) {
    case VK_UP: next = FItemIndex <= 0 ? 0 : FItemIndex - 1; break;
    case VK_DOWN: next = FItemIndex < 0 ? 0 : std::min(count - 1, FItemIndex + 1); break;
    case VK_HOME: if (IsListOnly()) next = 0; break;
    case VK_END: if (IsListOnly()) next = count - 1; break;
    case VK_RETURN:
    case VK_ESCAPE: SetDroppedDown(false); return;
    default: return;
  }
  if (next != FItemIndex) SelectByUser(next);
}

void TCustomComboBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == 0) return;
  unsigned char c = static_cast<unsigned char>(key);
  if (IsListOnly()) {
    // A letter chooses the next item that starts with it.
    int count = static_cast<int>(FItemList.size());
    // Starts after the chosen item and wraps around: with 3 items and item 1 chosen it tries 2, 0,
    // 1. With -1 it begins at 0. Space and control characters end the loop at once.
    for (int step = 1; step <= count && c > ' '; ++step) {
      int i = (FItemIndex + step + count) % count;
      const std::string& item = FItemList[static_cast<std::size_t>(i)].String;
      if (!item.empty() && CompareText(item.substr(0, 1), std::string(1, key)) == 0) {
        SelectByUser(i);
        return;
      }
    }
    return;
  }
  if (key == '\b') {
    if (!Text().empty()) SetTextByUser(Text().substr(0, Text().size() - 1));
  } else if (c >= ' ') {
    // At the maximum length the key is dropped here, so OnChange does not fire for an unchanged
    // text.
    if (FMaxLength == 0 || static_cast<int>(Text().size()) < FMaxLength) SetTextByUser(Text() + key);
  }
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "COMBOBOX";
  params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
  switch (FStyle) {
    case csDropDown: params.Style |= CBS_DROPDOWN; break;
    case csSimple: params.Style |= CBS_SIMPLE; break;
    case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    // Owner-drawn combo boxes are list-only windows; CBS_HASSTRINGS makes the window keep the
    // strings although it does not draw them.
    case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; break;
    case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS; break;
  }
  if (FSorted) params.Style |= CBS_SORT;
}

void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
    TMeasureItemStruct measure{ODT_COMBOBOX, 0, static_cast<UINT>(FItemHeight)};
    // Sends one measure request for item 0 after the window exists; in the variable style this
    // reaches OnMeasureItem.
    Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  }
}

void TCustomComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // While the list is open the control asks for all keys, so that Enter and Esc close the list
      // instead of pressing the form's default or cancel button.
      message.Result = DLGC_WANTARROWS | (IsListOnly() ? 0 : DLGC_WANTCHARS) | (FDroppedDown ? DLGC_WANTALLKEYS : 0);
      return;
    case CN_MEASUREITEM: {
      TMeasureItemStruct& measure = *reinterpret_cast<TMeasureItemStruct*>(message.LParam);
      measure.ItemHeight = static_cast<UINT>(FItemHeight);
      if (FStyle == csOwnerDrawVariable) {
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
      // The canvas borrows the device for this message alone, and both ways out below detach it
      // again. Font and brush are reset each time, so the colours of a selected item do not carry
      // over to the next.
      FCanvas->SetDevice(draw.Device);
      FCanvas->Font().Assign(Font());
      FCanvas->Brush().SetColor(Color());
      int index = static_cast<int>(draw.ItemID);
      try {
        // Must come after the normal colours, which it overrides, and before DrawItem, so that a
        // handler finds the highlight colours in place.
        if (state.Contains(odSelected)) {
          FCanvas->Brush().SetColor(clHighlight);
          FCanvas->Font().SetColor(clHighlightText);
        }
        DrawItem(index, draw.RcItem, state);
        if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) FCanvas->DrawFocusRect(draw.RcItem);
      } catch (...) {
        FCanvas->SetDevice(nullptr);
        throw;
      }
      FCanvas->SetDevice(nullptr);
      message.Result = 1;
      return;
    }
    case CB_GETCOUNT:
      message.Result = static_cast<LRESULT>(FItemList.size());
      return;
    case CB_GETCURSEL:
      message.Result = FItemIndex;
      return;
    case CB_SETCURSEL:
      // The detour over intptr_t keeps the sign, so a WParam of -1 clears the choice. An index out
      // of range does the same, and the result is then -1, the value of CB_ERR.
      SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(message.WParam)));
      message.Result = FItemIndex;
      return;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(message.WParam != 0);
      message.Result = 1;
      return;
    case CB_GETDROPPEDSTATE:
      message.Result = FDroppedDown ? 1 : 0;
      return;
    default:
      TWinControl::WndProc(message);
  }
}

}  // namespace ui
