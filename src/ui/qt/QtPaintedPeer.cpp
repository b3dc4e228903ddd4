// Painting a control's window through the model.
#include "ui/qt/QtPaintedPeer.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/Input.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/FrameControl.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtInput.h"
#include "ui/qt/QtPaintDevice.h"

namespace ui {

void PaintControlWindow(TWinControl& control, QPainter& painter, QSize size, const QRect& dirty) {
  if (size.isEmpty()) return;
  QImage buffer(size, QImage::Format_RGB32);
  buffer.fill(QColorOf(control.Color()));
  {
    QPainter bufferPainter(&buffer);
    QtPaintDevice device(bufferPainter, {size.width(), size.height()}, &buffer);
    QRect clip = dirty.intersected(QRect(QPoint(0, 0), size));
    device.SetClipRect({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    TRect insets = ClientInsets(control);
    if (insets.Left + insets.Top + insets.Right + insets.Bottom > 0) {
      // The border Windows draws around a client area: a sunken edge, or a single line.
      TCanvas border(&device);
      TRect outer{0, 0, size.width(), size.height()};
      if (insets.Left >= 2) {
        border.DrawEdge(outer, EDGE_SUNKEN, BF_RECT);
      } else {
        border.Brush().SetColor(clWindowFrame);
        border.FrameRect(outer);
      }
    }
    device.SetOrigin({insets.Left, insets.Top});
    device.IntersectClipRect(control.ClientRect());
    // A painting handler's exception goes to the application, not through Qt.
    CallModelFromQt([&] { control.PaintWindow(device); });
  }
  painter.drawImage(dirty.topLeft(), buffer, dirty);
}

QtPaintedWidget::QtPaintedWidget(TWinControl& control, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), FControl(&control) {
  // Every pixel comes from the model: Qt need not erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtPaintedWidget::paintEvent(QPaintEvent* event) {
  if (!FControl) return;
  QPainter painter(this);
  PaintControlWindow(*FControl, painter, size(), event->rect());
}

QtPaintedPeer::QtPaintedPeer(TWinControl& control)
    : QtWinControlPeer(control, new QtPaintedWidget(control, QtParentWidgetFor(control))) {}

QtPaintedPeer::~QtPaintedPeer() {
  if (auto* widget = static_cast<QtPaintedWidget*>(Widget())) widget->Detach();
}

}  // namespace ui
