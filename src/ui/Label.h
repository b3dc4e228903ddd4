// TLabel: text painted on the parent (no window of its own), sized to its
// caption when AutoSize is on, with an accelerator that moves the focus to
// FocusControl.
#pragma once

#include "ui/Control.h"

namespace ui {

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
  UI_CLASS(TCustomLabel)
 public:
  TCustomLabel();

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wordWrap);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout layout);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool show);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool transparent);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  void WndProc(TMessage& message) override;

 protected:
  // Fits the size to the caption (AutoSize on, not while loading).
  virtual void AdjustBounds();
  // DT_ flags the caption is measured and drawn with.
  UINT DrawTextFlags() const;
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  void Loaded() override;
  void Notification(TComponent& component, TOperation operation) override;

 private:
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  UI_CLASS(TLabel)
};

}  // namespace ui
