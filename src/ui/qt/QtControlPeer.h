// QtWinControlPeer: what every peer of the Qt widgetset shares. It owns the
// control's QWidget (a top-level window for forms, a child of the parent
// peer's widget otherwise), mirrors the common state (bounds, visibility,
// enablement, font, colour, focus, z-order) and sends the widget's input to
// the model through the same calls the headless driver makes: keys, typed
// characters and mouse buttons go to the model, which decides what they do;
// the widget shows the result when the model tells the peer. The focus is the
// model's too: widgets take none by Qt's rules and get it when the model moves
// it (a click focuses what the model's control focuses on click).
#pragma once

#include <memory>

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "ui/Control.h"
#include "ui/peer/ControlPeer.h"

class QKeyEvent;
class QMouseEvent;
class QHelpEvent;
class QInputMethodEvent;

namespace ui {

class QtWinControlPeer : public ControlPeer {
 public:
  // widget becomes the peer's: hidden and deleted (later, so that no Qt
  // handler on the stack loses it) when the peer goes.
  QtWinControlPeer(TWinControl& control, QWidget* widget);
  ~QtWinControlPeer() override;

  TWinControl& Control() const { return FControl; }
  // Null once Qt has deleted the widget (its parent went first).
  QWidget* Widget() const { return FWidget.data(); }

  // Pushes all of the model's state; the widgetset calls it once, right
  // after making the peer.
  void Initialize();

  void Changed(unsigned what) override;
  // Also shows the window text again where the widget shows it: as a
  // Windows control paints its current text, a caption changed by the model
  // shows with the repaint that follows every change of it.
  void Invalidate(const TRect& rect) override;
  void Update() override;

  // Qt input on the widget or a watched part of it; true when it was taken
  // for the model and Qt must not handle it too.
  virtual bool KeyEvent(QKeyEvent& event);
  virtual bool MouseEvent(QMouseEvent& event, QWidget& part);
  // Text composed by an input method: typed characters for the model.
  bool InputMethodEvent(QInputMethodEvent& event);
  // Qt asks for a tooltip: the hint of the control (or graphic child) under
  // the mouse, as the model's CM_HINTSHOW leaves it.
  bool HintEvent(QPoint at, QPoint globalAt, QWidget& part);

 protected:
  // Writes one kind of change into the widget; the base handles the state
  // every control has.
  virtual void Apply(unsigned what);
  // Keys Qt handles itself after the model has seen their key-down (the
  // clipboard shortcuts of edits); the peer reports the widget's new state.
  virtual bool KeyIsNative(const QKeyEvent& event) const;
  // Mouse input stays with Qt too, after the model's (a native button shows
  // itself pressed, a scroll bar scrolls).
  virtual bool MouseIsNative() const { return true; }
  // The palette role the control's Color fills.
  virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }
  // The control's client (0, 0) in part's coordinates.
  virtual QPoint ClientOffset(QWidget& part) const;
  // Watches another widget of the peer (the viewport of a scroll area, the
  // line edit of a combo box) for input.
  void WatchInput(QWidget& part);
  // The object Qt connections of the peer are made in: deleted with the
  // peer, so no signal reaches a peer that is gone.
  QObject& Context() const;
  // Runs a model call for input on this peer; false when the peer was
  // destroyed by it (the caller must return at once).
  template <class Action>
  bool Deliver(Action&& action);
  // False once the peer is destroyed: for code that goes on after input.
  std::shared_ptr<const bool> AliveToken() const { return FAlive; }

  void ApplyBounds();
  void ApplyFont();
  void ApplyColor();
  bool FromModel() const { return FFromModel > 0; }

  // Scopes a write of the model's state into the widget: Qt's signals then
  // report no user input.
  class FromModelScope {
   public:
    explicit FromModelScope(QtWinControlPeer& peer) : Peer(peer) { ++Peer.FFromModel; }
    ~FromModelScope() { --Peer.FFromModel; }
    FromModelScope(const FromModelScope&) = delete;
    FromModelScope& operator=(const FromModelScope&) = delete;

   private:
    QtWinControlPeer& Peer;
  };

 private:
  class InputFilter;
  TWinControl& FControl;
  QPointer<QWidget> FWidget;
  std::unique_ptr<InputFilter> FFilter;
  std::shared_ptr<bool> FAlive;
  int FFromModel = 0;
  bool FSkipRelease = false;
};

// The Qt peer of a windowed control; null when it has none.
QtWinControlPeer* QtPeerOf(const TWinControl& control);
// The control's widget; null when it has no Qt peer.
QWidget* QtWidgetOf(const TWinControl& control);
QWidget* QtWidgetOfHandle(HWND handle);
// The control's non-client border by side (its bounds less its client area);
// forms report none, their window frame is Qt's.
TRect ClientInsets(const TWinControl& control);
// The widget a child control's widget goes into: its parent's.
QWidget* QtParentWidgetFor(const TWinControl& control);

}  // namespace ui

#include "ui/qt/QtInput.h"

namespace ui {

template <class Action>
bool QtWinControlPeer::Deliver(Action&& action) {
  std::shared_ptr<bool> alive = FAlive;
  DeliverFromQt(std::forward<Action>(action));
  return *alive;
}

}  // namespace ui
