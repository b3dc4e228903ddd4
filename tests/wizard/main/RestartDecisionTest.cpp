/*
 * Puts the restart decision through a table of installation modes, with and without the no-restart
 * switch. Each row begins with reset process-wide values and a fresh prefix, sets the header and
 * the switch, calls the decision once, and checks its result together with the question box it did
 * or did not raise.
 */
#include "wizard/main/RestartDecision.h"

#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "win/Constants.h"

namespace {

struct TRestartCase {
  const char* Name;
  package::TSetupInstallMode Mode;
  bool NoRestart;
  bool YesRadioChecked;
  // Where no question is expected, the answer is the opposite of the expected result, so a box
  // that did appear and was obeyed would flip it. In the silent and very silent rows the radio
  // button is set against the result in the same way.
  int Answer;
  bool ExpectQuestion;
  bool ExpectRestart;
};

TEST(RestartDecision, FollowsTheInstallationMode) {
  const TRestartCase cases[] = {
      {"normal, Yes chosen", package::imNormal, false, true, win::IDNO, false, true},
      {"normal, No chosen", package::imNormal, false, false, win::IDYES, false, false},
      {"normal ignores /NoRestart", package::imNormal, true, true, win::IDNO, false, true},
      {"silent asks, Yes", package::imSilent, false, false, win::IDYES, true, true},
      {"silent asks, No", package::imSilent, false, true, win::IDNO, true, false},
      {"silent with /NoRestart", package::imSilent, true, true, win::IDYES, false, false},
      {"very silent restarts without a question", package::imVerySilent, false, false, win::IDNO, false, true},
      {"very silent with /NoRestart", package::imVerySilent, true, true, win::IDYES, false, false},
  };
  for (const TRestartCase& c : cases) {
    SCOPED_TRACE(c.Name);
    maintest::TMainStateScope state;
    cvtest::TempPrefix prefix;
    maintest::LoadEnglishMessages();
    startuptest::TRecordedBoxes boxes(c.Answer);
    package::SetupHeader.AppName = "Demo";
    package::SetupHeader.InstallMode = c.Mode;
    startup::CmdNoRestart = c.NoRestart;
    EXPECT_EQ(wizard::DecideRestartSystem(c.YesRadioChecked), c.ExpectRestart);
    ASSERT_EQ(boxes.Shown.size(), c.ExpectQuestion ? 1u : 0u);
    if (c.ExpectQuestion) {
      EXPECT_EQ(boxes.Shown[0].Text, "The computer must restart to complete the installation of Demo.\r\n\r\nRestart now?");
      EXPECT_EQ(boxes.Shown[0].Flags & 0xF, win::MB_YESNO);
    }
  }
}

}  // namespace
