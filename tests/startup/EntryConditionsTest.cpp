// Whether an entry applies: its lists against the choices, the active
// language, its Check function; and the run and icon entry rules on top.
#include "startup/EntryConditions.h"

#include <gtest/gtest.h>

#include "StartupTestSupport.h"
#include "startup/SetupErrors.h"

namespace startup {
namespace {

using Strings = std::vector<std::string>;

class EntryConditionsTest : public ::testing::Test {
 protected:
  // The active language is what the Languages lists are compared with, and SystemDrive is set
  // directly because the Check arguments below use {sd} without a full initialization of the
  // directories.
  EntryConditionsTest() {
    package::MessageTable[package::TMessageId::InternalError] = "Internal error: %1";
    package::ActiveLanguageRecord.Name = "english";
    SystemDrive = "C:";
  }

  startuptest::TRecordingCodeRunner& InstallRunner() {
    auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
    runner->Calls = &Calls;
    // Taken before the move. Moving the pointer hands over ownership but leaves the object where
    // it is, so the reference stays valid for as long as ScriptRunner holds this runner.
    startuptest::TRecordingCodeRunner& installed = *runner;
    ScriptRunner = std::move(runner);
    return installed;
  }

  startuptest::TEngineStateScope State;
  std::vector<std::string> Calls;
};

TEST_F(EntryConditionsTest, ListsAgainstTheChoices) {
  const Strings components = {"main", "Help"};
  const Strings tasks = {"desktop"};
  const Strings none;
  struct Case {
    // A null pointer and an empty list differ: null means that the choice is not considered and
    // every entry passes, while an empty list means that nothing was chosen, so an entry that
    // names a component fails.
    const Strings* Components;
    const Strings* Tasks;
    std::string EntryComponents, EntryTasks, EntryLanguages;
    bool Applies;
  };
  // Within one list a single match is enough, but every list that is not empty must match: in the
  // last case components and tasks fit, and "german" alone refuses the entry. Names are compared
  // whole, so "mai" does not match "main".
  const Case cases[] = {
      {&components, &tasks, "", "", "", true},
      {&components, &tasks, "main", "", "", true},
      {&components, &tasks, "other help", "", "", true},  // blank-separated, any case
      {&components, &tasks, "\"main\",other", "", "", true},
      {&components, &tasks, "other", "", "", false},
      {&components, &tasks, "mai", "", "", false},
      {&none, &tasks, "main", "", "", false},  // nothing selected
      {nullptr, &tasks, "other", "", "", true},  // no selection to consider
      {&components, &tasks, "main", "quicklaunch", "", false},
      {&components, &tasks, "main", "desktop,quicklaunch", "", true},
      {&components, nullptr, "main", "quicklaunch", "", true},
      {&components, &tasks, "", "", "english", true},
      {&components, &tasks, "", "", "german ENGLISH", true},
      {&components, &tasks, "", "", "german", false},
      {&components, &tasks, "main", "desktop", "german", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldProcessEntry(c.Components, c.Tasks, c.EntryComponents, c.EntryTasks, c.EntryLanguages, ""),
              c.Applies)
        << "[" << c.EntryComponents << "] [" << c.EntryTasks << "] [" << c.EntryLanguages << "]";
}

TEST_F(EntryConditionsTest, CheckCallsTheScriptAfterTheLists) {
  startuptest::TRecordingCodeRunner& runner = InstallRunner();
  // Only "No" answers false. The recorder answers true for a name that it does not know, which the
  // case with a blank in the name relies on.
  runner.BooleanResults = {{"No", false}, {"IsX", true}};
  struct Case {
    std::string Check;
    bool Applies;
    std::string Call;
  };
  // The argument runs from the first "(" to the first ")" and is expanded before the call.
  // "IsX(a(b)c)" therefore passes "a(b" and drops the rest, and "IsX({sd}\x)" passes "C:\x".
  // Without a usable pair the whole text is the function's name.
  const Case cases[] = {
      {"No", false, "No()"},
      {"IsX(abc)", true, "IsX(abc)"},
      {"IsX({sd}\\x)", true, "IsX(C:\\x)"},
      {"IsX()", true, "IsX()"},
      {"IsX(a(b)c)", true, "IsX(a(b)"},
      {"IsX )x(", true, "IsX )x()"},  // the ")" before the "(": no argument
      {"IsX (abc)", true, "IsX (abc)"},  // a name with a blank: no such function, true
  };
  for (const Case& c : cases) {
    Calls.clear();
    EXPECT_EQ(ShouldProcessEntry(nullptr, nullptr, "", "", "", c.Check), c.Applies) << c.Check;
    EXPECT_EQ(Calls, (Strings{c.Call})) << c.Check;
  }
  Calls.clear();
  const Strings selected = {"a"};
  // The component list already refuses the entry, so the script must not be called: a Check
  // function may have effects of its own.
  EXPECT_FALSE(ShouldProcessEntry(&selected, nullptr, "b", "", "", "IsX"));
  EXPECT_TRUE(Calls.empty());
}

TEST_F(EntryConditionsTest, CheckErrors) {
  auto errorOf = [](const std::string& check) {
    try {
      ShouldProcessEntry(nullptr, nullptr, "", "", "", check);
    } catch (const ESetupError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // Has to come before InstallRunner, since the error only arises while there is no runner.
  EXPECT_EQ(errorOf("IsX"), "Internal error: \"Check\" parameter with no CodeRunner");
  InstallRunner();
  // An opening parenthesis with no closing one is an error, unlike a ")" that stands before the
  // "(", which becomes part of the name.
  EXPECT_EQ(errorOf("IsX(abc"), "Internal error: Failed to parse \"Check\" parameter");
  EXPECT_EQ(errorOf("IsX({nope})"), "Internal error: Unknown constant \"nope\"");
}

TEST_F(EntryConditionsTest, RunAndIconEntries) {
  package::TRunEntry run;
  run.Options.Include(package::ruNotWhenSilent);
  package::TRunEntry onlySilent;
  onlySilent.Options.Include(package::ruOnlyWhenSilent);
  package::TRunEntry plain;
  // Very silent counts as silent for both options, and an entry with neither option runs in all
  // three modes.
  for (package::TSetupInstallMode mode : {package::imNormal, package::imSilent, package::imVerySilent}) {
    package::SetupHeader.InstallMode = mode;
    const bool silent = mode != package::imNormal;
    EXPECT_EQ(RunEntryApplies(nullptr, nullptr, run), !silent) << mode;
    EXPECT_EQ(RunEntryApplies(nullptr, nullptr, onlySilent), silent) << mode;
    EXPECT_TRUE(RunEntryApplies(nullptr, nullptr, plain)) << mode;
  }
  // The mode is set back to normal, which this entry accepts, so only the language can refuse it
  // now.
  run.Languages = "german";
  package::SetupHeader.InstallMode = package::imNormal;
  EXPECT_FALSE(RunEntryApplies(nullptr, nullptr, run));

  const Strings tasks = {"desktop"};
  package::TIconEntry icon;
  package::TIconEntry desktopIcon;
  desktopIcon.Tasks = "desktop";
  EXPECT_TRUE(IconEntryApplies(nullptr, &tasks, false, icon));
  // With the third argument true, an entry that names no task is refused, although the same entry
  // applied a line earlier. One that names a task still has to have it selected, as the last check
  // shows with an empty selection.
  EXPECT_FALSE(IconEntryApplies(nullptr, &tasks, true, icon));
  EXPECT_TRUE(IconEntryApplies(nullptr, &tasks, true, desktopIcon));
  const Strings noTasks;
  EXPECT_FALSE(IconEntryApplies(nullptr, &noTasks, true, desktopIcon));
}

}  // namespace
}  // namespace startup
