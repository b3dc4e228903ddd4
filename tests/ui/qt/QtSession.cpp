// Test runs on the Qt widgetset and synthetic input.
#include "ui/qt/QtSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "ui/Application.h"
#include "ui/ClassLibrary.h"
#include "ui/qt/QtTestApplication.h"
#include "ui/qt/QtWidgetset.h"

namespace cvtest {

// Ties a test to a Qt-backed run and plays user input into widgets. The constructor makes sure a
// QApplication exists first, resets the application object, then installs a QtWidgetset and keeps
// the one it replaced. The destructor resets again while the Qt widgetset is still installed, and
// only then puts the old one back. The input helpers use sendEvent, which delivers at once, so a
// test can check the result as soon as they return.
QtSession::QtSession() {
  QtTestApplication();
  ui::ResetApplication();
  Previous = ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>());
  ui::RegisterStandardClasses();
}

QtSession::~QtSession() {
  ui::ResetApplication();
  ui::InstallWidgetset(std::move(Previous));
}

void ClickWidget(QWidget& widget, QPoint at) {
  if (at == QPoint(-1, -1)) at = widget.rect().center();
  QPointF global = widget.mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  // On release the left button is the one that changed, but the set of buttons still held is
  // already empty.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

void PressKey(QWidget& widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&widget, &release);
}

void TypeText(QWidget& widget, const QString& text) {
  for (QChar character : text) {
    // Qt's letter keys carry the codes of the capitals, so 'x' and 'X' both give Key_X and differ
    // in text and Shift.
    QChar upper = character.toUpper();
    Qt::Key key = upper.unicode() >= 'A' && upper.unicode() <= 'Z' ? static_cast<Qt::Key>(upper.unicode())
                  : character.isDigit()                           ? static_cast<Qt::Key>(character.unicode())
                  : character == ' '                              ? Qt::Key_Space
                                                                  : Qt::Key_unknown;
    PressKey(widget, key, QString(character), character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
  }
}

}  // namespace cvtest
