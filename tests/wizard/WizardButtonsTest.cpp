// The three buttons on every page: shown, enabled, captions and widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WizardTestSupport.h"

namespace {

using namespace wizard;
using package::TMessageId;
using wizardtest::Msg;
using wizardtest::WizardTest;

// Checks how the wizard presents Back, Next and Cancel, first through a table of page states and
// then through layout and focus. A row's Package function runs before the wizard is created; the
// page is then set directly and refreshed with UpdatePage, and the buttons are compared with the
// row. The layout tests calculate the expected positions from scaled design sizes, so they don't
// depend on one screen scale.
struct TButtonsCase {
  const char* Name;
  std::uint8_t Page;
  std::function<void(WizardTest&)> Package;
  bool BackVisible;
  bool NextVisible;
  bool NextEnabled;
  TMessageId NextCaption;
  bool CancelVisible;
  bool CancelEnabled;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name when a
// case fails. Without it the struct would be printed as raw bytes.
void PrintTo(const TButtonsCase& c, std::ostream* os) { *os << c.Name; }

void Nothing(WizardTest&) {}

// Next takes another caption only on Ready and Finished. The Installing rows still name a caption,
// because it is compared even while the button is hidden.
const TButtonsCase ButtonsCases[] = {
    {"Welcome", wpWelcome, Nothing, false, true, true, TMessageId::ButtonNext, true, true},
    {"LicenseNotAccepted", wpLicense, Nothing, true, true, false, TMessageId::ButtonNext, true, true},
    {"SelectDir", wpSelectDir, Nothing, true, true, true, TMessageId::ButtonNext, true, true},
    {"Ready", wpReady, Nothing, true, true, true, TMessageId::ButtonInstall, true, true},
    {"Preparing", wpPreparing, Nothing, true, true, false, TMessageId::ButtonNext, true, true},
    {"Installing", wpInstalling, Nothing, false, false, false, TMessageId::ButtonNext, true, false},
    {"InstallingCancellable", wpInstalling,
     [](WizardTest& t) { t.SetOption(package::shCancelWhileInstalling); }, false, false, false,
     TMessageId::ButtonNext, true, true},
    {"InstallingCancellableButNoCancelGiven", wpInstalling,
     [](WizardTest& t) {
       t.SetOption(package::shCancelWhileInstalling);
       // Both settings are given here and CmdNoCancel wins: Cancel stays visible but is disabled.
       startup::CmdNoCancel = true;
     },
     false, false, false, TMessageId::ButtonNext, true, false},
    {"InfoAfter", wpInfoAfter, Nothing, false, true, true, TMessageId::ButtonNext, false, true},
    {"Finished", wpFinished, Nothing, false, true, true, TMessageId::ButtonFinish, false, true},
    {"FinishedAfterInfoAfter", wpFinished, [](WizardTest&) { package::ActiveInfoAfterText = "Read this."; }, true,
     true, true, TMessageId::ButtonFinish, false, true},
};

class ButtonsTest : public WizardTest, public testing::WithParamInterface<TButtonsCase> {};

TEST_P(ButtonsTest, ShowTheStateOfThePage) {
  const TButtonsCase& c = GetParam();
  c.Package(*this);
  CreateWizard();
  // Setting the page directly bypasses the page flow, so a row can test a page that its package
  // would not show.
  Wizard->CurPage = c.Page;
  Wizard->UpdatePage();
  EXPECT_EQ(Wizard->BackButton.Visible(), c.BackVisible);
  EXPECT_EQ(Wizard->NextButton.Visible(), c.NextVisible);
  // The enabled state counts only for a visible button, so NextEnabled in the Installing rows is
  // not compared. CancelEnabled is treated the same way below.
  if (c.NextVisible) {
    EXPECT_EQ(Wizard->NextButton.Enabled(), c.NextEnabled);
  }
  EXPECT_EQ(Wizard->NextButton.Caption(), Msg(c.NextCaption));
  EXPECT_EQ(Wizard->BackButton.Caption(), Msg(TMessageId::ButtonBack));
  EXPECT_EQ(Wizard->CancelButton.Caption(), Msg(TMessageId::ButtonCancel));
  EXPECT_EQ(Wizard->CancelButton.Visible(), c.CancelVisible);
  if (c.CancelVisible) {
    EXPECT_EQ(Wizard->CancelButton.Enabled(), c.CancelEnabled);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ButtonsTest, testing::ValuesIn(ButtonsCases),
                         [](const testing::TestParamInfo<TButtonsCase>& info) { return std::string(info.param.Name); });

using ButtonLayoutTest = WizardTest;

TEST_F(ButtonLayoutTest, ButtonsHaveTheDesignWidthAndSitAtTheRightEdge) {
  CreateWizard();
  const int width = Wizard->ScalePixels(75);
  const int margin = Wizard->ScalePixels(10);
  for (ui::TButton* button : {&Wizard->BackButton, &Wizard->NextButton, &Wizard->CancelButton})
    EXPECT_EQ(button->Width(), width) << button->Name();
  // The positions are checked from the right edge inwards. With a client width of 495 and no
  // scaling, Cancel starts at 495 - 10 - 75 = 410, Next at 410 - 10 - 75 = 325, and Back at 325 -
  // 75 = 250, touching Next without a gap.
  EXPECT_EQ(Wizard->CancelButton.Left() + width, Wizard->ClientWidth() - margin);
  EXPECT_EQ(Wizard->NextButton.Left() + width, Wizard->CancelButton.Left() - margin);
  EXPECT_EQ(Wizard->BackButton.Left() + width, Wizard->NextButton.Left());
}

TEST_F(ButtonLayoutTest, ALongTranslationWidensAllThreeButtonsAlike) {
  package::MessageTable[TMessageId::ButtonFinish] = "&Complete the whole installation now";
  CreateWizard();
  Wizard->Canvas().Font().Assign(Wizard->Font());
  // The ampersand only marks the access key and is not drawn, so the measured text leaves it out.
  // The 20 pixels added to the text are not scaled.
  const int width = Wizard->Canvas().TextWidth("Complete the whole installation now") + 20;
  // If the text fitted the design width, the widths below would match without any widening.
  ASSERT_GT(width, Wizard->ScalePixels(75));
  for (ui::TButton* button : {&Wizard->BackButton, &Wizard->NextButton, &Wizard->CancelButton})
    EXPECT_EQ(button->Width(), width) << button->Name();
  EXPECT_EQ(Wizard->BackButton.Left() + width, Wizard->NextButton.Left());
  EXPECT_EQ(Wizard->CancelButton.Left() + width, Wizard->ClientWidth() - Wizard->ScalePixels(10));
}

TEST_F(ButtonLayoutTest, TheFocusGoesToNextWhenThePageHasNothingElse) {
  AddUserInfo();
  CreateWizard();
  EXPECT_EQ(Wizard->ActiveControl(), &Wizard->NextButton);
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpUserInfo);
  EXPECT_EQ(Wizard->ActiveControl(), &Wizard->UserInfoNameEdit);
  // This click leaves the page only because the name edit already holds a name; an empty one would
  // be refused.
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpReady);
  EXPECT_EQ(Wizard->ActiveControl(), &Wizard->NextButton);
}

}  // namespace
