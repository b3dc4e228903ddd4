/*
 * Checks the question asked before Setup is left: the driver queues an answer, ExitSetupMsgBox
 * shows the box, and the result is true for Yes alone.
 */
#include "package/dialogs/ExitSetupMsgBox.h"

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "win/Constants.h"

namespace {

class ExitSetupMsgBoxTest : public cvtest::DialogTest {
 protected:
  ExitSetupMsgBoxTest() { UseLanguages({cvtest::LanguageFromSource("English", "English")}); }
};

TEST_F(ExitSetupMsgBoxTest, AsksWithNoAsTheDefaultAndIsTrueOnlyForYes) {
  for (auto [answer, quits] : {std::pair{win::IDYES, true}, std::pair{win::IDNO, false}}) {
    // The answer must be queued before the call, since the box is shown and answered inside it.
    // Without one, the default button decides.
    Driver().AnswerNextMessageBox(answer);
    EXPECT_EQ(package::ExitSetupMsgBox(), quits) << answer;
  }
  const ui::ShownMessageBox& box = Widgets().MessageBoxes().back();
  EXPECT_EQ(box.Text, package::MessageTable[package::TMessageId::ExitSetupMessage]);
  EXPECT_EQ(box.Caption, package::MessageTable[package::TMessageId::ExitSetupCaption]);
  EXPECT_EQ(box.Flags, win::MB_YESNO | win::MB_DEFBUTTON2 | win::MB_ICONQUESTION);
}

TEST_F(ExitSetupMsgBoxTest, ClosingTheBoxWithoutAnAnswerKeepsSetupRunning) {
  EXPECT_FALSE(package::ExitSetupMsgBox());  // the default button, No
}

}  // namespace
