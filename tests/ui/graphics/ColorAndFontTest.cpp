/*
 * Checks the values that drawing builds on: colours, scaled integer arithmetic, fonts, style sets
 * and brushes. Font sizes convert to pixel heights with the same rounding that the MulDiv cases
 * pin down, and setters are checked for their side effects, such as change signals.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ui/graphics/Brush.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/MulDiv.h"

namespace {

using namespace ui;

TEST(Color, SystemColoursResolveToTheClassicScheme) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
  EXPECT_EQ(ColorToRGB(cl3DDkShadow), RGB(64, 64, 64));
  // The high bit marks a system colour and the low byte is its index, so such a value must go
  // through ColorToRGB before its bytes mean red, green and blue.
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000F));
  EXPECT_EQ(ColorToRGB(clNavy), clNavy);
  // clNone passes through unchanged, and an unknown system colour index gives black.
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(GetSysColor(99), clBlack);
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int Number, Numerator, Denominator, Result;
  };
  // 5 * 1 / 2 = 2.5 becomes 3, and -2.5 becomes -3. A zero denominator and a result too large for
  // int both give -1. The last case overflows int only in the product, so the product needs a
  // wider type.
  const std::vector<Case> cases = {
      {8, 96, 72, 11},   {-11, 72, 96, -8}, {5, 1, 2, 3},     {-5, 1, 2, -3},     {5, -1, 2, -3},
      {7, 1, 3, 2},      {1, 1, 0, -1},     {100, 62, 63, 98}, {std::numeric_limits<int>::max(), 2, 1, -1},
      {1 << 30, 4, 4, 1 << 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Result)
        << c.Number << " * " << c.Numerator << " / " << c.Denominator;
}

TEST(Font, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  struct Case {
    int Size, Height;
  };
  // The height is -(size * 96 / 72) rounded: size 10 gives 13.33 and so -13, size 29 gives 38.67
  // and so -39.
  for (Case c : std::vector<Case>{{8, -11}, {9, -12}, {10, -13}, {12, -16}, {29, -39}}) {
    font.SetSize(c.Size);
    EXPECT_EQ(font.Height(), c.Height);
    EXPECT_EQ(font.Size(), c.Size);
  }
  // 13 * 72 / 96 = 9.75, rounded to 10.
  font.SetHeight(13);  // a cell height reads back as a negative size
  EXPECT_EQ(font.Size(), -10);
}

TEST(Font, SignalsChangesOnlyWhenSomethingChanged) {
  TFont font;
  int changes = 0;
  font.OnChange = [&] { ++changes; };
  font.SetSize(8);
  font.SetName("MS Sans Serif");
  // An empty name is ignored; the two calls before it set what the font already has.
  font.SetName("");
  EXPECT_EQ(changes, 0);
  font.SetStyle({fsBold, fsItalic});
  font.SetColor(clRed);
  EXPECT_EQ(changes, 2);

  TFont other;
  other.SetName("Arial");
  other.SetSize(29);
  // Name, size, style and colour all change here, yet Assign signals once. Assigning equal values
  // signals nothing.
  font.Assign(other);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(font.SameAs(other));
  font.Assign(other);
  EXPECT_EQ(changes, 3);
  // Font names are compared without case.
  other.SetName("ARIAL");
  EXPECT_TRUE(font.SameAs(other));
}

TEST(FontStyles, BehaveAsASet) {
  TFontStyles styles{fsBold, fsUnderline};
  EXPECT_TRUE(styles.Contains(fsBold));
  EXPECT_FALSE(styles.Contains(fsItalic));
  // Removing bold clears bit 0; underline is bit 2 and strikeout bit 3. FromMask drops bits that
  // belong to no style.
  styles.Exclude(fsBold).Include(fsStrikeOut);
  EXPECT_EQ(styles.Mask(), 0b1100);
  EXPECT_EQ(TFontStyles::FromMask(0xFF), (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
  EXPECT_TRUE(TFontStyles{}.Empty());
}

TEST(Brush, SettingAColourMakesAClearBrushSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  // Setting a colour resets the style, so code that wants a clear brush must set bsClear after the
  // colour.
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsSolid);
}

}  // namespace
