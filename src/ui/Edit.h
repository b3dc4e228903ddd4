// TEdit and TMemo, the "EDIT" window class: the text lives in the model, with
// the caret and selection; typing goes through KeyPress (which may change or
// drop the character) and honours MaxLength and ReadOnly. As in the
// framework the Parts are written against, OnChange fires for every change
// of the text, by the user or by code.
#pragma once

#include <memory>

#include "ui/Control.h"
#include "ui/Forms.h"
#include "ui/Strings.h"

namespace ui {

class TCustomEdit : public TWinControl {
  UI_CLASS(TCustomEdit)
 public:
  TCustomEdit();

  // 0: no limit. Text set by code is not cut; typing stops at the limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int maxLength);
  // Shown instead of every character; 0 shows the text.
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char passwordChar);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool readOnly);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  bool Modified() const { return FModified; }
  void SetModified(bool modified) { FModified = modified; }

  int SelStart() const { return FSelStart; }
  void SetSelStart(int start);
  int SelLength() const { return FSelLength; }
  void SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection (the caret ends after it).
  void SetSelText(const std::string& text);
  void SelectAll();
  void Clear() { SetText(""); }

  // The text as the user changed it in a native widget: stored, Modified
  // set, OnChange fired; the peer is not told back, unless OnChange changed
  // it again.
  void SetTextByUser(const std::string& text);

  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  TRect NonClientInsets() const override;
  virtual void Change();
  void TextChanged() override;
  void DoEnter() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  // Inserts typed text at the caret, within MaxLength.
  void InsertTyped(const std::string& text);

 private:
  int FMaxLength = 0;
  char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FModified = false;
  int FSelStart = 0;
  int FSelLength = 0;
};

class TEdit : public TCustomEdit {
  UI_CLASS(TEdit)
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo : public TCustomEdit {
  UI_CLASS(TCustomMemo)
 public:
  TCustomMemo();
  ~TCustomMemo() override;

  // The text as lines (split at CR LF; setting a line rewrites the text).
  TStrings& Lines() { return *FLines; }
  void SetLines(const TStrings& lines) { FLines->Assign(lines); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wordWrap);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool want) { FWantReturns = want; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool want) { FWantTabs = want; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(char& key) override;

 private:
  std::unique_ptr<TStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomMemo {
  UI_CLASS(TMemo)
};

}  // namespace ui
