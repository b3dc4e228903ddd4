// TNewStaticText: a label that is a window of the "STATIC" class rather than
// text painted on its parent, so it has a handle, a tab order and a place in
// the z-order like the controls around it. It sizes itself to its caption,
// can word-wrap, and its accelerator moves the focus to FocusControl. Every
// label of the wizard and the setup dialogs is one.
#pragma once

#include "ui/Control.h"

namespace controls {

class TNewStaticText : public ui::TWinControl {
  UI_CLASS(TNewStaticText)
 public:
  // 65 x 17 pixels, AutoSize and ShowAccelChar on, no tab stop.
  TNewStaticText();

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  // Cleared when that control is destroyed.
  ui::TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(ui::TWinControl* control);
  // Changing either re-creates the window and re-fits the size.
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool show);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool wordWrap);

  // The DT_ flags the caption is measured and drawn with: DT_EXPANDTABS and
  // DT_NOCLIP, DT_WORDBREAK with WordWrap, DT_NOPREFIX without ShowAccelChar.
  ui::UINT GetDrawTextFlags() const;
  // Fits the size to the caption (nothing while loading or with AutoSize off).
  void AdjustBounds();

  void PaintWindow(ui::PaintDevice& device) override;
  void WndProc(ui::TMessage& message) override;

 protected:
  void CreateParams(ui::TCreateParams& params) override;
  void TextChanged() override;
  void FontChanged() override;
  void Loaded() override;
  void Notification(ui::TComponent& component, ui::TOperation operation) override;

 private:
  bool FAutoSize = true;
  ui::TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
  bool FWordWrap = false;
};

}  // namespace controls
