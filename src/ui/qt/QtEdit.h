// The "EDIT" peers: TEdit as a QLineEdit, TMemo as a QPlainTextEdit. The
// text, caret and selection are the model's: typing goes to the model
// (KeyPress, MaxLength, ReadOnly), which tells the widget what it now
// shows; a password edit shows the model's own password character. What Qt
// does better, it does natively and reports back: placing the caret and
// selecting with the mouse, moving between a memo's lines and pages,
// scrolling. The clipboard keys act through the model.
#pragma once

#include "ui/Edit.h"
#include "ui/qt/QtControlPeer.h"

namespace ui {

class QtEditPeer : public QtWinControlPeer {
 public:
  explicit QtEditPeer(TCustomEdit& edit);

  bool KeyEvent(QKeyEvent& event) override;

 protected:
  void Apply(unsigned what) override;
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

 private:
  TCustomEdit& Edit() const { return static_cast<TCustomEdit&>(Control()); }
  void ApplySelection();
  void SelectionChangedByUser();
};

class QtMemoPeer : public QtWinControlPeer {
 public:
  explicit QtMemoPeer(TCustomMemo& memo);

  bool KeyEvent(QKeyEvent& event) override;

 protected:
  void Apply(unsigned what) override;
  bool KeyIsNative(const QKeyEvent& event) const override;
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

 private:
  TCustomMemo& Memo() const { return static_cast<TCustomMemo&>(Control()); }
  void ApplySelection();
  void ApplyScrollBars();
  void SelectionChangedByUser();
};

// Positions in the model's ANSI text (bytes; a memo's CR LF is two) and in
// the QString a widget shows (characters; a memo's line break is one).
int QtTextPosition(const std::string& ansi, int bytePosition, bool lineBreaksAreOne);
int AnsiTextPosition(const std::string& ansi, int qtPosition, bool lineBreaksAreOne);

}  // namespace ui
