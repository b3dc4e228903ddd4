// Painting of windowed controls' content and of graphic controls through
// their canvases.
#include "ui/Control.h"
#include "ui/graphics/PaintDevice.h"

namespace ui {

namespace {

// Binds canvas to device for one paint, with the control's font and colour.
class CanvasBinding {
 public:
  CanvasBinding(TCanvas& canvas, PaintDevice& device, const TControl& control) : Canvas(canvas) {
    Canvas.SetDevice(&device);
    Canvas.Font().Assign(control.Font());
    Canvas.Brush().SetColor(control.Color());
    Canvas.Pen().SetColor(clBlack);
  }
  // Detaches the canvas even when Paint throws, so it keeps no pointer to a device that may be
  // gone after the paint.
  ~CanvasBinding() { Canvas.SetDevice(nullptr); }
  CanvasBinding(const CanvasBinding&) = delete;
  CanvasBinding& operator=(const CanvasBinding&) = delete;

 private:
  TCanvas& Canvas;
};

}  // namespace

TGraphicControl::TGraphicControl() : FCanvas(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintTo(PaintDevice& device) {
  CanvasBinding binding(*FCanvas, device, *this);
  Paint();
}

TCustomControl::TCustomControl() : FCanvas(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(PaintDevice& device) {
  {
    // The inner block ends the binding before the graphic children are painted over this control's
    // own content.
    CanvasBinding binding(*FCanvas, device, *this);
    Paint();
  }
  PaintControls(device);
}

void TWinControl::PaintWindow(PaintDevice& device) { PaintControls(device); }

void TWinControl::PaintControls(PaintDevice& device) {
  for (TControl* control : FControls) {
    TGraphicControl* graphic = dynamic_cast<TGraphicControl*>(control);
    if (!graphic || !graphic->Visible()) continue;
    TPaintDeviceState saved = device.State();
    TPoint origin = device.Origin();
    // Lets the child draw from its own (0, 0): with the device origin at (10, 20) and the child at
    // (5, 7), it becomes (15, 27). The clip below is set after this because ClientRect is in the
    // child's coordinates.
    device.SetOrigin({origin.X + graphic->Left(), origin.Y + graphic->Top()});
    device.IntersectClipRect(graphic->ClientRect());
    if (!IsRectEmpty(device.ClipRect())) graphic->PaintTo(device);
    // Undoes the child's origin and clip; otherwise the next sibling would be offset and clipped
    // by this one.
    device.SetState(saved);
  }
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const {
  // Runs backwards because later controls are painted over earlier ones, so the topmost match is
  // found first. A skipped disabled control lets the one beneath it be hit.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* control = *it;
    if (!control->Visible() || (!allowDisabled && !control->Enabled())) continue;
    if (PtInRect(control->BoundsRect(), point)) return control;
  }
  return nullptr;
}

}  // namespace ui
