/*
 * Checks how a message box request turns into text, caption and flags, and which button is taken
 * when nobody can be asked. The fixture installs a presenter that records the request in Shown and
 * answers Retry, so a test calls sysops::MsgBox and then looks at Shown. The presenter and the
 * default captions are state shared by the whole process, which is why TearDown puts both back.
 */
#include "sysops/MsgBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sysops/MsgBoxPresenter.h"
#include "win/Constants.h"

namespace {

using sysops::TMsgBoxType;

struct ShownBox {
  std::string Text;
  std::string Caption;
  win::UINT Flags = 0;
};

// Writes into a ShownBox owned by the fixture, because the presenter itself is handed over to
// InstallMsgBoxPresenter and the test keeps no pointer to it. The referenced box must outlive the
// presenter.
class RecordingPresenter : public sysops::TMsgBoxPresenter {
 public:
  explicit RecordingPresenter(ShownBox& shown, int answer) : Shown(shown), Answer(answer) {}
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    Shown = {text, caption, flags};
    return Answer;
  }

 private:
  ShownBox& Shown;
  int Answer;
};

class MsgBox : public testing::Test {
 protected:
  void SetUp() override {
    // Installing returns the presenter that was active before, and it is kept so that TearDown can
    // hand it back.
    Previous = sysops::InstallMsgBoxPresenter(std::make_unique<RecordingPresenter>(Shown, win::IDRETRY));
  }
  void TearDown() override {
    // This swaps the recorder out while Shown still exists, so no later box can write through a
    // dangling reference.
    sysops::InstallMsgBoxPresenter(std::move(Previous));
    sysops::ResetMsgBoxDefaultCaptions();
  }

  ShownBox Shown;
  std::unique_ptr<sysops::TMsgBoxPresenter> Previous;
};

TEST_F(MsgBox, EachTypeHasItsIconAndBuiltInCaption) {
  struct Case {
    TMsgBoxType Type;
    win::UINT Icon;
    std::string Caption;
  };
  // Warnings and errors share the caption "Error" and differ only in their icon.
  const Case cases[] = {
      {TMsgBoxType::mbInformation, win::MB_ICONINFORMATION, "Information"},
      {TMsgBoxType::mbConfirmation, win::MB_ICONQUESTION, "Confirm"},
      {TMsgBoxType::mbWarning, win::MB_ICONEXCLAMATION, "Error"},
      {TMsgBoxType::mbError, win::MB_ICONSTOP, "Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sysops::MsgBox("text", "", c.Type, win::MB_ABORTRETRYIGNORE), win::IDRETRY);
    EXPECT_EQ(Shown.Text, "text");
    EXPECT_EQ(Shown.Caption, c.Caption);
    EXPECT_EQ(Shown.Flags, win::MB_ABORTRETRYIGNORE | c.Icon);
  }
}

TEST_F(MsgBox, AGivenCaptionWinsOverTheDefault) {
  sysops::MsgBox("Exit setup?", "Exit Setup", TMsgBoxType::mbConfirmation, win::MB_YESNO | win::MB_DEFBUTTON2);
  EXPECT_EQ(Shown.Caption, "Exit Setup");
  EXPECT_EQ(Shown.Flags, win::MB_YESNO | win::MB_DEFBUTTON2 | win::MB_ICONQUESTION);
}

TEST_F(MsgBox, LanguageCaptionsReplaceTheBuiltInOnesUntilReset) {
  sysops::SetMsgBoxDefaultCaption(TMsgBoxType::mbWarning, "Warnung");
  sysops::MsgBox("x", "", TMsgBoxType::mbWarning, win::MB_OK);
  EXPECT_EQ(Shown.Caption, "Warnung");
  // Only the caption for mbWarning was replaced, so an error box must still show the built-in one.
  sysops::MsgBox("x", "", TMsgBoxType::mbError, win::MB_OK);
  EXPECT_EQ(Shown.Caption, "Error");
  sysops::ResetMsgBoxDefaultCaptions();
  sysops::MsgBox("x", "", TMsgBoxType::mbWarning, win::MB_OK);
  EXPECT_EQ(Shown.Caption, "Error");
}

TEST_F(MsgBox, ATypeOutsideTheFourIsShownAsAnError) {
  sysops::MsgBox("x", "", static_cast<TMsgBoxType>(7), win::MB_OK);
  // The value 7 names no type, and the box falls back to the icon and caption of mbError. MB_OK is
  // 0, so the icon is all that is left in the flags.
  EXPECT_EQ(Shown.Flags, win::MB_ICONSTOP);
  EXPECT_EQ(Shown.Caption, "Error");
}

TEST_F(MsgBox, WithoutAPresenterTheBoxGoesToStderrAndTakesItsDefaultButton) {
  // Passing null removes the recorder, so Shown stays untouched here and the result has to come
  // from the flags. TearDown still reinstalls Previous.
  sysops::InstallMsgBoxPresenter(nullptr);
  testing::internal::CaptureStderr();
  int answer = sysops::MsgBox("Really exit?", "Exit Setup", TMsgBoxType::mbConfirmation,
                              win::MB_YESNO | win::MB_DEFBUTTON2);
  std::string printed = testing::internal::GetCapturedStderr();
  // MB_DEFBUTTON2 selects the second button of Yes and No, hence IDNO.
  EXPECT_EQ(answer, win::IDNO);
  EXPECT_NE(printed.find("Exit Setup"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Really exit?"), std::string::npos) << printed;
}

TEST(DefaultMsgBoxButton, IsTheButtonThatDefButtonSelects) {
  struct Case {
    win::UINT Flags;
    int Expected;
  };
  // A default button that the box does not have falls back to the first one: MB_YESNO has two
  // buttons, so MB_DEFBUTTON3 gives IDYES. Icon and foreground bits must not disturb the choice.
  const Case cases[] = {
      {win::MB_OK, win::IDOK},
      {win::MB_OK | win::MB_DEFBUTTON2, win::IDOK},
      {win::MB_OKCANCEL | win::MB_DEFBUTTON2, win::IDCANCEL},
      {win::MB_ABORTRETRYIGNORE, win::IDABORT},
      {win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON3, win::IDIGNORE},
      {win::MB_YESNOCANCEL | win::MB_DEFBUTTON3 | win::MB_ICONQUESTION, win::IDCANCEL},
      {win::MB_YESNO, win::IDYES},
      {win::MB_YESNO | win::MB_DEFBUTTON2, win::IDNO},
      {win::MB_YESNO | win::MB_DEFBUTTON3, win::IDYES},
      {win::MB_RETRYCANCEL | win::MB_DEFBUTTON2 | win::MB_SETFOREGROUND, win::IDCANCEL},
  };
  for (const Case& c : cases) EXPECT_EQ(sysops::DefaultMsgBoxButton(c.Flags), c.Expected) << std::hex << c.Flags;
}

}  // namespace
