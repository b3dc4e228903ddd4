// TFont's attributes and their change notification.
#include "ui/graphics/Font.h"

#include <algorithm>

#include "ui/graphics/MulDiv.h"

namespace ui {

// Holds the attributes of a font and reports changes to them through one optional callback. Each
// setter ignores a value equal to the stored one and otherwise stores it before signalling, so the
// listener reads the new state. Size has no field of its own: it is converted to and from the
// height.
TFont::TFont()
    : FName("MS Sans Serif"), FHeight(-11), FColor(clWindowText), FCharset(DEFAULT_CHARSET), FPitch(fpDefault) {}

void TFont::SetName(const std::string& name) {
  if (name.empty() || name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == FHeight) return;
  FHeight = height;
  Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch); }

// Size 8 gives 10.67, rounded to a height of -11, which reads back as 8.
void TFont::SetSize(int size) { SetHeight(-MulDiv(size, ScreenPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == FCharset) return;
  FCharset = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  // SameAs ignores case in the name, so the exact comparison is added to signal a change of case
  // too.
  bool differs = !SameAs(source) || FName != source.FName;
  FName = source.FName;
  FHeight = source.FHeight;
  FStyle = source.FStyle;
  FColor = source.FColor;
  FCharset = source.FCharset;
  FPitch = source.FPitch;
  if (differs) Changed();
}

bool TFont::SameAs(const TFont& other) const {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  bool sameName = FName.size() == other.FName.size() &&
                  std::equal(FName.begin(), FName.end(), other.FName.begin(),
                             [&](char a, char b) { return lower(a) == lower(b); });
  return sameName && FHeight == other.FHeight && FStyle == other.FStyle && FColor == other.FColor &&
         FCharset == other.FCharset && FPitch == other.FPitch;
}

void TFont::Changed() {
  // Calling an empty std::function would throw.
  if (OnChange) OnChange();
}

}  // namespace ui
