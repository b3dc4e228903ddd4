// What a run in loader mode tells the loader's window: the language it
// activated, and at shutdown the restart request; a hook another layer set
// stays, and a loader window that is gone stops nothing.
#include "startup/LoaderNotifications.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SetupPackages.h"
#include "StartupTestSupport.h"
#include "startup/InitSetup.h"
#include "support/TempPrefix.h"
#include "win/prefix/WindowSockets.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

// The order of the members is the order of the set-up: the window transport needs its directory,
// the loader window needs the transport and the list it writes to, and the prefix needs the
// window's handle for its command line. The member LoaderWindow hides the engine's variable of
// that name inside these tests.
class LoaderNotificationsTest : public ::testing::Test {
 protected:
  LoaderNotificationsTest()
      : Previous(win::InstallWindowTransport(
            win::prefix::CreateSocketWindowTransport({Windows / "windows", std::nullopt}))),
        LoaderWindow(win::CreateMessageWindow([this](win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
          Received.push_back(std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
          return win::LRESULT{0};
        })),
        Prefix(cvtest::TempPrefixOptions{true, "\"C:\\setup.exe\" /SL4 " + std::to_string(LoaderWindow->Handle()) +
                                                   " C:\\pkg\\SETUP.0 0 0 /VerySilent"}) {
    fs::create_directories(Prefix.HostPath("drive_c/pkg"));
    startuptest::WriteHostFile(Prefix.HostPath("drive_c/pkg/SETUP.0"),
                               startuptest::SetupZeroBytes(startuptest::StartableSetupData()));
  }
  // The window is destroyed while the transport it was created on is still installed; only then is
  // the earlier transport put back.
  ~LoaderNotificationsTest() override {
    LoaderWindow.reset();
    win::InstallWindowTransport(std::move(Previous));
  }

  startuptest::TEngineStateScope State;
  startuptest::TRecordedBoxes Boxes;
  cvtest::TempDirectory Windows;
  std::unique_ptr<win::TWindowTransport> Previous;
  std::vector<std::string> Received;
  std::unique_ptr<win::TMessageWindow> LoaderWindow;
  cvtest::TempPrefix Prefix;
};

TEST_F(LoaderNotificationsTest, TheLoaderHearsTheLanguageAndTheRestartRequest) {
  InitSetup();
  // Each entry is message, wParam and lParam. Both notices use message 1174 and differ in wParam:
  // 10001 for the activated language, 10000 for the restart request.
  EXPECT_EQ(Received, std::vector<std::string>{"1174 10001 0"});
  RestartSystem = true;
  ShutdownSetup();
  EXPECT_EQ(Received, (std::vector<std::string>{"1174 10001 0", "1174 10000 0"}));
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(LoaderNotificationsTest, AnotherLayersHookStays) {
  std::vector<int> notified;
  package::SetLanguageActivationHooks({{}, [&](int index) { notified.push_back(index); }});
  InitSetup();
  EXPECT_EQ(notified, std::vector<int>{0});
  EXPECT_TRUE(Received.empty());
  ShutdownSetup();
}

TEST_F(LoaderNotificationsTest, ALoaderWindowThatIsGoneStopsNothing) {
  // The command line still carries the old handle, so both the language notice and the restart
  // request go to a window that no longer exists.
  LoaderWindow.reset();
  InitSetup();
  RestartSystem = true;
  EXPECT_NO_THROW(ShutdownSetup());
  EXPECT_TRUE(Boxes.Shown.empty());
}

}  // namespace
}  // namespace startup
