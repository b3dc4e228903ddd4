// TBrush: how areas (and the background of text) are filled; bsClear fills
// nothing and leaves text backgrounds transparent.
#pragma once

#include "ui/graphics/Color.h"

namespace ui {

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
 public:
  TBrush() = default;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;

  TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid again, as in Delphi.
  void SetColor(TColor color) {
    FColor = color;
    if (FStyle == bsClear) FStyle = bsSolid;
  }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style) { FStyle = style; }
  void Assign(const TBrush& source) {
    FColor = source.FColor;
    FStyle = source.FStyle;
  }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

}  // namespace ui
