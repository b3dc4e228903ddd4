// TNewProgressBar: the 32-bit range, the clamped position and what reaches
// the progress window (0..65535).
#include "controls/NewProgressBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "ui/Application.h"
#include "ui/SystemMetrics.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

class NewProgressBarTest : public testing::Test {
 protected:
  // The initialisers rely on the order of the members below: the session first, then the form,
  // then the bar, which the form owns.
  NewProgressBarTest() : Form(Application().CreateForm<TForm>()), Bar(TComponent::Create<TNewProgressBar>(Form)) {
    Bar.SetParent(&Form);
  }

  // Counts the progress entries recorded by the headless window. The bar must have its window
  // already. The record starts before the test's own steps, so callers compare with an earlier
  // count.
  int PeerProgressChanges() const {
    const auto& changes = static_cast<HeadlessPeer*>(Bar.Peer())->Changes;
    return static_cast<int>(std::count(changes.begin(), changes.end(), PeerProgress));
  }

  HeadlessSession Session;
  TForm& Form;
  TNewProgressBar& Bar;
};

TEST_F(NewProgressBarTest, NewBar) {
  EXPECT_EQ(Bar.Width(), 150);
  EXPECT_EQ(Bar.Height(), GetSystemMetrics(SM_CYVSCROLL));
  EXPECT_EQ(Bar.Min(), 0);
  EXPECT_EQ(Bar.Max(), 100);
  EXPECT_EQ(Bar.Position(), 0);
  // The window parameters can be read without a window being created.
  TCreateParams params = Bar.GetCreateParams();
  EXPECT_EQ(params.WinClassName, "msctls_progress32");
  EXPECT_TRUE(params.Style & PBS_SMOOTH);
}

TEST_F(NewProgressBarTest, PositionIsClampedAndScaled) {
  struct Case {
    std::int32_t Min;
    std::int32_t Max;
    std::int32_t Set;
    std::int32_t Stored;
    int Sent;
  };
  // Sent is (position - Min) / (Max - Min) * 65535, rounded. For 2000 in 1000..5000 that is 0.25 *
  // 65535 = 16383.75, so 16384. The full 32-bit range spans 4294967295, which does not fit in 32
  // signed bits, so the calculation needs a wider type.
  const Case cases[] = {
      {0, 100, 40, 40, 26214},
      {0, 100, 50, 50, 32768},  // 32767.5 rounds away from zero
      {0, 100, 150, 100, 65535},
      {0, 100, -5, 0, 0},
      {1000, 5000, 2000, 2000, 16384},
      {-100, 100, 0, 0, 32768},
      {INT_MIN, INT_MAX, INT_MAX, INT_MAX, 65535},
      {INT_MIN, INT_MAX, 0, 0, 32768},
      {INT_MIN, INT_MAX, INT_MIN, INT_MIN, 0},
  };
  Form.Show();
  for (const Case& c : cases) {
    // Opens the range fully first, so the bounds and position left by the previous case cannot
    // interfere with the new ones: setting a bound clamps the position again.
    Bar.SetMin(INT_MIN);
    Bar.SetMax(INT_MAX);
    Bar.SetMin(c.Min);
    Bar.SetMax(c.Max);
    Bar.SetPosition(c.Set);
    EXPECT_EQ(Bar.Position(), c.Stored) << c.Min << ".." << c.Max << " set " << c.Set;
    EXPECT_EQ(Bar.WindowPosition(), c.Sent) << c.Min << ".." << c.Max << " set " << c.Set;
    EXPECT_EQ(ProgressWindowPosition(c.Stored, c.Min, c.Max), c.Sent);
  }
}

TEST_F(NewProgressBarTest, WindowGetsItsRangeAndTheStoredPosition) {
  // Set before there is a window. The values are kept in the bar and passed on when the form is
  // shown.
  Bar.SetMax(200);
  Bar.SetPosition(150);
  EXPECT_FALSE(Bar.HandleAllocated());
  Form.Show();
  EXPECT_EQ(Bar.WindowRangeMin(), 0);
  EXPECT_EQ(Bar.WindowRangeMax(), 65535);
  // 150 of 200 is 0.75 * 65535 = 49151.25, rounded to 49151.
  EXPECT_EQ(Bar.WindowPosition(), 49151);
  EXPECT_EQ(SendMessage(Bar.Handle(), PBM_GETPOS, 0, 0), 49151);
  // A nonzero wParam asks for the lower limit, zero for the upper one.
  EXPECT_EQ(SendMessage(Bar.Handle(), PBM_GETRANGE, 1, 0), 0);
  EXPECT_EQ(SendMessage(Bar.Handle(), PBM_GETRANGE, 0, 0), 65535);
}

TEST_F(NewProgressBarTest, EveryChangeReachesThePeer) {
  Form.Show();
  int before = PeerProgressChanges();
  Bar.SetPosition(10);
  Bar.SetMax(50);
  Bar.SetMin(5);
  // Each setter reports once, including the two bounds, although the position stays 10: a new
  // bound changes the share that is done.
  EXPECT_EQ(PeerProgressChanges(), before + 3);
  // (10 - 5) / (50 - 5) * 65535 is about 7281.7, so 7282 is sent.
  EXPECT_EQ(Bar.WindowPosition(), ProgressWindowPosition(10, 5, 50));
}

TEST_F(NewProgressBarTest, SettingABoundAppliesThePositionAgain) {
  Bar.SetPosition(80);
  Bar.SetMax(50);
  EXPECT_EQ(Bar.Position(), 50);
  Bar.SetMin(60);  // stored without checking against Max
  EXPECT_EQ(Bar.Min(), 60);
  // Min is now 60 and Max 50. The position was 50 and ends at 60, so the lower bound wins when the
  // two cross.
  EXPECT_EQ(Bar.Position(), 60);
}

TEST_F(NewProgressBarTest, EmptyRangeShowsAnEmptyBar) {
  Form.Show();
  Bar.SetMax(0);
  // With Min equal to Max there is no share to work out. The function answers -1 in place of a
  // division by zero, and the window stays at 0.
  EXPECT_EQ(ProgressWindowPosition(0, 0, 0), -1);
  EXPECT_EQ(Bar.WindowPosition(), 0);
}

TEST_F(NewProgressBarTest, WindowAnswersTheOldValues) {
  Form.Show();
  Bar.SetPosition(100);
  // PBM_SETPOS answers the position before the change, here 65535 for 100 of 100. The 70000 itself
  // is clamped to the window's upper limit.
  EXPECT_EQ(SendMessage(Bar.Handle(), PBM_SETPOS, 70000, 0), 65535);
  EXPECT_EQ(Bar.WindowPosition(), 65535);
  // The answer holds the old range, lower limit in the low word and upper in the high word. The
  // position is then cut to the new limit of 100.
  EXPECT_EQ(SendMessage(Bar.Handle(), PBM_SETRANGE, 0, MAKELPARAM(0, 100)), MAKELPARAM(0, 65535));
  EXPECT_EQ(Bar.WindowPosition(), 100);
}

TEST_F(NewProgressBarTest, PaintsTheDoneShareInTheHighlightColour) {
  // The frame and gap take 2 pixels on each side, so a width of 104 leaves exactly 100 to fill and
  // one pixel stands for one percent.
  Bar.SetWidth(104);
  Bar.SetPosition(40);
  Form.Show();
  TBitmap bitmap(Bar.Width(), Bar.Height());
  RasterDevice device(bitmap);
  Bar.PaintWindow(device);
  int y = Bar.Height() / 2;
  TColor highlight = ColorToRGB(clHighlight);
  int filled = 0;
  for (int x = 0; x < bitmap.Width(); ++x)
    if (bitmap.Pixel(x, y) == highlight) ++filled;
  // 40 % of the 100 pixels inside the frame and its one-pixel gap.
  EXPECT_EQ(filled, 40);
  // The filled part runs from pixel 2 to pixel 41, so 1 and 42 are its nearest neighbours on
  // either side.
  EXPECT_EQ(bitmap.Pixel(2, y), highlight);
  EXPECT_NE(bitmap.Pixel(1, y), highlight);
  EXPECT_NE(bitmap.Pixel(42, y), highlight);
}

}  // namespace
}  // namespace controls
