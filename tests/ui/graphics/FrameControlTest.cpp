/*
 * Draws Windows-style button controls and edges into a 30 x 30 bitmap and compares single pixels
 * with the colours expected. A StateCase row gives the state flags, the rectangle to draw in and
 * the pixels to look at; Check clears the bitmap, draws the row and compares, so one row's drawing
 * does not leak into the next. The last two tests go without Check: one wants an untouched bitmap,
 * the other looks at the rectangle DrawEdge hands back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/RasterTestSupport.h"

namespace {

using namespace ui;

constexpr TColor Face = RGB(212, 208, 200);
constexpr TColor Shadow = RGB(128, 128, 128);
constexpr TColor DarkShadow = RGB(64, 64, 64);
constexpr TColor Highlight = RGB(255, 255, 255);
// Differs from every other colour used here, so a pixel that was not drawn cannot pass for a drawn
// one.
constexpr TColor Background = RGB(1, 2, 3);  // what the control leaves alone

struct PixelCheck {
  int X;
  int Y;
  TColor Colour;
};

struct StateCase {
  const char* Name;
  win::UINT State;
  TRect Rect;
  std::vector<PixelCheck> Pixels;
};

class FrameControl : public testing::Test {
 protected:
  FrameControl() : Bitmap(30, 30) {
    Bitmap.Canvas().Brush().SetColor(Background);
    // OtherTypesAreNotDrawn relies on this fill, as it does not go through Check.
    Bitmap.Canvas().FillRect({0, 0, 30, 30});
  }
  void Check(const StateCase& c) {
    SCOPED_TRACE(c.Name);
    // Uses the brush colour set in the constructor, so it counts on the drawing calls leaving the
    // brush as it was.
    Bitmap.Canvas().FillRect({0, 0, 30, 30});
    EXPECT_TRUE(Bitmap.Canvas().DrawFrameControl(c.Rect, DFC_BUTTON, c.State));
    for (const PixelCheck& p : c.Pixels) EXPECT_EQ(Bitmap.Pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
  }
  TBitmap Bitmap;
};

// The 13 x 13 check box: a sunken edge (shadow and dark shadow at the top
// left, highlight and face at the bottom right), the mark 3 pixels in.
TEST_F(FrameControl, CheckBoxStates) {
  const TRect box{0, 0, 13, 13};
  // (13, 0) is the first column right of the box and has to stay background. In the wide rectangle
  // the box starts at (19 - 13) / 2 = 3, so it covers columns 3 to 15, and 2 and 16 stay
  // background.
  const std::vector<StateCase> cases = {
      {"unchecked", DFCS_BUTTONCHECK, box,
       {{0, 0, Shadow}, {11, 0, Shadow}, {12, 0, Highlight}, {0, 12, Highlight}, {1, 1, DarkShadow},
        {11, 1, Face}, {6, 6, clWhite}, {9, 3, clWhite}, {13, 0, Background}}},
      {"checked", DFCS_BUTTONCHECK | DFCS_CHECKED, box,
       {{9, 3, clBlack}, {3, 5, clBlack}, {5, 9, clBlack}, {3, 3, clWhite}, {9, 9, clWhite}}},
      {"grayed", DFCS_BUTTON3STATE | DFCS_CHECKED, box,
       {{9, 3, Shadow}, {2, 2, Highlight}, {3, 2, Face}, {0, 0, Shadow}}},
      {"three-state but unchecked", DFCS_BUTTON3STATE, box, {{9, 3, clWhite}, {2, 2, clWhite}}},
      {"disabled", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, box, {{9, 3, Shadow}, {9, 9, Face}}},
      {"pushed", DFCS_BUTTONCHECK | DFCS_PUSHED, box, {{6, 6, Face}, {1, 1, DarkShadow}}},
      {"flat", DFCS_BUTTONCHECK | DFCS_FLAT, box, {{0, 0, Shadow}, {12, 12, Shadow}, {1, 1, clWhite}}},
      {"mono", DFCS_BUTTONCHECK | DFCS_MONO, box, {{0, 0, clBlack}, {12, 12, clBlack}, {1, 1, clWhite}}},
      {"centred in a wide rectangle", DFCS_BUTTONCHECK, {0, 0, 19, 13},
       {{2, 0, Background}, {3, 0, Shadow}, {15, 12, Highlight}, {16, 0, Background}}},
  };
  for (const StateCase& c : cases) Check(c);
}

// The 12 x 12 radio button, top-left aligned in a 13 x 13 cell.
TEST_F(FrameControl, RadioButtonStates) {
  const TRect box{0, 0, 13, 13};
  // In the 24-pixel cell each pixel of the 12 x 12 button becomes a 2 x 2 block: the shadow at (4,
  // 0) covers (8, 0) to (9, 1).
  const std::vector<StateCase> cases = {
      {"unchecked", DFCS_BUTTONRADIO, box,
       {{0, 0, Background}, {4, 0, Shadow}, {0, 4, Shadow}, {11, 7, Highlight}, {7, 11, Highlight},
        {4, 1, DarkShadow}, {10, 7, Face}, {5, 5, clWhite}, {12, 12, Background}}},
      {"checked", DFCS_BUTTONRADIO | DFCS_CHECKED, box,
       {{5, 4, clBlack}, {4, 5, clBlack}, {7, 6, clBlack}, {4, 4, clWhite}, {3, 5, clWhite}}},
      {"disabled", DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE, box, {{5, 5, Shadow}, {3, 5, Face}}},
      {"flat", DFCS_BUTTONRADIO | DFCS_FLAT, box, {{4, 0, Shadow}, {7, 11, Shadow}, {4, 1, clWhite}}},
      {"doubled in a 24-pixel cell", DFCS_BUTTONRADIO | DFCS_CHECKED, {0, 0, 24, 24},
       {{0, 0, Background}, {8, 0, Shadow}, {9, 1, Shadow}, {11, 11, clBlack}, {12, 12, clBlack}}},
  };
  for (const StateCase& c : cases) Check(c);
}

TEST_F(FrameControl, PushButtonRaisedOrSunken) {
  const TRect button{0, 0, 20, 10};
  Check({"raised", DFCS_BUTTONPUSH, button,
         {{0, 0, Face}, {19, 9, DarkShadow}, {1, 1, Highlight}, {18, 8, Shadow}, {10, 5, Face}}});
  Check({"pushed", DFCS_BUTTONPUSH | DFCS_PUSHED, button,
         {{0, 0, Shadow}, {19, 9, Highlight}, {1, 1, DarkShadow}, {10, 5, Face}}});
}

TEST_F(FrameControl, OtherTypesAreNotDrawn) {
  EXPECT_FALSE(Bitmap.Canvas().DrawFrameControl({0, 0, 13, 13}, 1, 0));
  // InkBounds gives an empty TRect only when no pixel differs from the background.
  EXPECT_EQ(cvtest::InkBounds(Bitmap, Background), TRect{});
}

TEST_F(FrameControl, EdgeAdjustShrinksByTheRingsDrawn) {
  TRect rect{0, 0, 10, 10};
  // EDGE_SUNKEN draws two rings, so with BF_ADJUST each side moves in by 2.
  Bitmap.Canvas().DrawEdge(rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  EXPECT_EQ(rect, (TRect{2, 2, 8, 8}));
  rect = {0, 0, 10, 10};
  // One ring on two sides: left and top move in by 1, right and bottom stay at 10.
  Bitmap.Canvas().DrawEdge(rect, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_ADJUST);
  EXPECT_EQ(rect, (TRect{1, 1, 10, 10}));
  rect = {0, 0, 10, 10};
  // Without BF_ADJUST the edge is drawn but the rectangle stays as it was.
  Bitmap.Canvas().DrawEdge(rect, EDGE_RAISED, BF_RECT);
  EXPECT_EQ(rect, (TRect{0, 0, 10, 10}));
}

}  // namespace
