// The program entry around start-up and shutdown: the exit codes, the box
// for an exception with its final period, and a shutdown that finishes its
// work even when a step of it fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "SetupPackages.h"
#include "StartupTestSupport.h"
#include "startup/InitSetup.h"
#include "startup/SetupErrors.h"
#include "support/TempPrefix.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

TEST(ExceptionBoxTest, AddsAPeriodAfterALetterOrDigitOnly) {
  startuptest::TEngineStateScope state;
  startuptest::TRecordedBoxes boxes;
  package::MessageTable[package::TMessageId::ErrorCaption] = "Problem";
  // The last character decides: a letter or digit gets a period, while a period, an exclamation
  // mark or a bracket stays as it is. An empty text has no last character and stays empty.
  for (const char* text : {"It failed", "Error 5", "Done.", "Stop!", "(x)", ""}) ShowExceptionMessage(text);
  ASSERT_EQ(boxes.Shown.size(), 6u);
  const char* expected[] = {"It failed.", "Error 5.", "Done.", "Stop!", "(x)", ""};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(boxes.Shown[i].Text, expected[i]);
    EXPECT_EQ(boxes.Shown[i].Caption, "Problem");
    EXPECT_EQ(boxes.Shown[i].Flags, win::MB_OK | win::MB_ICONSTOP);
  }
}

// The prefix and package are ready before each test body, and SetupMain or InitSetup then does the
// start. State and Boxes are declared before the prefix and so outlast it.
class ProgramEntryTest : public ::testing::Test {
 protected:
  ProgramEntryTest() : Prefix({true, "\"C:\\setup.exe\" /SL4 1 C:\\pkg\\SETUP.0 0 0"}) {
    fs::create_directories(Prefix.HostPath("drive_c/pkg"));
    startuptest::WriteHostFile(Prefix.HostPath("drive_c/pkg/SETUP.0"),
                               startuptest::SetupZeroBytes(startuptest::StartableSetupData()));
  }
  // Looks in the directory above TempDir, so it finds anything left behind even after shutdown has
  // emptied TempDir.
  bool TempDirectoryIsEmpty() { return fs::is_empty(Prefix.HostPath("drive_c/users/tester/Temp")); }

  startuptest::TEngineStateScope State;
  startuptest::TRecordedBoxes Boxes;
  cvtest::TempPrefix Prefix;
};

TEST_F(ProgramEntryTest, ARunEndsWithItsExitCode) {
  std::vector<std::string> steps;
  TSetupProgram program;
  program.StartMainWindow = [&] {
    // Recording TempDir here shows that InitSetup has finished its work before the main window is
    // started.
    steps.push_back(TempDir.empty() ? "main window without {tmp}" : "main window");
    SetupExitCode = 3;
  };
  program.RunMessageLoop = [&] {
    steps.push_back("message loop");
    // An exception from the message loop is shown in a box but leaves the exit code alone:
    // SetupMain still returns the 3 set above.
    throw ESetupError("The loop failed");
  };
  EXPECT_EQ(SetupMain(program), 3);
  EXPECT_EQ(steps, (std::vector<std::string>{"main window", "message loop"}));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "The loop failed.");
  EXPECT_EQ(Boxes.Shown[0].Caption, "Error");
  EXPECT_TRUE(TempDirectoryIsEmpty());
}

TEST_F(ProgramEntryTest, AFailedStartIsShownShutDownAndEndsWithOne) {
  TSetupProgram program;
  bool loopRan = false;
  // A failure before the message loop gives exit code 1 instead, the loop is skipped, and the
  // shutdown still removes the temporary directory.
  program.StartMainWindow = [] { throw ESetupError("No window today"); };
  program.RunMessageLoop = [&] { loopRan = true; };
  EXPECT_EQ(SetupMain(program), 1);
  EXPECT_FALSE(loopRan);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "No window today.");
  EXPECT_TRUE(TempDirectoryIsEmpty());

  // The silent abort shows nothing.
  Boxes.Shown.clear();
  // The second run uses the same prefix and package, so only the engine's state and the recorded
  // boxes are cleared.
  ResetRunState();
  program.StartMainWindow = [] { win::Abort(); };
  EXPECT_EQ(SetupMain(program), 1);
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_TRUE(TempDirectoryIsEmpty());
}

TEST_F(ProgramEntryTest, ShutdownFinishesEvenWhenTheScriptFails) {
  // Only CallProcedure throws, which is how DeInitializeSetup is called; the other functions hand
  // back their defaults.
  class TFailingRunner final : public TCodeRunner {
   public:
    bool HasFunction(const std::string&) override { return true; }
    void CallProcedure(const std::string&, const TScriptParams&, bool) override {
      throw ESetupError("Runtime error in DeInitializeSetup");
    }
    bool CallBooleanFunction(const std::string&, const TScriptParams&, bool, bool result) override { return result; }
    std::string CallStringFunction(const std::string&, const TScriptParams&, bool, const std::string& result) override {
      return result;
    }
  };
  InitSetup();
  // Put in place after the start, because this package has no script and InitSetup would make no
  // runner for it.
  ScriptRunner = std::make_unique<TFailingRunner>();
  // Makes sure there is something to remove, since the same check after the shutdown would
  // otherwise prove nothing.
  EXPECT_FALSE(TempDirectoryIsEmpty());
  try {
    ShutdownSetup();
    // Reached only if nothing was thrown. The error has to come out of ShutdownSetup, but not
    // before the directory, the runner and the libraries are gone.
    ADD_FAILURE();
  } catch (const ESetupError& error) {
    EXPECT_STREQ(error.what(), "Runtime error in DeInitializeSetup");
  }
  EXPECT_TRUE(TempDirectoryIsEmpty());
  EXPECT_EQ(ScriptRunner, nullptr);
  EXPECT_EQ(win::GetModuleHandle("shell32.dll"), 0u);
}

}  // namespace
}  // namespace startup
