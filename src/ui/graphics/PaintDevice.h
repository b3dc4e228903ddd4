// PaintDevice: the surface a TCanvas draws on (an image in memory, a window of
// the Qt widgetset). It keeps an origin (where the canvas' (0, 0) lies on the
// device) and a clip rectangle held in device pixels; drawing calls take
// canvas coordinates and colours already resolved to RGB. Lines, frames and
// patterns are broken into these primitives by the canvas, so every device
// draws them pixel for pixel alike.
#pragma once

#include <optional>
#include <string_view>

#include "ui/graphics/Color.h"
#include "ui/graphics/Types.h"

namespace ui {

class TBitmap;
class TFont;

struct TPaintDeviceState {
  TPoint Origin;
  std::optional<TRect> Clip;  // in device pixels; none: the whole device
};

class PaintDevice {
 public:
  PaintDevice() = default;
  virtual ~PaintDevice() = default;
  PaintDevice(const PaintDevice&) = delete;
  PaintDevice& operator=(const PaintDevice&) = delete;

  // Size of the device in pixels.
  virtual TSize Extent() const = 0;

  TPoint Origin() const { return FState.Origin; }
  // Moves the canvas' (0, 0) to this device pixel; the clip stays where it is on the device.
  void SetOrigin(TPoint origin) { FState.Origin = origin; }
  // The clip in canvas coordinates (as TCanvas::ClipRect reports it).
  TRect ClipRect() const;
  // Clips to rect (canvas coordinates) within the device; ResetClip clips to the whole device.
  void SetClipRect(const TRect& rect);
  // Narrows the current clip to its common part with rect (canvas coordinates).
  void IntersectClipRect(const TRect& rect);
  void ResetClip();
  TPaintDeviceState State() const { return FState; }
  void SetState(const TPaintDeviceState& state) { FState = state; }

  // Primitives; coordinates in canvas space, everything outside the clip left alone.
  virtual void FillRect(const TRect& rect, TColor rgb) = 0;
  // Inverts the colour of every pixel of rect (the focus rectangle's XOR).
  virtual void InvertRect(const TRect& rect) = 0;
  virtual void SetPixel(TPoint point, TColor rgb) = 0;
  // The pixel's RGB colour; clNone outside the clip or on a device that cannot be read.
  virtual TColor GetPixel(TPoint point) const = 0;
  // One run of text (no prefix processing, a tab is a character) whose
  // cell's top-left corner is at; drawn in rgb, not the font's colour, with
  // the font's underline and strike-out. The background is not filled. clip
  // (canvas coordinates) narrows the clip for this run.
  virtual void DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                           const std::optional<TRect>& clip) = 0;
  // The whole image stretched onto dest; pixels of transparentColor (RGB, compared exactly) are skipped.
  virtual void DrawImage(const TRect& dest, const TBitmap& image, std::optional<TColor> transparentColor) = 0;

 protected:
  // The clip in device pixels, within the device.
  TRect DeviceClip() const;
  // The device rectangle of a canvas rectangle, cut to the clip.
  TRect DeviceRect(const TRect& rect) const;

 private:
  TPaintDeviceState FState;
};

}  // namespace ui
