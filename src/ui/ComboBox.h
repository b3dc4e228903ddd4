// TComboBox, the "COMBOBOX" window class: an edit with a drop-down list
// (csDropDown), a list only (csDropDownList, and the owner-drawn styles), or
// both shown (csSimple). A user's choice sets the item and the text and fires
// OnClick and OnChange; setting ItemIndex by code fires nothing.
#pragma once

#include <memory>
#include <vector>

#include "ui/Forms.h"
#include "ui/OwnerDraw.h"
#include "ui/Strings.h"

namespace ui {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
  UI_CLASS(TCustomComboBox)
 public:
  TCustomComboBox();
  ~TCustomComboBox() override;

  TStrings& Items() { return *FItems; }
  void SetItems(const TStrings& items) { FItems->Assign(items); }
  void Clear();
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle style);
  // The list shows items only; the text is the chosen item's.
  bool IsListOnly() const { return FStyle != csDropDown && FStyle != csSimple; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int count) { FDropDownCount = count; }
  int ItemHeight() const;
  void SetItemHeight(int height);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int maxLength);
  bool DroppedDown() const { return FDroppedDown; }
  // Opening fires OnDropDown.
  void SetDroppedDown(bool dropped);
  TCanvas& Canvas() { return *FCanvas; }

  TOwnerDrawState ItemDrawState(int index) const;
  void PaintItem(PaintDevice& device, int index, const TRect& rect, TOwnerDrawState state);

  // The user chose an item from the list: ItemIndex and Text, then OnClick
  // and OnChange; the list closes.
  void SelectByUser(int index);
  // The user typed in the edit part (csDropDown, csSimple): Text, then OnChange.
  void SetTextByUser(const std::string& text);

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change();
  virtual void DropDown();
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  friend class TComboBoxStrings;
  struct Item {
    std::string String;
    TObject* Object = nullptr;
  };
  int InsertItem(int index, const std::string& value, TObject* object, bool sortedPlace);
  void DeleteItem(int index);
  void ClearItems();

  std::vector<Item> FItemList;
  std::unique_ptr<TStrings> FItems;
  std::unique_ptr<TCanvas> FCanvas;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  bool FSorted = false;
  int FDropDownCount = 8;
  int FItemHeight = 16;
  int FMaxLength = 0;
  bool FDroppedDown = false;
};

class TComboBox : public TCustomComboBox {
  UI_CLASS(TComboBox)
};

}  // namespace ui
