// TFont: what text is drawn in. The height is the stored value, in pixels
// (negative: the character height, positive: the cell height including the
// internal leading, 0: the default); Size is derived from it in points at the
// screen's 96 pixels per inch, as in Delphi.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "ui/graphics/Color.h"

namespace ui {

constexpr int ScreenPixelsPerInch = 96;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle, written as in Pascal: TFontStyles{fsBold, fsItalic}.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle style : styles) Bits |= Bit(style);
  }
  constexpr bool Contains(TFontStyle style) const { return (Bits & Bit(style)) != 0; }
  constexpr TFontStyles& Include(TFontStyle style) { Bits |= Bit(style); return *this; }
  constexpr TFontStyles& Exclude(TFontStyle style) { Bits &= ~Bit(style); return *this; }
  constexpr bool Empty() const { return Bits == 0; }
  // The set as a bit mask, bit n = style n (the value scripts see).
  constexpr std::uint8_t Mask() const { return Bits; }
  static constexpr TFontStyles FromMask(std::uint8_t mask) { TFontStyles s; s.Bits = mask & 0x0F; return s; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  static constexpr std::uint8_t Bit(TFontStyle style) { return static_cast<std::uint8_t>(1u << style); }
  std::uint8_t Bits = 0;
};

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont {
 public:
  // "MS Sans Serif", 8 points (height -11), regular, clWindowText, DEFAULT_CHARSET.
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  // Size = -MulDiv(Height, 72, 96); setting it sets Height = -MulDiv(size, 96, 72).
  int Size() const;
  void SetSize(int size);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);

  // Copies every attribute (not OnChange) and signals one change if any differed.
  void Assign(const TFont& source);
  // Same name (ignoring ASCII case), height, style, colour, charset and pitch.
  bool SameAs(const TFont& other) const;

  // Called after every change of an attribute.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::string FName;
  int FHeight;
  TFontStyles FStyle;
  TColor FColor;
  TFontCharset FCharset;
  TFontPitch FPitch;
};

}  // namespace ui
