// TListBox, the "LISTBOX" window class: items with objects, one or many
// selected, standard or owner-drawn with a fixed or a per-item height. An
// owner-drawn variable list measures an item (CN_MEASUREITEM, OnMeasureItem)
// when it is added while the window exists, and every item when the window
// is made; items are drawn through CN_DRAWITEM (OnDrawItem) on the canvas.
#pragma once

#include <memory>
#include <vector>

#include "ui/Forms.h"
#include "ui/OwnerDraw.h"
#include "ui/Strings.h"

namespace ui {

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox : public TWinControl {
  UI_CLASS(TCustomListBox)
 public:
  TCustomListBox();
  ~TCustomListBox() override;

  TStrings& Items() { return *FItems; }
  void SetItems(const TStrings& items) { FItems->Assign(items); }
  void Clear() { FItems->Clear(); }
  // -1: none. Setting it by code fires no event. A click selects the item
  // under the mouse when the button goes down and fires OnClick when it comes up.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle style);
  // Standard lists: the font's line height; owner-drawn: the value set [16].
  int ItemHeight() const;
  void SetItemHeight(int height);
  // Height of one item (per item in an owner-drawn variable list).
  int ItemHeightOf(int index) const;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool multiSelect);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool extendedSelect) { FExtendedSelect = extendedSelect; }
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int index);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool integral) { FIntegralHeight = integral; }
  int Columns() const { return FColumns; }
  void SetColumns(int columns) { FColumns = columns; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TCanvas& Canvas() { return *FCanvas; }

  // Rectangle of an item in client coordinates (scrolled by TopIndex).
  TRect ItemRect(int index) const;
  // The item at point; -1 when none (or, unless existing, the nearest one).
  int ItemAtPos(TPoint point, bool existing) const;
  // The state an item is drawn with now (selection, focus, enabled).
  TOwnerDrawState ItemDrawState(int index) const;
  // Draws item index within rect on device through CN_DRAWITEM.
  void PaintItem(PaintDevice& device, int index, const TRect& rect, TOwnerDrawState state);

  // The user chose an item (click, arrow keys): selection, then OnClick.
  void SelectByUser(int index);
  // A user's Ctrl+click in a multi-select list: toggles the item, then OnClick.
  void ToggleByUser(int index);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  TRect NonClientInsets() const override;
  void CreateWnd() override;
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  friend class TListBoxStrings;
  struct Item {
    std::string String;
    TObject* Object = nullptr;
    int Height = 0;
    bool Selected = false;
  };
  int InsertItem(int index, const std::string& value, TObject* object, bool sortedPlace);
  void DeleteItem(int index);
  void ClearItems();
  void MeasureOne(int index);
  void CheckItem(int index) const;
  void ItemsChanged();
  // The top index nearest to TopIndex at which item index is wholly in
  // view (at the top when it is taller than the client area).
  int TopIndexShowing(int index) const;

  std::vector<Item> FItemList;
  std::unique_ptr<TStrings> FItems;
  std::unique_ptr<TCanvas> FCanvas;
  int FItemIndex = -1;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  bool FSorted = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  int FTopIndex = 0;
  bool FIntegralHeight = false;
  int FColumns = 0;
  TBorderStyle FBorderStyle = bsSingle;
};

class TListBox : public TCustomListBox {
  UI_CLASS(TListBox)
};

}  // namespace ui
