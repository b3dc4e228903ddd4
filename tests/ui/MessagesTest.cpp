// Sent and posted messages, WM_USER messages, timers and nested loops.
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "ui/WindowApi.h"
#include "ui/headless/HeadlessSession.h"
#include "win/LastError.h"

namespace ui {
namespace {

// WM_USER is 1024, so this is 4924, inside the range below WM_APP (32768) that TStepForm catches.
constexpr UINT WM_NextStep = WM_USER + 3900;

struct TStepForm : TForm {
  // Catches the whole WM_USER range, not just WM_NextStep, and keeps it from TForm. WParam goes to
  // the log as the step number, and ten times it becomes the result, so a sent 3 returns 30.
  void WndProc(TMessage& message) override {
    if (message.Msg >= WM_USER && message.Msg < WM_APP) {
      Log.push_back(static_cast<int>(message.WParam));
      message.Result = static_cast<LRESULT>(message.WParam) * 10;
      return;
    }
    TForm::WndProc(message);
  }
  std::vector<int> Log;
};

class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() : Form(Application().CreateForm<TStepForm>()) {}
  // Has to stay above Form, whose initialiser creates a window class through the application of
  // this session.
  HeadlessSession Session;
  TStepForm& Form;
};

TEST_F(MessagesTest, SentRunsAtOnceAndReturnsTheResultPostedWaitsForTheLoopInOrder) {
  HWND window = Form.Handle();
  // TRUE only says that the message was queued; nothing is logged until the loop runs.
  EXPECT_EQ(PostMessage(window, WM_NextStep, 1, 0), TRUE);
  EXPECT_EQ(PostMessage(window, WM_NextStep, 2, 0), TRUE);
  // Sending skips the queue and calls WndProc within this call, so 3 is logged ahead of the
  // waiting 1 and 2.
  EXPECT_EQ(SendMessage(window, WM_NextStep, 3, 0), 30);
  EXPECT_EQ(Form.Log, std::vector<int>{3});
  Session.Driver().RunUntilIdle();
  EXPECT_EQ(Form.Log, (std::vector<int>{3, 1, 2}));
}

TEST_F(MessagesTest, AMessagePostedToAFreedWindowIsDropped) {
  TStepForm& other = TComponent::Create<TStepForm>(Form);
  // The handle is kept by value because the reference to the form dangles once it is destroyed,
  // and the handle is still needed after that.
  HWND window = other.Handle();
  PostMessage(window, WM_NextStep, 1, 0);
  // The posted message is still in the queue at this point, and the loop must discard it without
  // calling the freed form.
  Form.DestroyComponent(other);
  EXPECT_NO_THROW(Session.Driver().RunUntilIdle());
  EXPECT_EQ(IsWindow(window), FALSE);
  EXPECT_EQ(PostMessage(window, WM_NextStep, 1, 0), FALSE);
  EXPECT_EQ(win::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessagesTest, AMessagePostedFromAHandlerRunsAfterTheHandlerReturns) {
  std::vector<std::string> log;
  TButton& button = TComponent::Create<TButton>(Form);
  button.SetParent(&Form);
  Form.Show();
  button.OnClick = [&](TObject*) {
    PostMessage(Form.Handle(), WM_NextStep, 7, 0);
    log.push_back("click done");
  };
  Session.Driver().Click(button);
  // Read before the loop runs: the click alone must not have delivered the posted message.
  log.push_back(Form.Log.empty() ? "not yet" : "already");
  Session.Driver().RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"click done", "not yet"}));
  EXPECT_EQ(Form.Log, std::vector<int>{7});
}

TEST_F(MessagesTest, TimersFireOnTheVirtualClockAndStopWhenKilled) {
  struct TTimerForm : TForm {
    void WndProc(TMessage& message) override {
      // Notes the timer's id from WParam, then lets the form handle the message as usual.
      if (message.Msg == WM_TIMER) Ticks.push_back(static_cast<int>(message.WParam));
      TForm::WndProc(message);
    }
    std::vector<int> Ticks;
  };
  TTimerForm& form = TComponent::Create<TTimerForm>(Form);
  SetTimer(form.Handle(), 5, 100);
  // One millisecond short of the period, so the next single step must bring the first tick.
  Session.Driver().AdvanceTime(99);
  EXPECT_TRUE(form.Ticks.empty());
  Session.Driver().AdvanceTime(1);
  EXPECT_EQ(form.Ticks, std::vector<int>{5});
  // Moves the clock from 100 to 350, past the due times 200 and 300, yet only one more tick is
  // expected: periods missed in one step fold together.
  Session.Driver().AdvanceTime(250);
  EXPECT_EQ(form.Ticks.size(), 2u);
  KillTimer(form.Handle(), 5);
  Session.Driver().AdvanceTime(1000);
  EXPECT_EQ(form.Ticks.size(), 2u);
}

TEST_F(MessagesTest, AModalLoopWaitsForATimerInsteadOfFailing) {
  TForm& dialog = TComponent::Create<TForm>(Form);
  TTimer& timer = TComponent::Create<TTimer>(dialog);
  timer.SetInterval(500);
  int ticks = 0;
  // Nothing else can end the dialog, so the loop has to move the virtual clock on to each tick.
  // The third one sets the result after 3 x 500 = 1500 ms.
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 3) dialog.SetModalResult(mrOk);
  };
  // Only the difference is compared, so the clock may start at any value.
  DWORD start = Session.Widgets().TickCount();
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(Session.Widgets().TickCount() - start, 1500u);
}

TEST_F(MessagesTest, ProcessMessagesInsideAHandlerRunsTheQueueNested) {
  std::vector<int> order;
  TButton& button = TComponent::Create<TButton>(Form);
  button.SetParent(&Form);
  Form.Show();
  button.OnClick = [&](TObject*) {
    PostMessage(Form.Handle(), WM_NextStep, 1, 0);
    order.push_back(0);
    // Runs the posted step before the handler goes on. Without this call the message would still
    // be queued after the click, as in the test with "not yet".
    Application().ProcessMessages();
    order.push_back(2);
  };
  Form.Log.clear();
  Session.Driver().Click(button);
  // Adds the logged step, or -1 if none came. No RunUntilIdle precedes it, so the 1 at the end
  // proves that the message ran during the click.
  order.push_back(Form.Log.empty() ? -1 : Form.Log[0]);
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
}

TEST_F(MessagesTest, BroadcastReachesEveryTopLevelWindow) {
  TStepForm& other = TComponent::Create<TStepForm>(Form);
  // A broadcast goes to existing windows, so both handles are made before the post.
  Form.HandleNeeded();
  other.HandleNeeded();
  PostMessage(HWND_BROADCAST, WM_NextStep, 4, 0);
  Session.Driver().RunUntilIdle();
  EXPECT_EQ(Form.Log, std::vector<int>{4});
  EXPECT_EQ(other.Log, std::vector<int>{4});
}

TEST_F(MessagesTest, ApplicationWindowHooksSeeMinimizeAndRestore) {
  std::vector<bool> iconic;
  // Records the state at each position change: iconic after Minimize, not iconic after Restore.
  int hook = Application().HookMainWindow([&](TMessage& message) {
    if (message.Msg == WM_WINDOWPOSCHANGED) iconic.push_back(IsIconic(Application().Handle()) != FALSE);
    return false;
  });
  Application().Minimize();
  Application().Restore();
  Application().UnhookMainWindow(hook);
  // Minimizes once more after the hook is removed; a third entry in the list would mean that it
  // still runs.
  Application().Minimize();
  EXPECT_EQ(iconic, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace ui
