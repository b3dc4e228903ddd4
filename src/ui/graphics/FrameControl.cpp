// DrawFrameControl and DrawEdge in the classic look: two rings of 3-D
// colours, lit from the top left, the bottom-right colours taking the
// corners they share.
#include <algorithm>
#include <array>
#include <string_view>

#include "ui/graphics/Canvas.h"
#include "ui/graphics/PaintDevice.h"

namespace ui {

namespace {

// Paints 3-D edges and button controls from solid fills alone. DrawEdge draws up to two one-pixel
// rings, the outer one first, and moves the rectangle inwards after each. DrawFrameControl reads
// the low bits of the state to choose push button, radio button or check box; the push button and
// check box borrow DrawEdge unless they are flat or mono, while the radio button and the check
// mark are sampled pixel by pixel from character patterns.
struct TRing {
  TColor TopLeft;
  TColor BottomRight;
};

constexpr TRing RaisedOuter{cl3DLight, cl3DDkShadow};
// The two sunken pairs also colour the radio button's round rings, so a change here shows there as
// well as in DrawEdge.
constexpr TRing SunkenOuter{clBtnShadow, clBtnHighlight};
constexpr TRing RaisedInner{clBtnHighlight, clBtnShadow};
constexpr TRing SunkenInner{cl3DDkShadow, cl3DLight};

// The classic check mark, 7 x 7, in a 13 x 13 box three pixels in.
constexpr std::array<std::string_view, 7> CheckMark = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

// The classic radio button, 12 x 12: o outer ring, i inner ring, w inside,
// d the dot. The ring's upper-left half (x + y < 11) is the shadowed one.
constexpr std::array<std::string_view, 12> RadioButton = {
    "....oooo....", "..ooiiiioo..", ".oiiwwwwiio.", ".oiwwwwwwio.", "oiwwwddwwwio", "oiwwddddwwio",
    "oiwwddddwwio", "oiwwwddwwwio", ".oiwwwwwwio.", ".oiiwwwwiio.", "..ooiiiioo..", "....oooo....",
};

// The largest square centred in rect.
TRect SquareIn(const TRect& rect) {
  // A 20 x 13 rectangle gives side 13, moved 3 to the right and 0 down; an odd remainder leaves
  // the spare pixel at the right or bottom.
  int side = std::min(rect.Width(), rect.Height());
  int left = rect.Left + (rect.Width() - side) / 2;
  int top = rect.Top + (rect.Height() - side) / 2;
  return Bounds(left, top, side, side);
}

}  // namespace

bool TCanvas::DrawEdge(TRect& rect, win::UINT edge, win::UINT flags) {
  DrawingDevice();
  auto ring = [&](const TRing& colours) {
    // Shrinking can use up a thin rectangle: 2 x 10 is 0 wide after the outer ring, and the inner
    // ring's right side would then paint over the outer left column.
    if (IsRectEmpty(rect)) return;
    if (flags & BF_TOP) FillSolid({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1}, colours.TopLeft);
    if (flags & BF_LEFT) FillSolid({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1}, colours.TopLeft);
    if (flags & BF_BOTTOM) FillSolid({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, colours.BottomRight);
    if (flags & BF_RIGHT) FillSolid({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, colours.BottomRight);
  };
  // The rings and the middle fill work on the shrunk rectangle, so the caller's one is kept for
  // the case without BF_ADJUST.
  TRect original = rect;
  auto shrink = [&]() {
    // Only sides that are drawn move in, so the middle fill reaches the outer border on the
    // others.
    if (flags & BF_LEFT) ++rect.Left;
    if (flags & BF_TOP) ++rect.Top;
    if (flags & BF_RIGHT) --rect.Right;
    if (flags & BF_BOTTOM) --rect.Bottom;
  };
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    ring(edge & BDR_RAISEDOUTER ? RaisedOuter : SunkenOuter);
    shrink();
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    ring(edge & BDR_RAISEDINNER ? RaisedInner : SunkenInner);
    shrink();
  }
  // This must come after both shrinks and before the restore, or the fill would cover the rings.
  if (flags & BF_MIDDLE) FillSolid(rect, clBtnFace);
  if (!(flags & BF_ADJUST)) rect = original;
  return true;
}

bool TCanvas::DrawFrameControl(const TRect& rect, win::UINT type, win::UINT state) {
  if (type != DFC_BUTTON) return false;
  DrawingDevice();
  bool flat = (state & DFCS_FLAT) != 0;
  bool mono = (state & DFCS_MONO) != 0;
  bool inactive = (state & DFCS_INACTIVE) != 0;
  bool pushed = (state & DFCS_PUSHED) != 0;
  bool checked = (state & DFCS_CHECKED) != 0;
  // The kinds lie in the low five bits and the modifiers start at 0x100. A push button needs an
  // exact match, the radio button only its bit, and whatever remains is drawn as a check box.
  win::UINT kind = state & 0x1F;

  if (kind == DFCS_BUTTONPUSH) {
    TRect area = rect;
    if (flat || mono) {
      TColor frame = mono ? clWindowFrame : clBtnShadow;
      // Filling the whole area and then its inside leaves a frame one pixel wide.
      FillSolid(area, frame);
      InflateRect(area, -1, -1);
      FillSolid(area, clBtnFace);
    } else {
      DrawEdge(area, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    return true;
  }

  TRect box = SquareIn(rect);
  int side = box.Width();
  if (side <= 0) return true;
  TColor inside = pushed || inactive ? clBtnFace : clWindow;
  bool grayed = checked && (kind & DFCS_BUTTON3STATE) != 0;

  if (kind & DFCS_BUTTONRADIO) {
    // Scaled by a whole factor when it fits, by nearest pixel when smaller.
    int scale = std::max(1, side / 12);
    // Side 30 gives scale 2, pattern 24 and a margin of 3; side 8 gives pattern 8, whose last
    // pixel samples cell 7 * 12 / 8 = 10. Either way the indexes stay within 0 to 11.
    int pattern = side < 12 ? side : 12 * scale;
    int left = box.Left + (side - pattern) / 2;
    int top = box.Top + (side - pattern) / 2;
    for (int y = 0; y < pattern; ++y) {
      for (int x = 0; x < pattern; ++x) {
        int px = side < 12 ? x * 12 / side : x / scale;
        int py = side < 12 ? y * 12 / side : y / scale;
        char cell = RadioButton[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)];
        bool shadowed = px + py < 11;
        TColor colour;
        switch (cell) {
          case 'o':
            colour = mono ? clWindowFrame : flat ? clBtnShadow : shadowed ? SunkenOuter.TopLeft : SunkenOuter.BottomRight;
            break;
          case 'i':
            colour = mono || flat ? inside : shadowed ? SunkenInner.TopLeft : SunkenInner.BottomRight;
            break;
          case 'd':
            colour = checked ? (inactive ? clBtnShadow : clWindowText) : inside;
            break;
          case 'w':
            colour = inside;
            break;
          // Pixels outside the circle are skipped, so the background shows through at the corners.
          default:
            continue;
        }
        FillSolid(Bounds(left + x, top + y, 1, 1), colour);
      }
    }
    return true;
  }

  TRect inner = box;
  if (flat || mono) {
    FillSolid(inner, mono ? clWindowFrame : clBtnShadow);
    InflateRect(inner, -1, -1);
    FillSolid(inner, inside);
    // The second inset matches the two rings of the 3-D case: a 13-pixel box leaves a 9 x 9 inner
    // area either way.
    InflateRect(inner, -1, -1);
  } else {
    DrawEdge(inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  // A pushed or inactive box skips the dither and gets the plain face colour from inside.
  if (grayed && !pushed && !inactive) {
    // The grayed state's dither of face and highlight.
    for (int y = inner.Top; y < inner.Bottom; ++y)
      for (int x = inner.Left; x < inner.Right; ++x)
        FillSolid(Bounds(x, y, 1, 1), ((x + y) & 1) == 0 ? clBtnHighlight : clBtnFace);
  } else {
    FillSolid(inner, inside);
  }
  if (checked) {
    TColor mark = inactive || grayed ? clBtnShadow : clWindowText;
    // Three pixels stay free on each side: side 13 gives 7, one pixel per pattern cell, side 20
    // gives 14 and doubles each cell, and side 6 or less draws no mark.
    int size = side - 6;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (CheckMark[static_cast<std::size_t>(y * 7 / size)][static_cast<std::size_t>(x * 7 / size)] == '#')
          FillSolid(Bounds(box.Left + 3 + x, box.Top + 3 + y, 1, 1), mark);
  }
  return true;
}

}  // namespace ui
