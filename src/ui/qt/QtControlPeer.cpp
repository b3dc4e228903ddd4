// The shared half of every Qt peer: the widget's life, the common state and
// the input that goes to the model.
#include "ui/qt/QtControlPeer.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "ui/Forms.h"
#include "ui/Input.h"
#include "ui/graphics/Color.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtFontEngine.h"
#include "ui/qt/QtText.h"

namespace ui {

// Passes the input of the peer's widgets to the peer. Owned by the peer, so
// it stops with it; the connections of the peer are made in it as well.
class QtWinControlPeer::InputFilter : public QObject {
 public:
  explicit InputFilter(QtWinControlPeer& peer) : Peer(peer) {}

  // True keeps the event from Qt's own handling, false lets it go on. The watched object may be an
  // inner part of the widget, so mouse and tooltip events pass it along for the conversion of
  // their coordinates.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return Peer.KeyEvent(*static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Peer.MouseEvent(*static_cast<QMouseEvent*>(event), *static_cast<QWidget*>(watched));
      case QEvent::InputMethod:
        return Peer.InputMethodEvent(*static_cast<QInputMethodEvent*>(event));
      case QEvent::ToolTip: {
        auto& help = *static_cast<QHelpEvent*>(event);
        return Peer.HintEvent(help.pos(), help.globalPos(), *static_cast<QWidget*>(watched));
      }
      default:
        return false;
    }
  }

 private:
  QtWinControlPeer& Peer;
};

namespace {

// The character a key makes on Windows when Qt reports none with it
// (TranslateMessage makes WM_CHAR of these).
char ControlCharacterOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Backspace: return '\b';
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return '\t';
    case Qt::Key_Escape: return '\x1B';
    default: return 0;
  }
}

// Keys follow the model's focus, not the widget that Qt gave them to. Callers ask again for each
// key and character, because the one before may have moved the focus.
TWinControl& KeyTarget(TWinControl& fallback) {
  TWinControl* focused = FocusedControl();
  return focused ? *focused : fallback;
}

}  // namespace

QtWinControlPeer::QtWinControlPeer(TWinControl& control, QWidget* widget)
    : FControl(control), FWidget(widget), FFilter(std::make_unique<InputFilter>(*this)),
      FAlive(std::make_shared<bool>(true)) {
  widget->setFocusPolicy(Qt::NoFocus);
  widget->installEventFilter(FFilter.get());
}

QtWinControlPeer::~QtWinControlPeer() {
  *FAlive = false;
  // With the filter go the event filtering and the connections made in Context(), so hiding the
  // widget below sends nothing to a peer that is half destroyed. FAlive is cleared before that,
  // which makes a Deliver still on the stack return false.
  FFilter.reset();
  if (QWidget* widget = FWidget.data()) {
    widget->hide();
    widget->deleteLater();
  }
}

QObject& QtWinControlPeer::Context() const { return *FFilter; }

void QtWinControlPeer::WatchInput(QWidget& part) { part.installEventFilter(FFilter.get()); }

void QtWinControlPeer::Initialize() {
  // Pushes each kind of state in numeric order except four. Visibility waits until the rest is in
  // place, so the widget first appears with its bounds, font and colour set; focus follows only if
  // the control has it, and activation and modality are not pushed here.
  for (unsigned what = PeerBounds; what <= PeerUIState; ++what) {
    if (what == PeerVisible || what == PeerFocus || what == PeerActivate || what == PeerModal) continue;
    Changed(what);
  }
  Changed(PeerVisible);
  if (FControl.Focused()) Changed(PeerFocus);
}

// Runs Apply inside a FromModelScope, so signals that the write sets off are not taken for user
// input. Does nothing once Qt has deleted the widget.
void QtWinControlPeer::Changed(unsigned what) {
  if (!Widget()) return;
  FromModelScope scope(*this);
  Apply(what);
}

void QtWinControlPeer::Apply(unsigned what) {
  QWidget& widget = *Widget();
  switch (what) {
    case PeerBounds:
      ApplyBounds();
      break;
    case PeerVisible:
      widget.setVisible(FControl.WindowVisible());
      break;
    case PeerEnabled:
      widget.setEnabled(FControl.WindowEnabled());
      break;
    case PeerFont:
      ApplyFont();
      break;
    case PeerColor:
      ApplyColor();
      break;
    case PeerFocus:
      if (FControl.Focused() && !widget.hasFocus()) widget.setFocus(Qt::OtherFocusReason);
      break;
    case PeerZOrder:
      // Raising the siblings one after another in the parent's order leaves the last on top: with
      // controls 0, 1 and 2, widget 2 ends above 1 and 1 above 0. Siblings without a Qt widget are
      // skipped.
      if (TWinControl* parent = FControl.Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
          if (auto* sibling = dynamic_cast<TWinControl*>(&parent->Controls(i))) {
            // While the peer is being made the control does not know it yet.
            QWidget* siblingWidget = sibling == &FControl ? &widget : QtWidgetOf(*sibling);
            if (siblingWidget) siblingWidget->raise();
          }
      break;
    default:
      break;
  }
}

void QtWinControlPeer::ApplyBounds() {
  Widget()->setGeometry(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
}

void QtWinControlPeer::ApplyFont() {
  QWidget& widget = *Widget();
  widget.setFont(QtFontEngine::ToQFont(FControl.Font()));
  QPalette palette = widget.palette();
  QColor text = QColorOf(FControl.Font().Color());
  // The disabled group keeps the system's gray text: a disabled control must look it.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, text);
  widget.setPalette(palette);
}

void QtWinControlPeer::ApplyColor() {
  QWidget& widget = *Widget();
  QPalette palette = widget.palette();
  palette.setColor(BackgroundRole(), QColorOf(FControl.Color()));
  widget.setPalette(palette);
  // A plain child QWidget does not fill its own background, so the Window role would show nothing
  // without this. Peers that use another role, such as Base, leave the filling to their widget.
  if (BackgroundRole() == QPalette::Window) widget.setAutoFillBackground(true);
}

bool QtWinControlPeer::InputMethodEvent(QInputMethodEvent& event) {
  // Only committed text is typed, one ANSI char at a time; text still being composed is not passed
  // on. When a character destroys the peer, the remaining ones are dropped, as FControl can no
  // longer be used.
  for (char character : AnsiFromQString(event.commitString()))
    if (!Deliver([&] { DeliverChar(KeyTarget(FControl), character); })) return true;
  return true;
}

bool QtWinControlPeer::HintEvent(QPoint at, QPoint globalAt, QWidget& part) {
  QPoint client = at + ClientOffset(part);
  TControl* target = FControl.ControlAtPos({client.x(), client.y()}, true);
  // Only a graphic child answers for itself; over a windowed child or no child at all, this
  // control's own hint is asked for.
  if (!target || dynamic_cast<TWinControl*>(target)) target = &FControl;
  TPoint point{client.x(), client.y()};
  // The hint wants a point in the target's own coordinates: client (30, 12) over a child at Left
  // 20, Top 10 becomes (10, 2).
  if (target != &FControl) point = {client.x() - target->Left(), client.y() - target->Top()};
  THintInfo info;
  bool show = false;
  CallModelFromQt([&] { show = target->GetHintInfo(point, info); });
  if (show && !info.HintStr.empty())
    QToolTip::showText(globalAt, QStringFromAnsi(info.HintStr), &part);
  else
    QToolTip::hideText();
  return true;
}

void QtWinControlPeer::Invalidate(const TRect& rect) {
  QWidget* widget = Widget();
  if (!widget) return;
  // An empty rectangle stands for the whole widget, border included.
  if (IsRectEmpty(rect)) {
    widget->update();
    return;
  }
  // The rectangle is in client coordinates while Qt counts from the widget's corner: with insets
  // of 2 on the left and top, a rectangle at client (0, 0) is updated at (2, 2).
  TRect insets = ClientInsets(FControl);
  widget->update(QRect(rect.Left + insets.Left, rect.Top + insets.Top, rect.Width(), rect.Height()));
}

void QtWinControlPeer::Update() {
  // Paints at once, where Invalidate only schedules a paint.
  if (QWidget* widget = Widget(); widget && widget->isVisible()) widget->repaint();
}

bool QtWinControlPeer::KeyIsNative(const QKeyEvent&) const { return false; }

bool QtWinControlPeer::KeyEvent(QKeyEvent& event) {
  // Worked out before anything is delivered, because the peer may be gone afterwards and the
  // result is still needed.
  bool native = KeyIsNative(event);
  WORD key = VirtualKeyOf(event);
  TShiftState shift = ShiftStateOf(event.modifiers());
  if (event.type() == QEvent::KeyRelease) {
    if (key != 0 && !Deliver([&] { DeliverKeyUp(KeyTarget(FControl), key, shift); })) return true;
    return !native;
  }
  bool dialogKey = false;
  // A key without a virtual key code sends no key-down but can still type its characters below.
  if (key != 0 && !Deliver([&] { dialogKey = DeliverKeyDown(KeyTarget(FControl), key, shift); })) return true;
  // A key the form took as a dialog key makes no character, as IsDialogMessage.
  if (dialogKey) return true;
  // The model has seen the key-down; the character is left to Qt, as sending it from here too
  // would enter it twice.
  if (native) return false;
  std::string typed = AnsiFromQString(event.text());
  // Steps in only when Qt reports no text with the key; Shift+Tab, which Qt calls Backtab, then
  // types a tab.
  if (typed.empty())
    if (char control = ControlCharacterOf(event.key())) typed = control;
  bool alt = shift.Contains(ssAlt);
  for (char character : typed)
    if (!Deliver([&] { DeliverChar(KeyTarget(FControl), character, alt); })) return true;
  return true;
}

QPoint QtWinControlPeer::ClientOffset(QWidget& part) const {
  // Adding the result to a point in part gives the client point. For a part at (3, 3) in the
  // widget and insets of 2, the offset is (1, 1), so the part's corner is client (1, 1).
  QWidget* widget = Widget();
  QPoint offset = widget && &part != widget ? part.mapTo(widget, QPoint(0, 0)) : QPoint(0, 0);
  // The widget covers the bounds; the client area starts inside the border.
  TRect insets = ClientInsets(FControl);
  return offset - QPoint(insets.Left, insets.Top);
}

bool QtWinControlPeer::MouseEvent(QMouseEvent& event, QWidget& part) {
  QPoint at = event.position().toPoint() + ClientOffset(part);
  TShiftState shift = ShiftStateOf(event.modifiers(), event.buttons());
  TMouseButton button = mbLeft;
  // A move has no button of its own and passes; a press or release of a button the model does not
  // know is left to Qt.
  if (event.type() != QEvent::MouseMove && !MouseButtonOf(event.button(), button)) return false;
  bool alive = true;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      alive = Deliver([&] { DeliverMouseDown(FControl, button, shift, at.x(), at.y()); });
      break;
    case QEvent::MouseButtonDblClick:
      // The model's double click brings its own button-up (Windows' order is
      // down, up, double click, up); Qt's release after it is not passed on.
      FSkipRelease = true;
      // FSkipRelease is set before this call, since the peer may no longer exist after it.
      alive = Deliver([&] { DeliverDoubleClick(FControl, button, shift, at.x(), at.y()); });
      break;
    case QEvent::MouseButtonRelease:
      if (FSkipRelease) {
        FSkipRelease = false;
        break;
      }
      alive = Deliver([&] { DeliverMouseUp(FControl, button, shift, at.x(), at.y()); });
      break;
    default:
      alive = Deliver([&] { DeliverMouseMove(FControl, shift, at.x(), at.y()); });
      break;
  }
  // A destroyed peer must not be asked MouseIsNative, so alive is tested first; the event then
  // counts as taken.
  return !alive || !MouseIsNative();
}

// Derives the border from the distance between the two client origins. With the parent's origin at
// x 100, the control's at 112 and Left 10, the left inset is 112 - 100 - 10 = 2; Width 80 and
// ClientWidth 76 leave 80 - 76 - 2 = 2 on the right.
TRect ClientInsets(const TWinControl& control) {
  if (!control.Parent()) return {};
  TPoint client = control.ClientOrigin();
  TPoint parentClient = control.Parent()->ClientOrigin();
  int left = client.X - parentClient.X - control.Left();
  int top = client.Y - parentClient.Y - control.Top();
  return {left, top, control.Width() - control.ClientWidth() - left, control.Height() - control.ClientHeight() - top};
}

QtWinControlPeer* QtPeerOf(const TWinControl& control) { return dynamic_cast<QtWinControlPeer*>(control.Peer()); }

QWidget* QtWidgetOf(const TWinControl& control) {
  QtWinControlPeer* peer = QtPeerOf(control);
  return peer ? peer->Widget() : nullptr;
}

QWidget* QtWidgetOfHandle(HWND handle) {
  TWinControl* control = FindControl(handle);
  return control ? QtWidgetOf(*control) : nullptr;
}

// Null for a control without a parent, whose widget becomes a top-level window, and also when the
// parent has no Qt widget.
QWidget* QtParentWidgetFor(const TWinControl& control) {
  return control.Parent() ? QtWidgetOf(*control.Parent()) : nullptr;
}

}  // namespace ui
