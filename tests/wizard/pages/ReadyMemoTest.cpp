/*
 * Pins down the text wizard::BuildReadyMemoText makes from a TReadyMemoInput, the package options
 * and the startup flags. A section is a heading followed by its entries on indented lines, and an
 * empty line parts one section from the next. The fixture supplies data for every section, but for
 * most of them an option or flag decides whether they appear, so tests set those before building.
 * A script function may replace the text, unless the summary is turned off.
 */
#include "wizard/pages/ReadyMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PagesTestSupport.h"
#include "startup/RunState.h"

namespace {

const std::string S = "\r\n      ";  // a new line and the indent of an entry

// Does the same as the fixture's SetOption, but as a free function it can be called from the case
// lambdas below, which capture nothing.
void Option(package::TSetupHeaderOption option, bool on = true) {
  if (on) package::SetupHeader.Options.Include(option);
  else package::SetupHeader.Options.Exclude(option);
}

class ReadyMemoTest : public pagestest::PagesTest {
 protected:
  ReadyMemoTest() {
    Input.UserName = "Jane";
    Input.UserOrg = "Acme";
    Input.Dir = "C:\\Program Files\\Page Test";
    Input.TypeDescription = "Full installation";
    // The leading blanks mark an entry below the one before it. They are kept after the memo's own
    // indent, so "   Help" ends up nine blanks in.
    Input.Components = {"Program files", "   Help"};
    Input.Group = "Page Test";
    Input.Tasks = {"Create a desktop icon", "   for all users"};
  }

  // Every section shown.
  void ShowEverything() {
    // Asking for user info brings in the user section, the application folder option the
    // destination, HasComponents the type and components, and HasIcons the group. Tasks need no
    // switch, only a list that is not empty.
    SetOption(package::shAskUserInfo);
    SetOption(package::shCreateAppFolder);
    startup::HasComponents = true;
    startup::HasIcons = true;
  }

  wizard::TReadyMemoInput Input;
};

// The separator stands only between sections, so the text ends with the last task and no line
// break.
TEST_F(ReadyMemoTest, ListsEverySectionWithAnEmptyLineBetween) {
  ShowEverything();
  EXPECT_EQ(wizard::BuildReadyMemoText(Input),
            "User information:" + S + "Jane" + S + "Acme\r\n\r\n"
            "Destination folder:" + S + "C:\\Program Files\\Page Test\r\n\r\n"
            "Setup type:" + S + "Full installation\r\n\r\n"
            "Components:" + S + "Program files" + S + "   Help\r\n\r\n"
            "Start menu folder:" + S + "Page Test\r\n\r\n"
            "Additional tasks:" + S + "Create a desktop icon" + S + "   for all users");
}

// Each case departs from one baseline that shows user, folder, group and tasks. HasComponents is
// not set, which is why no expected text has a type or components section.
TEST_F(ReadyMemoTest, EachSectionIsLeftOutWhenItsPageHadNothingToAsk) {
  struct Case {
    const char* What;
    std::function<void(wizard::TReadyMemoInput&)> Change;
    std::string Text;
  };
  const std::string dir = "Destination folder:" + S + "C:\\Program Files\\Page Test";
  const std::string group = "Start menu folder:" + S + "Page Test";
  const std::string tasks = "Additional tasks:" + S + "Create a desktop icon" + S + "   for all users";
  const Case cases[] = {
      {"no organization", [](wizard::TReadyMemoInput& input) { input.UserOrg.clear(); },
       "User information:" + S + "Jane\r\n\r\n" + dir + "\r\n\r\n" + group + "\r\n\r\n" + tasks},
      {"dir page skipped", [](wizard::TReadyMemoInput&) { Option(package::shSkipDirPage); },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + group + "\r\n\r\n" + tasks},
      {"dir page skipped but shown", [](wizard::TReadyMemoInput&) {
         // Skipping the page alone would drop the section. The second option brings it back, and
         // the group section follows the same pattern.
         Option(package::shSkipDirPage);
         Option(package::shReadyShowsDir);
       },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + group + "\r\n\r\n" + tasks},
      {"no app folder", [](wizard::TReadyMemoInput&) { Option(package::shCreateAppFolder, false); },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + group + "\r\n\r\n" + tasks},
      {"no icons", [](wizard::TReadyMemoInput&) { startup::HasIcons = false; },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + tasks},
      {"no group chosen", [](wizard::TReadyMemoInput& input) { input.NoIcons = true; },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + tasks},
      {"group page skipped", [](wizard::TReadyMemoInput&) { Option(package::shSkipGroupPage); },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + tasks},
      {"group page skipped but shown", [](wizard::TReadyMemoInput&) {
         Option(package::shSkipGroupPage);
         Option(package::shReadyShowsGroup);
       },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + group + "\r\n\r\n" + tasks},
      {"no tasks", [](wizard::TReadyMemoInput& input) { input.Tasks.clear(); },
       "User information:" + S + "Jane" + S + "Acme\r\n\r\n" + dir + "\r\n\r\n" + group},
      {"no user info", [](wizard::TReadyMemoInput&) { Option(package::shAskUserInfo, false); },
       dir + "\r\n\r\n" + group + "\r\n\r\n" + tasks},
  };
  // Changes reach the header options, the HasIcons flag and Input, so all three are rebuilt for
  // each case. Otherwise "no icons" would also remove the group from the cases after it.
  for (const Case& c : cases) {
    package::SetupHeader.Options = {};
    SetOption(package::shAskUserInfo);
    SetOption(package::shCreateAppFolder);
    startup::HasIcons = true;
    Input = {};
    Input.UserName = "Jane";
    Input.UserOrg = "Acme";
    Input.Dir = "C:\\Program Files\\Page Test";
    Input.Group = "Page Test";
    Input.Tasks = {"Create a desktop icon", "   for all users"};
    // Runs after the baseline is set, since the lines above would overwrite its change.
    c.Change(Input);
    EXPECT_EQ(wizard::BuildReadyMemoText(Input), c.Text) << c.What;
  }
}

// The type stays even when no component is selected, and both sections go once HasComponents is
// off. The memo is then empty although Input still holds a user, a folder and a group, because
// nothing has switched those sections on.
TEST_F(ReadyMemoTest, TheTypeIsShownWithComponentsAndTheirListOnlyWhenSomeAreSelected) {
  startup::HasComponents = true;
  Input.Tasks.clear();
  EXPECT_EQ(wizard::BuildReadyMemoText(Input),
            "Setup type:" + S + "Full installation\r\n\r\nComponents:" + S + "Program files" + S + "   Help");
  Input.Components.clear();
  EXPECT_EQ(wizard::BuildReadyMemoText(Input), "Setup type:" + S + "Full installation");
  startup::HasComponents = false;
  EXPECT_EQ(wizard::BuildReadyMemoText(Input), "");
}

// The script is able to answer here, so the empty result shows that the option takes precedence
// over it.
TEST_F(ReadyMemoTest, NoSummaryWantedGivesAnEmptyMemoEvenWithAScript) {
  ShowEverything();
  SetOption(package::shNoReadySummary);
  auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
  runner->Functions = {"UpdateReadyMemo"};
  runner->StringResults["UpdateReadyMemo"] = "from the script";
  startup::ScriptRunner = std::move(runner);
  EXPECT_EQ(wizard::BuildReadyMemoText(Input), "");
}

TEST_F(ReadyMemoTest, TheScriptGetsTheSectionsAndItsTextIsTheMemo) {
  ShowEverything();
  Input.Components.clear();
  Input.Tasks.clear();
  std::vector<std::string> calls;
  auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
  // The runner is moved into ScriptRunner below, so its calls are recorded in a vector the test
  // can still read.
  runner->Calls = &calls;
  runner->Functions = {"UpdateReadyMemo"};
  runner->StringResults["UpdateReadyMemo"] = "from the script";
  startup::ScriptRunner = std::move(runner);
  EXPECT_EQ(wizard::BuildReadyMemoText(Input), "from the script");
  ASSERT_EQ(calls.size(), 2u);
  // The arguments are the indent, the line break, and then the user, folder, type, components,
  // group and tasks sections. A section without content is still passed, as an empty string, so
  // the positions never shift: hence the two commas after the type and the comma before the
  // closing bracket. The empty lines between sections are not part of them.
  EXPECT_EQ(calls[1], "UpdateReadyMemo(      ,\r\n,User information:" + S + "Jane" + S +
                          "Acme,Destination folder:" + S + "C:\\Program Files\\Page Test,Setup type:" + S +
                          "Full installation,,Start menu folder:" + S + "Page Test,)");
}

// This runner lists no functions, so having a script is not enough to replace the text.
TEST_F(ReadyMemoTest, AScriptWithoutTheFunctionLeavesTheMemoToTheSections) {
  startup::ScriptRunner = std::make_unique<startuptest::TRecordingCodeRunner>();
  Input.Tasks = {"Task"};
  EXPECT_EQ(wizard::BuildReadyMemoText(Input), "Additional tasks:" + S + "Task");
}

}  // namespace
