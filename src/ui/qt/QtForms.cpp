// Forms as top-level windows.
#include "ui/qt/QtForms.h"

#include <algorithm>
#include <deque>

#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>

#include "ui/Application.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// The windows the model asked the window system to activate, oldest first,
// whose activation it has not reported yet. The window system reports each
// one later, in order: a report of one of them answers the model, and is not
// the user's; taken for the user's, two quick requests would undo each other
// for ever.
std::deque<QPointer<QWidget>> RequestedActivations;

void RequestActivation(QWidget& widget) {
  // A request for the window active already, or asked for last, gets no report of its own.
  const bool answered =
      RequestedActivations.empty() ? widget.isActiveWindow() : RequestedActivations.back() == &widget;
  if (!answered) RequestedActivations.push_back(&widget);
  widget.raise();
  widget.activateWindow();
}

// Whether the window system's report that widget is active is news from the user.
bool ActivationIsTheUsers(QWidget& widget) {
  const auto answer = std::find(RequestedActivations.begin(), RequestedActivations.end(), &widget);
  if (answer == RequestedActivations.end()) {
    RequestedActivations.clear();
    return true;
  }
  RequestedActivations.erase(RequestedActivations.begin(), answer + 1);
  return false;
}

// The top-level window of a form: its client area painted by the model, the
// window system's requests passed to the peer while it lives.
class QtFormWidget : public QtPaintedWidget {
 public:
  QtFormWidget(TCustomForm& form, QWidget* owner) : QtPaintedWidget(form, owner, Qt::Window) {}
  void SetPeer(QtFormPeer* peer) { Peer = peer; }
  QtFormPeer* FormPeer() const { return Peer; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The model decides; it hides or frees the form itself.
    event->ignore();
    if (Peer) Peer->CloseRequested();
  }
  // What the window is now, not what the event says: a late event of the
  // window system may follow a newer change.
  void moveEvent(QMoveEvent* event) override {
    QtPaintedWidget::moveEvent(event);
    if (Peer) Peer->MovedByUser(frameGeometry().topLeft());
  }
  void resizeEvent(QResizeEvent* event) override {
    QtPaintedWidget::resizeEvent(event);
    if (Peer) Peer->ResizedByUser(size());
  }
  void changeEvent(QEvent* event) override {
    QtPaintedWidget::changeEvent(event);
    if (!Peer) return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ActivationIsTheUsers(*this))
      Peer->ActivatedByUser();
    if (event->type() == QEvent::WindowStateChange) Peer->WindowStateChangedByUser(windowState());
  }

 private:
  QtFormPeer* Peer = nullptr;
};

// The window of the form's owner (a child form's main window), if it has one.
QWidget* OwnerWidget(TCustomForm& form) {
  HWND owner = form.GetCreateParams().WndParent;
  if (owner == 0) return nullptr;
  QWidget* widget = QtWidgetOfHandle(owner);
  return widget ? widget->window() : nullptr;
}

QtFormWidget& FormWidget(QWidget& widget) { return static_cast<QtFormWidget&>(widget); }

}  // namespace

QtFormPeer::QtFormPeer(TCustomForm& form) : QtWinControlPeer(form, new QtFormWidget(form, OwnerWidget(form))) {
  FormWidget(*Widget()).SetPeer(this);
}

QtFormPeer::~QtFormPeer() {
  if (QWidget* widget = Widget()) {
    FormWidget(*widget).SetPeer(nullptr);
    FormWidget(*widget).Detach();
  }
}

bool QtFormPeer::FixedSize() const {
  TFormBorderStyle style = Form().BorderStyle();
  return style != bsSizeable && style != bsSizeToolWin;
}

void QtFormPeer::Apply(unsigned what) {
  QWidget& widget = *Widget();
  switch (what) {
    case PeerBounds:
      if (!FUserGeometry) ApplyFormBounds();
      break;
    case PeerText:
      if (QString title = QStringFromAnsi(Form().Caption()); title != widget.windowTitle()) widget.setWindowTitle(title);
      break;
    case PeerBorder:
      ApplyBorder();
      break;
    case PeerVisible:
    case PeerWindowState:
      ApplyShowing();
      break;
    case PeerActivate:
      if (widget.isVisible()) RequestActivation(widget);
      break;
    case PeerColor:
      widget.update();
      break;
    default:
      QtWinControlPeer::Apply(what);
  }
}

void QtFormPeer::ApplyBorder() {
  QWidget& widget = *Widget();
  TCustomForm& form = Form();
  TFormBorderStyle style = form.BorderStyle();
  TBorderIcons icons = form.BorderIcons();
  bool tool = style == bsToolWindow || style == bsSizeToolWin;
  Qt::WindowFlags flags = tool ? Qt::Tool : style == bsDialog ? Qt::Dialog : Qt::Window;
  if (style == bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.Contains(biSystemMenu)) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      // Dialogs and tool windows have no minimize and maximize boxes.
      if (style != bsDialog && !tool) {
        if (icons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
        if (icons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
      }
      if (icons.Contains(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
    }
  }
  if (form.FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (flags != widget.windowFlags()) {
    // NOTE: new window flags hide the window; it is shown again by the model's state.
    bool shown = widget.isVisible();
    widget.setWindowFlags(flags);
    if (shown) ApplyShowing();
  }
  ApplyFormBounds();
}

void QtFormPeer::ApplyFormBounds() {
  QWidget& widget = *Widget();
  TCustomForm& form = Form();
  QSize client(form.ClientWidth(), form.ClientHeight());
  if (FixedSize()) {
    widget.setFixedSize(client);
  } else {
    widget.setMinimumSize(0, 0);
    widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget.resize(client);
  }
  widget.move(form.Left(), form.Top());
}

void QtFormPeer::ApplyShowing() {
  if (!Widget()) return;
  FromModelScope scope(*this);
  QWidget& widget = *Widget();
  TCustomForm& form = Form();
  if (!form.WindowVisible()) {
    widget.hide();
    return;
  }
  if (Application().Minimized()) {
    widget.showMinimized();
    return;
  }
  switch (form.WindowState()) {
    case wsMinimized: widget.showMinimized(); break;
    case wsMaximized: widget.showMaximized(); break;
    case wsNormal: widget.showNormal(); break;
  }
  if (form.Active()) RequestActivation(widget);
}

QPoint QtFormPeer::ClientOffset(QWidget& part) const {
  QWidget* widget = Widget();
  return widget && &part != widget ? part.mapTo(widget, QPoint(0, 0)) : QPoint(0, 0);
}

void QtFormPeer::CloseRequested() {
  if (FromModel()) return;
  Deliver([&] { Form().Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });
}

void QtFormPeer::MovedByUser(QPoint framePosition) {
  TCustomForm& form = Form();
  if (FromModel() || (form.Left() == framePosition.x() && form.Top() == framePosition.y())) return;
  // NOTE: TCustomForm::SetBounds is protected; through TControl it is the same virtual call.
  TControl& bounds = form;
  std::shared_ptr<const bool> alive = AliveToken();
  {
    // Qt is in the middle of its geometry change (the size may come next):
    // nothing of it goes back to the window meanwhile.
    UserGeometryScope scope(FUserGeometry);
    Deliver([&] { bounds.SetBounds(framePosition.x(), framePosition.y(), form.Width(), form.Height()); });
  }
  // Handlers may have placed the form elsewhere.
  if (*alive && Widget() && (form.Left() != framePosition.x() || form.Top() != framePosition.y())) {
    FromModelScope scope(*this);
    Widget()->move(form.Left(), form.Top());
  }
}

void QtFormPeer::ResizedByUser(QSize clientSize) {
  TCustomForm& form = Form();
  if (FromModel() || form.WindowState() != wsNormal || QSize(form.ClientWidth(), form.ClientHeight()) == clientSize)
    return;
  int extraWidth = form.Width() - form.ClientWidth();
  int extraHeight = form.Height() - form.ClientHeight();
  TControl& bounds = form;
  std::shared_ptr<const bool> alive = AliveToken();
  {
    UserGeometryScope scope(FUserGeometry);
    Deliver([&] {
      bounds.SetBounds(form.Left(), form.Top(), clientSize.width() + extraWidth, clientSize.height() + extraHeight);
    });
  }
  if (*alive && Widget() && QSize(form.ClientWidth(), form.ClientHeight()) != clientSize) {
    FromModelScope scope(*this);
    Widget()->resize(form.ClientWidth(), form.ClientHeight());
  }
}

void QtFormPeer::ActivatedByUser() {
  if (FromModel()) return;
  TCustomForm& form = Form();
  Deliver([&] {
    if (!form.Active() && form.Visible() && form.WindowEnabled()) form.SetFocus();
  });
}

void QtFormPeer::WindowStateChangedByUser(Qt::WindowStates states) {
  TWindowState state = states.testFlag(Qt::WindowMinimized)   ? wsMinimized
                       : states.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                              : wsNormal;
  TApplication& application = Application();
  if (FromModel() || state == (application.Minimized() ? wsMinimized : Form().WindowState())) return;
  if (application.Minimized() && state != wsMinimized) {
    // Restoring any window of a minimized application restores the application.
    Deliver([&] { application.Restore(); });
    return;
  }
  WPARAM command = state == wsMinimized ? SC_MINIMIZE : state == wsMaximized ? SC_MAXIMIZE : SC_RESTORE;
  Deliver([&] { Form().Perform(WM_SYSCOMMAND, command, 0); });
}

void ApplyApplicationMinimized() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* formWidget = dynamic_cast<QtFormWidget*>(window); formWidget && formWidget->FormPeer())
      formWidget->FormPeer()->ApplyShowing();
}

}  // namespace ui
