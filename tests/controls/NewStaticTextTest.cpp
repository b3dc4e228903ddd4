// TNewStaticText: its window, its size fitted to the caption, and its
// accelerator. Sizes are checked against the installed (headless) font
// engine's own measurements, so the test checks the fitting, not the font.
#include "controls/NewStaticText.h"

#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

class NewStaticTextTest : public testing::Test {
 protected:
  // Label is made by Add, which needs Form, so Form has to stay declared before Label.
  NewStaticTextTest() : Form(Application().CreateForm<TForm>()), Label(Add<TNewStaticText>()) {
    Form.SetWidth(400);
    Form.SetHeight(300);
  }

  // Creates a control owned by the form and placed on it. The form keeps ownership, so the
  // reference lasts until the form or a test destroys the control.
  template <class T>
  T& Add() {
    T& control = TComponent::Create<T>(Form);
    control.SetParent(&Form);
    return control;
  }

  // Measures in the label's font as it is at the time of the call, so after a font change the
  // expected size follows. The text is measured as given, with no accelerator marks removed.
  int TextWidth(const std::string& text) const { return CurrentFontEngine().TextWidth(Label.Font(), text); }
  int LineHeight() const { return CurrentFontEngine().Metrics(Label.Font()).Height; }

  HeadlessSession Session;
  TForm& Form;
  TNewStaticText& Label;
};

TEST_F(NewStaticTextTest, NewLabel) {
  // A label of its own, without a parent or a caption, so that the starting values are seen
  // untouched by the fixture.
  TNewStaticText& fresh = TComponent::Create<TNewStaticText>(Form);
  EXPECT_EQ(fresh.Width(), 65);
  EXPECT_EQ(fresh.Height(), 17);
  EXPECT_TRUE(fresh.AutoSize());
  EXPECT_TRUE(fresh.ShowAccelChar());
  EXPECT_FALSE(fresh.WordWrap());
  EXPECT_FALSE(fresh.TabStop());
  EXPECT_TRUE(fresh.ParentColor());
  EXPECT_TRUE(fresh.ParentFont());
}

TEST_F(NewStaticTextTest, StaticWindowStyles) {
  struct Case {
    bool WordWrap;
    bool ShowAccelChar;
    DWORD Styles;
  };
  // The two settings act independently: SS_LEFTNOWORDWRAP is there unless words wrap, and
  // SS_NOPREFIX when accelerator characters are off.
  const Case cases[] = {
      {false, true, SS_NOTIFY | SS_LEFTNOWORDWRAP},
      {true, true, SS_NOTIFY},
      {false, false, SS_NOTIFY | SS_LEFTNOWORDWRAP | SS_NOPREFIX},
      {true, false, SS_NOTIFY | SS_NOPREFIX},
  };
  for (const Case& c : cases) {
    Label.SetWordWrap(c.WordWrap);
    Label.SetShowAccelChar(c.ShowAccelChar);
    TCreateParams params = Label.GetCreateParams();
    EXPECT_EQ(params.WinClassName, "STATIC");
    // The low 16 bits hold the styles that belong to the window class; the general window styles
    // lie above them and are masked out.
    EXPECT_EQ(params.Style & 0xFFFF, c.Styles) << c.WordWrap << c.ShowAccelChar;
  }
}

TEST_F(NewStaticTextTest, ChangingWordWrapOrPrefixesMakesANewWindow) {
  Form.Show();
  ASSERT_TRUE(Label.HandleAllocated());
  EXPECT_FALSE(GetWindowLong(Label.Handle(), GWL_STYLE) & SS_NOPREFIX);
  Label.SetShowAccelChar(false);
  // The handle is fetched again for each check, because the change before it replaced the window
  // and an earlier handle would no longer be valid.
  EXPECT_TRUE(GetWindowLong(Label.Handle(), GWL_STYLE) & SS_NOPREFIX);
  // SS_LEFTNOWORDWRAP consists of more than one bit, so the masked value is compared with the
  // whole constant; testing for nonzero would accept part of it.
  EXPECT_EQ(GetWindowLong(Label.Handle(), GWL_STYLE) & SS_LEFTNOWORDWRAP, SS_LEFTNOWORDWRAP);
  Label.SetWordWrap(true);
  EXPECT_NE(GetWindowLong(Label.Handle(), GWL_STYLE) & SS_LEFTNOWORDWRAP, SS_LEFTNOWORDWRAP);
}

TEST_F(NewStaticTextTest, AutoSizeFitsTheCaption) {
  struct Case {
    const char* Caption;
    bool ShowAccelChar;
    const char* Measured;  // what one line measures
  };
  // With accelerators on, a single & is not measured and && counts as one. A caption that shows
  // nothing is measured as a space, so the label keeps the height of a line.
  const Case cases[] = {
      {"", true, " "},
      {"", false, " "},
      {"&", true, " "},  // a lone accelerator mark measures like nothing
      {"&", false, "&"},
      {"Hello", true, "Hello"},
      {"&Next >", true, "Next >"},
      {"&Next >", false, "&Next >"},
      {"a && b", true, "a & b"},
  };
  for (const Case& c : cases) {
    Label.SetShowAccelChar(c.ShowAccelChar);
    Label.SetCaption(c.Caption);
    Label.SetCaption(std::string(c.Caption) + "x");  // a change, so that it fits again
    Label.SetCaption(c.Caption);
    // The fitted size is one pixel more than the text in both directions.
    EXPECT_EQ(Label.Width(), TextWidth(c.Measured) + 1) << '"' << c.Caption << '"' << c.ShowAccelChar;
    EXPECT_EQ(Label.Height(), LineHeight() + 1) << '"' << c.Caption << '"';
  }
}

TEST_F(NewStaticTextTest, KeepsItsPlace) {
  // Fitting may change the width and height set here, but not the left and top edges.
  Label.SetBounds(30, 40, 200, 50);
  Label.SetCaption("Text");
  EXPECT_EQ(Label.Left(), 30);
  EXPECT_EQ(Label.Top(), 40);
}

TEST_F(NewStaticTextTest, WordWrappingLabelGrowsInHeight) {
  const std::string caption = "Setup will install the program into the following folder on your computer.";
  Label.SetWordWrap(true);
  // Wrapping is already on, so the width of 120 set here is the limit at which the lines of the
  // caption break.
  Label.SetBounds(10, 10, 120, 17);
  Label.SetCaption(caption);
  // Undoes the one pixel added to the height to get the number of lines. The check below then
  // proves that the height is a whole number of lines plus that pixel.
  int lines = (Label.Height() - 1) / LineHeight();
  EXPECT_GT(lines, 2);
  EXPECT_EQ(Label.Height(), lines * LineHeight() + 1);
  // The width shrinks to the longest line, so it may end below 120 but never above it.
  EXPECT_LE(Label.Width(), 120);
  EXPECT_GT(Label.Width(), 100);

  // Turning wrapping off fits again at once, and the label goes back to one line that may be wider
  // than the 120 set before.
  Label.SetWordWrap(false);
  EXPECT_EQ(Label.Width(), TextWidth(caption) + 1);
  EXPECT_EQ(Label.Height(), LineHeight() + 1);
}

TEST_F(NewStaticTextTest, WithoutAutoSizeTheBoundsStay) {
  Label.SetAutoSize(false);
  Label.SetBounds(0, 0, 200, 40);
  Label.SetCaption("Hello");
  // Neither a new caption nor a new font may resize the label while AutoSize is off.
  Label.Font().SetSize(20);
  EXPECT_EQ(Label.Width(), 200);
  EXPECT_EQ(Label.Height(), 40);
  // Turning it on fits immediately, using the font of size 20 set in the meantime.
  Label.SetAutoSize(true);
  EXPECT_EQ(Label.Width(), TextWidth("Hello") + 1);
}

TEST_F(NewStaticTextTest, FontChangeFitsAgain) {
  Label.SetCaption("Hello");
  int small = Label.Width();
  // The font is changed in place through the reference, so the label has to be told by its font
  // that it must fit again.
  Label.Font().SetSize(16);
  EXPECT_GT(Label.Width(), small);
  EXPECT_EQ(Label.Width(), TextWidth("Hello") + 1);
}

TEST_F(NewStaticTextTest, FitsOnceLoadingEnds) {
  Label.BeginLoading();
  Label.SetCaption("A longer caption");
  // Still the starting width: while loading, a caption is stored but not fitted, and EndLoading
  // makes up for it.
  EXPECT_EQ(Label.Width(), 65);
  Label.EndLoading();
  EXPECT_EQ(Label.Width(), TextWidth("A longer caption") + 1);
}

class StaticTextAcceleratorTest : public NewStaticTextTest {
 protected:
  // Other gets the focus at the start, so that each test can tell whether the accelerator moved
  // it. The form must be shown before SetFocus, as a control without a visible window cannot take
  // the focus.
  StaticTextAcceleratorTest() : Other(Add<TEdit>()), Target(Add<TEdit>()) {
    Label.SetCaption("&Name:");
    Label.SetFocusControl(&Target);
    Form.Show();
    Other.SetFocus();
  }
  // Matches the & before the N in the caption. The key goes through the driver to the focused
  // control, as typing would.
  void PressAltN() { Session.Driver().PressKey('N', {ssAlt}); }

  TEdit& Other;
  TEdit& Target;
};

TEST_F(StaticTextAcceleratorTest, MovesTheFocusToFocusControl) {
  PressAltN();
  EXPECT_TRUE(Target.Focused());
}

TEST_F(StaticTextAcceleratorTest, NotWithoutAcceleratorCharacters) {
  // The caption still contains &N, but the mark is now ordinary text and must not act as an
  // accelerator.
  Label.SetShowAccelChar(false);
  PressAltN();
  EXPECT_TRUE(Other.Focused());
}

TEST_F(StaticTextAcceleratorTest, NotWhenDisabled) {
  Label.SetEnabled(false);
  PressAltN();
  EXPECT_TRUE(Other.Focused());
}

TEST_F(StaticTextAcceleratorTest, NotWhenTheTargetCannotTakeTheFocus) {
  // The label itself stays enabled here, so it is the state of the target that keeps the focus
  // where it is.
  Target.SetEnabled(false);
  PressAltN();
  EXPECT_TRUE(Other.Focused());
}

TEST_F(StaticTextAcceleratorTest, OtherCharactersDoNothing) {
  Session.Driver().PressKey('A', {ssAlt});
  EXPECT_TRUE(Other.Focused());
}

TEST_F(StaticTextAcceleratorTest, FocusControlIsClearedWhenItIsDestroyed) {
  // The label must drop its pointer when the target goes; the key press afterwards would otherwise
  // use a destroyed control.
  Form.DestroyComponent(Target);
  EXPECT_EQ(Label.FocusControl(), nullptr);
  PressAltN();
  EXPECT_TRUE(Other.Focused());
}

TEST_F(NewStaticTextTest, PaintsTheCaptionWithItsUnderlineWhileCuesShow) {
  Label.SetCaption("&M");
  Form.Show();
  // Paints the label into a fresh bitmap and counts the black pixels, those of the letter together
  // with those of its underline if it is drawn.
  auto underlinePixels = [&] {
    TBitmap bitmap(Label.Width(), Label.Height());
    RasterDevice device(bitmap);
    Label.PaintWindow(device);
    int dark = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Pixel(x, y) == clBlack) ++dark;
    return dark;
  };
  // The shift binds tighter than the |, so the action is in the low word and the flag in the high
  // word. Clearing the hide flag makes the underlines show; setting it hides them.
  Form.Perform(WM_CHANGEUISTATE, UIS_CLEAR | UISF_HIDEACCEL << 16);
  int withUnderline = underlinePixels();
  Form.Perform(WM_CHANGEUISTATE, UIS_SET | UISF_HIDEACCEL << 16);
  int withoutUnderline = underlinePixels();
  // The letter must be painted even without its underline. Otherwise the comparison below would
  // also hold for a label that draws the line alone.
  EXPECT_GT(withoutUnderline, 0);
  EXPECT_GT(withUnderline, withoutUnderline);
}

}  // namespace
}  // namespace controls
