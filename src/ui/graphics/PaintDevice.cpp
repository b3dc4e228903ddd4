// The origin and clip bookkeeping every device shares.
#include "ui/graphics/PaintDevice.h"

namespace ui {

// Converts between canvas coordinates and device pixels, adding the origin on the way in and
// taking it off on the way out. DeviceClip is the common base: it cuts the stored clip to the
// current Extent() at each reading, so SetClipRect can store its rectangle uncut.
TRect PaintDevice::DeviceClip() const {
  TSize extent = Extent();
  TRect whole{0, 0, extent.cx, extent.cy};
  if (!FState.Clip) return whole;
  TRect clip;
  IntersectRect(clip, *FState.Clip, whole);
  return clip;
}

TRect PaintDevice::ClipRect() const {
  TRect clip = DeviceClip();
  OffsetRect(clip, -FState.Origin.X, -FState.Origin.Y);
  return clip;
}

void PaintDevice::SetClipRect(const TRect& rect) {
  TRect clip = rect;
  OffsetRect(clip, FState.Origin.X, FState.Origin.Y);
  FState.Clip = clip;
}

void PaintDevice::IntersectClipRect(const TRect& rect) {
  TRect clip = rect;
  OffsetRect(clip, FState.Origin.X, FState.Origin.Y);
  TRect narrowed;
  // DeviceClip stands in for the whole device when no clip is set.
  IntersectRect(narrowed, clip, DeviceClip());
  FState.Clip = narrowed;
}

void PaintDevice::ResetClip() { FState.Clip.reset(); }

TRect PaintDevice::DeviceRect(const TRect& rect) const {
  TRect device = rect;
  OffsetRect(device, FState.Origin.X, FState.Origin.Y);
  TRect clipped;
  IntersectRect(clipped, device, DeviceClip());
  return clipped;
}

}  // namespace ui
