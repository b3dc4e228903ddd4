// The restart decision at the start of the installation: the script's
// NeedRestart, then the selected components and tasks that ask for one.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InstallTestSupport.h"
#include "install/InstallProgress.h"
#include "install/Restart.h"
#include "install/WizardChoices.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "win/Abort.h"

namespace install {
namespace {

// Stands in for the package's script: it claims to have every function, gives one fixed answer to
// boolean calls and records their names, so a test can tell whether the script was asked at all.
class TNeedRestartScript final : public startup::TCodeRunner {
 public:
  explicit TNeedRestartScript(bool answer) : Answer(answer) {}
  bool HasFunction(const std::string&) override { return true; }
  void CallProcedure(const std::string&, const startup::TScriptParams&, bool) override {}
  bool CallBooleanFunction(const std::string& name, const startup::TScriptParams& params, bool mustExist,
                           bool defaultResult) override {
    Calls.push_back(name);
    // NeedRestart must be called without parameters and as an optional function: a script that
    // lacks it is no error and counts as false.
    EXPECT_TRUE(params.empty());
    EXPECT_FALSE(mustExist);
    EXPECT_FALSE(defaultResult);
    return Answer;
  }
  std::string CallStringFunction(const std::string&, const startup::TScriptParams&, bool,
                                 const std::string& defaultResult) override {
    return defaultResult;
  }

  bool Answer;
  std::vector<std::string> Calls;
};

// Entry is named by the caller and Option is deduced from the optional. An empty optional leaves
// the options at their default, which gives an entry that asks for no restart.
template <class Entry, class Option>
Entry Named(const std::string& name, const std::string& languages, std::optional<Option> restart) {
  Entry entry;
  entry.Name = name;
  entry.Languages = languages;
  if (restart) entry.Options.Include(*restart);
  return entry;
}

package::TComponentEntry Component(const std::string& name, const std::string& languages = "", bool restart = true) {
  return Named<package::TComponentEntry>(name, languages, restart ? std::optional(package::coRestart) : std::nullopt);
}

package::TTaskEntry Task(const std::string& name, const std::string& languages = "", bool restart = true) {
  return Named<package::TTaskEntry>(name, languages, restart ? std::optional(package::taRestart) : std::nullopt);
}

// Components and tasks are set up alike: one entry that asks for nothing, one that asks for a
// restart in every language, and one that asks but is limited to German while English is active.
class RestartTest : public installtest::TInstallTest {
 protected:
  void SetUp() override {
    package::ActiveLanguageRecord.Name = "english";
    package::ComponentEntries = {Component("main", "", false), Component("driver"),
                                 Component("germandriver", "german")};
    package::TaskEntries = {Task("desktopicon", "", false), Task("service"), Task("germanservice", "german")};
  }
  TNeedRestartScript& UseScript(bool answer) {
    auto script = std::make_unique<TNeedRestartScript>(answer);
    // Taken before the move, because the pointer is empty afterwards. ScriptRunner then owns the
    // object, so the reference holds only until the runner is replaced.
    TNeedRestartScript& ref = *script;
    startup::ScriptRunner = std::move(script);
    return ref;
  }
};

TEST_F(RestartTest, SelectedComponentsAndTasksThatAskForARestartNeedOne) {
  struct TCase {
    std::vector<std::string> Components;
    std::vector<std::string> Tasks;
    bool Needed;
  };
  // "DRIVER" is meant to match the component "driver": names are compared without regard to case.
  const TCase cases[] = {
      {{"main"}, {"desktopicon"}, false},
      {{"main", "DRIVER"}, {}, true},
      {{}, {"service"}, true},
      // Not for the active language: as if not selected.
      {{"germandriver"}, {"germanservice"}, false},
  };
  for (const TCase& c : cases) {
    // DetermineRestartNeed keeps a need that is already set, so without this reset the true of the
    // third case would carry over into the fourth.
    startup::RestartNeeded = false;
    startup::WizardComponents = c.Components;
    WizardTasks = c.Tasks;
    DetermineRestartNeed();
    EXPECT_EQ(startup::RestartNeeded, c.Needed)
        << testing::PrintToString(c.Components) << testing::PrintToString(c.Tasks);
  }
}

TEST_F(RestartTest, TheScriptIsAskedUnlessARestartIsNeededAlready) {
  TNeedRestartScript& script = UseScript(true);
  DetermineRestartNeed();
  EXPECT_TRUE(startup::RestartNeeded);
  EXPECT_EQ(script.Calls, std::vector<std::string>{"NeedRestart"});

  // The first call left RestartNeeded set, so the second must return without consulting the
  // script.
  script.Calls.clear();
  DetermineRestartNeed();
  EXPECT_TRUE(script.Calls.empty());
}

// The script's false is no veto: the selected driver component asks for a restart by itself, and
// either source is enough.
TEST_F(RestartTest, TheScriptCannotTakeBackARestartThatIsNeeded) {
  UseScript(false);
  startup::WizardComponents = {"driver"};
  DetermineRestartNeed();
  EXPECT_TRUE(startup::RestartNeeded);
}

TEST_F(RestartTest, ACancelRequestStopsTheDecision) {
  // Set before the call, so the decision has to notice the request itself and leave by EAbort
  // instead of returning a result.
  InstallCancelRequested = true;
  EXPECT_THROW(DetermineRestartNeed(), win::EAbort);
}

}  // namespace
}  // namespace install
