// TCanvas: the drawing calls of the framework's users (owner-drawn lists,
// paint boxes, the background window), over a PaintDevice. Text is measured
// by the installed font engine and laid out here, DrawText's rules included,
// so both widgetsets break and place text identically. A canvas without a
// device still measures (as a screen device context would); drawing on it
// raises std::logic_error.
#pragma once

#include <memory>
#include <string_view>

#include "ui/graphics/Brush.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontEngine.h"
#include "ui/graphics/FrameControl.h"
#include "ui/graphics/Pen.h"
#include "ui/graphics/Types.h"
#include "win/Types.h"

namespace ui {

class PaintDevice;
class TBitmap;

class TCanvas {
 public:
  // The device is not owned; it must outlive the canvas or be replaced first.
  explicit TCanvas(PaintDevice* device = nullptr);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  PaintDevice* Device() const { return FDevice; }
  void SetDevice(PaintDevice* device) { FDevice = device; }

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint position) { FPenPos = position; }
  // The device's clip in canvas coordinates; empty without a device.
  TRect ClipRect() const;

  // Areas, in the brush's colour (nothing with a clear brush).
  void FillRect(const TRect& rect);
  // A one-pixel frame just inside rect.
  void FrameRect(const TRect& rect);
  // Outline with the pen through the pixels (left, top) to (right - 1, bottom - 1),
  // the inside filled with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  // Lines with the pen from PenPos, the end point itself left out (as Windows).
  // A patterned pen starts its pattern at the first pixel of every line.
  void MoveTo(int x, int y) { FPenPos = {x, y}; }
  void LineTo(int x, int y);
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  // A line of text with its cell's top-left corner at (x, y), in the font's
  // colour, on the brush's colour unless the brush is clear; PenPos moves to
  // the end of the text.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to rect; a solid brush fills all of rect first.
  void TextRect(const TRect& rect, int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  TSize TextExtent(std::string_view text) const;
  TTextMetrics TextMetrics() const;

  // DrawText with the DT_ flags of DrawTextFlags.h; returns the height of the
  // text. With DT_CALCRECT nothing is drawn and rect's right and bottom are
  // set to bound the text (left and top kept).
  int DrawText(std::string_view text, TRect& rect, win::UINT format);

  // The bitmap at (x, y) / stretched over rect; a Transparent bitmap leaves
  // the pixels of its TransparentColor undrawn.
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& rect, const TBitmap& bitmap);

  // The dotted focus frame (every other pixel, inverted: drawing it twice removes it).
  void DrawFocusRect(const TRect& rect);
  // DFC_BUTTON in the classic look: check box, radio button, push button,
  // with DFCS_CHECKED, DFCS_BUTTON3STATE, DFCS_INACTIVE, DFCS_PUSHED,
  // DFCS_FLAT and DFCS_MONO. false for other types.
  bool DrawFrameControl(const TRect& rect, win::UINT type, win::UINT state);
  // The classic 3-D edges (BDR_/EDGE_ and BF_ flags); BF_ADJUST shrinks rect.
  bool DrawEdge(TRect& rect, win::UINT edge, win::UINT flags);
  // 64 bands from start to end (system colours resolved): band i has, per
  // colour byte, start + (end - start) * i / 63 and covers
  // MulDiv(size, i, 63) to MulDiv(size, i + 1, 63) across the width (left to
  // right) or the height; the last band falls outside, so the visible
  // gradient stops one step short of end.
  void FillGradient(const TRect& rect, TColor start, TColor end, bool leftToRight);

 private:
  PaintDevice& DrawingDevice() const;
  FontEngine& Engine() const { return CurrentFontEngine(); }
  void FillSolid(const TRect& rect, TColor color);
  void DrawLine(TPoint from, TPoint to);

  PaintDevice* FDevice;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
};

}  // namespace ui
