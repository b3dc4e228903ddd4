// The Qt widgetset: peers by control kind, the event loop, dialogs, metrics.
#include "ui/qt/QtWidgetset.h"

#include <map>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/SystemMetrics.h"
#include "ui/graphics/Color.h"
#include "ui/qt/QtButtons.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtComboBox.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/QtEdit.h"
#include "ui/qt/QtFontEngine.h"
#include "ui/qt/QtForms.h"
#include "ui/qt/QtInput.h"
#include "ui/qt/QtListBox.h"
#include "ui/qt/QtPaintedPeer.h"
#include "ui/qt/QtProgressBar.h"
#include "ui/qt/QtRichEdit.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// Makes and runs the Qt side of the control model: it picks a peer for each control, pumps Qt's
// events when the message loop asks, and answers for dialogs, metrics and time. CreatePeer looks
// up the window class in a shared map first and falls back to the control's C++ type. The
// constructor sets up process-wide state (application, palette, code page, font engine), so it
// must run before a peer is made. Both pumping calls end by deleting the widgets that peers have
// let go.
std::map<std::string, QtPeerFactory>& PeerFactories() {
  // Built on first use, so RegisterQtPeerFactory also works from a static initialiser in another
  // source file.
  static std::map<std::string, QtPeerFactory> factories = {
      {ProgressBarClassName, [](TWinControl& control) { return std::make_unique<QtProgressBarPeer>(control); }},
      {RichEdit20ClassName, [](TWinControl& control) { return std::make_unique<QtRichEditPeer>(control); }},
      {RichEdit10ClassName, [](TWinControl& control) { return std::make_unique<QtRichEditPeer>(control); }},
  };
  return factories;
}

// The class name goes first, so a registered factory also overrides the choice by type. After that
// the first matching cast wins, which is why a derived class has to be tested before its base; a
// control that matches none gets the painted peer.
std::unique_ptr<QtWinControlPeer> MakePeer(TWinControl& control) {
  std::string className = control.GetCreateParams().WinClassName;
  auto factory = PeerFactories().find(className);
  if (factory != PeerFactories().end()) return factory->second(control);
  if (auto* form = dynamic_cast<TCustomForm*>(&control)) return std::make_unique<QtFormPeer>(*form);
  if (auto* button = dynamic_cast<TButton*>(&control)) return std::make_unique<QtButtonPeer>(*button);
  if (auto* checkBox = dynamic_cast<TCustomCheckBox*>(&control)) return std::make_unique<QtCheckBoxPeer>(*checkBox);
  if (auto* radio = dynamic_cast<TRadioButton*>(&control)) return std::make_unique<QtRadioButtonPeer>(*radio);
  if (auto* memo = dynamic_cast<TCustomMemo*>(&control)) return std::make_unique<QtMemoPeer>(*memo);
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) return std::make_unique<QtEditPeer>(*edit);
  if (auto* comboBox = dynamic_cast<TCustomComboBox*>(&control)) return std::make_unique<QtComboBoxPeer>(*comboBox);
  if (auto* listBox = dynamic_cast<TCustomListBox*>(&control)) return std::make_unique<QtListBoxPeer>(*listBox);
  return std::make_unique<QtPaintedPeer>(control);
}

QColor SystemQColor(int index) { return QColorOf(SystemColor(index)); }

// Qt's palette from the system colours the model paints with, so native and
// owner-drawn parts of a window agree.
QPalette SystemPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, SystemQColor(COLOR_BTNFACE));
  palette.setColor(QPalette::WindowText, SystemQColor(COLOR_WINDOWTEXT));
  palette.setColor(QPalette::Base, SystemQColor(COLOR_WINDOW));
  palette.setColor(QPalette::AlternateBase, SystemQColor(COLOR_BTNFACE));
  palette.setColor(QPalette::Text, SystemQColor(COLOR_WINDOWTEXT));
  palette.setColor(QPalette::Button, SystemQColor(COLOR_BTNFACE));
  palette.setColor(QPalette::ButtonText, SystemQColor(COLOR_BTNTEXT));
  palette.setColor(QPalette::Light, SystemQColor(COLOR_BTNHIGHLIGHT));
  palette.setColor(QPalette::Midlight, SystemQColor(COLOR_3DLIGHT));
  palette.setColor(QPalette::Mid, SystemQColor(COLOR_BTNSHADOW));
  palette.setColor(QPalette::Dark, SystemQColor(COLOR_BTNSHADOW));
  palette.setColor(QPalette::Shadow, SystemQColor(COLOR_3DDKSHADOW));
  palette.setColor(QPalette::Highlight, SystemQColor(COLOR_HIGHLIGHT));
  palette.setColor(QPalette::HighlightedText, SystemQColor(COLOR_HIGHLIGHTTEXT));
  palette.setColor(QPalette::ToolTipBase, SystemQColor(COLOR_INFOBK));
  palette.setColor(QPalette::ToolTipText, SystemQColor(COLOR_INFOTEXT));
  // The calls above name no colour group and so set all groups; the disabled colours must come
  // after them or they would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, SystemQColor(COLOR_GRAYTEXT));
  palette.setColor(QPalette::Disabled, QPalette::Text, SystemQColor(COLOR_GRAYTEXT));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, SystemQColor(COLOR_GRAYTEXT));
  return palette;
}

// The classic Windows values for what Qt has no measure of.
int ClassicMetric(int index) {
  switch (index) {
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    default: return 0;
  }
}

// Peers leave their widgets to deleteLater, as a Qt handler of the widget may
// be on the stack. Qt deletes them when its loop returns to where they were
// let go; a loop of ours at the top (no Qt handler below it) deletes those
// let go at the top as well, which Qt's own processEvents never does.
void DeleteWidgetsLetGo() {
  // A null receiver means every object with a pending deferred delete. This is skipped while a Qt
  // handler is on the stack, since the widget it runs on could be among them.
  if (!ModelCalledFromQt()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QApplication keeps a reference to argc and the argv pointer, so both need static storage that
// outlives it; argv ends with a null pointer like that of main.
int ApplicationArgc = 1;
char ApplicationName[] = "cvsetup";
char* ApplicationArgv[] = {ApplicationName, nullptr};

}  // namespace

void RegisterQtPeerFactory(const std::string& windowClassName, QtPeerFactory factory) {
  // A name already in the map, the built-in ones included, gets the new factory; peers made
  // earlier stay as they are.
  PeerFactories()[windowClassName] = std::move(factory);
}

QtWidgetset::QtWidgetset(win::UINT codePage) : FStart(std::chrono::steady_clock::now()) {
  // An application that exists already is used as it is and stays its maker's, as FApplication is
  // then null.
  if (!QApplication::instance()) FApplication = std::make_unique<QApplication>(ApplicationArgc, ApplicationArgv);
  // Quitting is the model's decision (Terminate), not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setPalette(SystemPalette());
  SetQtAnsiCodePage(codePage);
  FPreviousFontEngine = InstallFontEngine(std::make_unique<QtFontEngine>());
}

QtWidgetset::~QtWidgetset() {
  // The order matters: widgets must be deleted and the Qt font engine replaced while the
  // QApplication still exists. The final reset does nothing when the application belongs to
  // someone else.
  DeleteWidgetsLetGo();
  InstallFontEngine(std::move(FPreviousFontEngine));
  FApplication.reset();
}

std::unique_ptr<ControlPeer> QtWidgetset::CreatePeer(TWinControl& control) {
  std::unique_ptr<QtWinControlPeer> peer = MakePeer(control);
  peer->Initialize();
  return peer;
}

bool QtWidgetset::ProcessPlatformEvents() {
  // The result says whether the input count moved during this pump, not whether Qt handled some
  // event.
  unsigned long before = DeliveredInputCount();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  DeleteWidgetsLetGo();
  return DeliveredInputCount() != before;
}

void QtWidgetset::WaitForPlatformEvents(DWORD timeoutMilliseconds) {
  // Zero must not reach the wait below, which blocks until some event comes.
  if (timeoutMilliseconds == 0) {
    ProcessPlatformEvents();
    return;
  }
  // The timer only wakes the wait; the application's own timers are its business.
  QTimer wake;
  wake.setSingleShot(true);
  // INFINITE leaves the timer stopped, so only another event ends the wait. Other values are
  // capped at 0x7FFFFFFF because QTimer takes a signed int: 0x90000000 would turn negative.
  if (timeoutMilliseconds != INFINITE) wake.start(static_cast<int>(std::min<DWORD>(timeoutMilliseconds, 0x7FFFFFFF)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  DeleteWidgetsLetGo();
}

DWORD QtWidgetset::TickCount() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart);
  // The count starts near 0 with the widgetset and wraps to 0 after 2^32 ms, about 49.7 days; the
  // unsigned difference of two ticks stays right across one wrap.
  return static_cast<DWORD>(elapsed.count());
}

int QtWidgetset::MessageBox(const MessageBoxRequest& request) { return QtMessageBox(request); }

bool QtWidgetset::BrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) {
  return QtBrowseForFolder(request, folder);
}

bool QtWidgetset::GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) {
  return QtGetOpenFileName(request, fileName);
}

void QtWidgetset::MessageBeep(UINT) { QApplication::beep(); }

int QtWidgetset::GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QStyle* style = QApplication::style();
  switch (index) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 1024;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return QApplication::startDragDistance();
    default: return ClassicMetric(index);
  }
}

void QtWidgetset::ApplicationChanged() {
  // The title has no place of its own: Qt shows the forms' captions.
  ApplyApplicationMinimized();
}

}  // namespace ui
