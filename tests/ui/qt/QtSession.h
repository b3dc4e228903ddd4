// One Qt run for a test, as HeadlessSession is for the headless widgetset:
// the test QApplication, a fresh application object and the Qt widgetset,
// all undone at the end. Plus the user's hand: mouse clicks and keys sent to
// widgets as the window system would deliver them.
#pragma once

#include <memory>

#include <QPoint>
#include <QString>
#include <Qt>

#include "ui/Widgetset.h"

class QWidget;

namespace cvtest {

class QtSession {
 public:
  QtSession();
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

 private:
  std::unique_ptr<ui::Widgetset> Previous;
};

// Press and release of the left button at a point of widget (its centre by default).
void ClickWidget(QWidget& widget, QPoint at = QPoint(-1, -1));
// Press and release of a key on widget; text is what the key types.
void PressKey(QWidget& widget, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {});
// Each character typed on widget.
void TypeText(QWidget& widget, const QString& text);

}  // namespace cvtest
