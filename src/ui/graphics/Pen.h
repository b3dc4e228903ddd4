// TPen and TBrush: how lines and areas are drawn on a canvas.
#pragma once

#include "ui/graphics/Color.h"

namespace ui {

// psDot: one pixel on, one off; psDash: 6 on, 2 off; psDashDot: 6 on, 2 off,
// 1 on, 2 off; psDashDotDot: 6 on, 2 off, then twice 1 on, 2 off. Patterns
// apply to pens of width 1; wider pens draw solid, as Windows' cosmetic rule.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen {
 public:
  TPen() = default;
  TPen(const TPen&) = delete;
  TPen& operator=(const TPen&) = delete;

  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  int Width() const { return FWidth; }
  void SetWidth(int width) { FWidth = width < 1 ? 1 : width; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style) { FStyle = style; }
  void Assign(const TPen& source) {
    FColor = source.FColor;
    FWidth = source.FWidth;
    FStyle = source.FStyle;
  }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

}  // namespace ui
