// Controls the model paints itself: QtPaintedWidget renders a control's
// PaintWindow (its own face, then its graphic children) through a TCanvas
// over QPainter, and QtPaintedPeer is the peer of every windowed control
// without a native Qt widget of its own (TCustomControl and its kind: panels,
// pages, notebooks, the owner-drawn controls of the Parts). All their mouse
// and key input goes to the model.
#pragma once

#include <functional>

#include <QWidget>

#include "ui/qt/QtControlPeer.h"

namespace ui {

// Paints control's window content into painter, whose device is size big:
// the control's colour first (the erase of WM_ERASEBKGND), then PaintWindow,
// through an image so the canvas can read and invert pixels. dirty limits
// what is drawn.
void PaintControlWindow(TWinControl& control, QPainter& painter, QSize size, const QRect& dirty);

class QtPaintedWidget : public QWidget {
 public:
  QtPaintedWidget(TWinControl& control, QWidget* parent, Qt::WindowFlags flags = {});
  // The peer stops the painting before it lets the widget go.
  void Detach() { FControl = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TWinControl* FControl;
};

class QtPaintedPeer : public QtWinControlPeer {
 public:
  explicit QtPaintedPeer(TWinControl& control);
  ~QtPaintedPeer() override;

 protected:
  bool MouseIsNative() const override { return false; }
};

}  // namespace ui
