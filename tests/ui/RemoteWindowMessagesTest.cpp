// The framework's message calls with a handle that is none of its windows:
// they go to the window of another process (here a message window, which
// the remote-window layer reaches the same way), and our own windows are
// not affected.
#include <gtest/gtest.h>

#include "support/TempDirectory.h"
#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/WindowApi.h"
#include "ui/headless/HeadlessSession.h"
#include "win/RemoteWindows.h"
#include "win/prefix/WindowSockets.h"

namespace ui {
namespace {

struct TCountingForm : TForm {
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_USER) {
      Log.push_back(static_cast<int>(message.WParam));
      return;
    }
    TForm::WndProc(message);
  }
  std::vector<int> Log;
};

TEST(RemoteWindowMessagesTest, AHandleThatIsNoneOfOursGoesToTheRemoteWindow) {
  HeadlessSession session;
  TCountingForm& form = Application().CreateForm<TCountingForm>();
  cvtest::TempDirectory root;
  std::unique_ptr<win::TWindowTransport> previous =
      win::InstallWindowTransport(win::prefix::CreateSocketWindowTransport({root / "windows", std::nullopt}));
  std::vector<WPARAM> remote;
  std::unique_ptr<win::TMessageWindow> window =
      win::CreateMessageWindow([&](HWND, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        remote.push_back(wParam);
        return static_cast<LRESULT>(wParam) + 100;
      });
  ASSERT_TRUE(window);

  EXPECT_EQ(SendMessage(window->Handle(), WM_USER, 1, 0), 101);
  EXPECT_TRUE(SendNotifyMessage(window->Handle(), WM_USER, 2, 0));
  EXPECT_TRUE(PostMessage(window->Handle(), WM_USER, 3, 0));
  EXPECT_TRUE(SendNotifyMessage(form.Handle(), WM_USER, 4, 0));
  EXPECT_EQ(form.Log, std::vector<int>{4});
  session.Driver().RunUntilIdle();
  EXPECT_EQ(form.Log, std::vector<int>{4});
  EXPECT_EQ(remote, (std::vector<WPARAM>{1, 2}));
  // The posted one waits in the remote window's queue, not in ours.
  EXPECT_EQ(window->DispatchMessages(0), 1u);
  EXPECT_EQ(remote, (std::vector<WPARAM>{1, 2, 3}));

  window.reset();
  win::InstallWindowTransport(std::move(previous));
}

}  // namespace
}  // namespace ui
