// Registry entries of the graphics objects.
#include "ui/GraphicsClasses.h"

#include "ui/EnumNames.h"

namespace ui {

// Builds the class descriptions through which fonts, pens, brushes and canvases are reached by
// property and method name. Each function keeps its entry in a local static, so the first call
// builds it and later calls return the same object. Fonts, pens and brushes name
// GraphicsObjectClass as parent, and asking for one of them first builds that parent too, whatever
// the order of static initialization across the program.
const ClassInfo& GraphicsObjectClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.Name = "TGraphicsObject";
    c.Parent = &TPersistent::StaticClass();
    // Filled in by hand because no ClassBuilder runs here: the entry inherits from TPersistent's
    // class, yet its instances must not be treated as TObject.
    c.IsTObject = false;
    return c;
  }();
  return info;
}

// Style crosses through Traits<TFontStyles> as an integer mask, of which the low 8 bits are kept:
// 0x101 arrives as 0x01.
const ClassInfo& ForeignClass<TFont>::Get() {
  static const ClassInfo info = ClassBuilder<TFont>("TFont")
                                    .InheritFrom(GraphicsObjectClass())
                                    .Property("Name", &TFont::Name, &TFont::SetName)
                                    .Property("Height", &TFont::Height, &TFont::SetHeight)
                                    .Property("Size", &TFont::Size, &TFont::SetSize)
                                    .Property("Style", &TFont::Style, &TFont::SetStyle)
                                    .Property("Color", &TFont::Color, &TFont::SetColor, "TColor")
                                    .Property("Charset", &TFont::Charset, &TFont::SetCharset, "TFontCharset")
                                    .Property("Pitch", &TFont::Pitch, &TFont::SetPitch)
                                    .Build();
  return info;
}

const ClassInfo& ForeignClass<TPen>::Get() {
  static const ClassInfo info = ClassBuilder<TPen>("TPen")
                                    .InheritFrom(GraphicsObjectClass())
                                    .Property("Color", &TPen::Color, &TPen::SetColor, "TColor")
                                    .Property("Width", &TPen::Width, &TPen::SetWidth)
                                    .Property("Style", &TPen::Style, &TPen::SetStyle)
                                    .Build();
  return info;
}

const ClassInfo& ForeignClass<TBrush>::Get() {
  static const ClassInfo info = ClassBuilder<TBrush>("TBrush")
                                    .InheritFrom(GraphicsObjectClass())
                                    .Property("Color", &TBrush::Color, &TBrush::SetColor, "TColor")
                                    .Property("Style", &TBrush::Style, &TBrush::SetStyle)
                                    .Build();
  return info;
}

// Font, Pen and Brush are registered with a getter alone, which returns a reference, so a caller
// changes the canvas's own object and cannot replace it. The casts pick one overload, since the
// address of an overloaded member is ambiguous. Argument names follow the order of the C++
// parameters.
const ClassInfo& ForeignClass<TCanvas>::Get() {
  static const ClassInfo info =
      ClassBuilder<TCanvas, TPersistent>("TCanvas")
          .Property("Font", static_cast<TFont& (TCanvas::*)()>(&TCanvas::Font))
          .Property("Pen", static_cast<TPen& (TCanvas::*)()>(&TCanvas::Pen))
          .Property("Brush", static_cast<TBrush& (TCanvas::*)()>(&TCanvas::Brush))
          .Method("FillRect", &TCanvas::FillRect, {"Rect"})
          .Method("FrameRect", &TCanvas::FrameRect, {"Rect"})
          .Method("Rectangle", static_cast<void (TCanvas::*)(int, int, int, int)>(&TCanvas::Rectangle),
                  {"X1", "Y1", "X2", "Y2"})
          .Method("MoveTo", &TCanvas::MoveTo, {"X", "Y"})
          .Method("LineTo", &TCanvas::LineTo, {"X", "Y"})
          .Method("TextOut", &TCanvas::TextOut, {"X", "Y", "Text"})
          .Method("TextRect", &TCanvas::TextRect, {"Rect", "X", "Y", "Text"})
          .Method("TextWidth", &TCanvas::TextWidth, {"Text"})
          .Method("TextHeight", &TCanvas::TextHeight, {"Text"})
          .Method("DrawFocusRect", &TCanvas::DrawFocusRect, {"Rect"})
          .Build();
  return info;
}

}  // namespace ui
