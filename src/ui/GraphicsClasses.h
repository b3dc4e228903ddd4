// The registry entries of the graphics objects (TGraphicsObject, TFont,
// TPen, TBrush, TCanvas), which are no TObject: scripts reach them through
// references that carry the class (ObjectRef).
#pragma once

#include "ui/ClassBuilder.h"
#include "ui/graphics/Canvas.h"

namespace ui {

const ClassInfo& GraphicsObjectClass();

template <>
struct ForeignClass<TFont> {
  static const ClassInfo& Get();
};
template <>
struct ForeignClass<TPen> {
  static const ClassInfo& Get();
};
template <>
struct ForeignClass<TBrush> {
  static const ClassInfo& Get();
};
template <>
struct ForeignClass<TCanvas> {
  static const ClassInfo& Get();
};

namespace reflection {

// TFontStyles crosses as a set of TFontStyle.
template <>
struct Traits<TFontStyles> {
  static TypeRef Type() { return {TypeTag::Set, "TFontStyle"}; }
  static Value To(TFontStyles v) { return static_cast<std::int64_t>(v.Mask()); }
  static TFontStyles From(const Value& v) { return TFontStyles::FromMask(static_cast<std::uint8_t>(v.AsInteger())); }
};

}  // namespace reflection

}  // namespace ui
