// The application's loop on Qt: modal loops pumped together with Qt's event
// loop, ended by posted messages, timers and clicks that arrive through Qt;
// nested loops end innermost first.
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/WindowApi.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtSession.h"

namespace ui {
namespace {

// Runs real modal loops over a shown main form. ShowModal blocks until its loop ends, so each test
// arranges the ending beforehand: a posted message, a timer, or a click queued in Qt. Dialogs pass
// their private messages to a replaceable handler, which usually sets the modal result that
// ShowModal then returns. The tests look at both the model's windows and the Qt widgets once the
// loop is over.
constexpr UINT WM_ENDMODAL = WM_USER + 1;
constexpr UINT WM_OPENINNER = WM_USER + 2;

// A form that hands its private messages to a handler.
class MessageForm : public TForm {
 public:
  std::function<void(TMessage&)> OnPrivateMessage;
  void WndProc(TMessage& message) override {
    // WM_TIMER lies below WM_USER and has to be named separately. What the handler gets does not
    // reach TForm; without a handler, everything does.
    if ((message.Msg >= WM_USER || message.Msg == WM_TIMER) && OnPrivateMessage) {
      OnPrivateMessage(message);
      return;
    }
    TForm::WndProc(message);
  }
};

class QtModalTest : public ::testing::Test {
 protected:
  QtModalTest() : Main(Application().CreateForm<TForm>()) { Main.Show(); }

  MessageForm& NewDialog() {
    MessageForm& form = TComponent::Create<MessageForm>(Main);
    // This default ends the loop with the result carried in WParam. Tests that need something else
    // assign their own handler over it.
    form.OnPrivateMessage = [&form](TMessage& message) {
      if (message.Msg == WM_ENDMODAL) form.SetModalResult(static_cast<TModalResult>(message.WParam));
    };
    return form;
  }

  cvtest::QtSession Session;
  TForm& Main;
};

TEST_F(QtModalTest, APostedMessageEndsTheModalLoop) {
  MessageForm& dialog = NewDialog();
  // Posted before the loop exists: the message waits in the queue until ShowModal pumps it.
  ASSERT_TRUE(PostMessage(dialog.Handle(), WM_ENDMODAL, mrYes, 0));
  EXPECT_EQ(dialog.ShowModal(), mrYes);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(QtWidgetOf(dialog)->isVisible());
  EXPECT_TRUE(Main.WindowEnabled());
  EXPECT_TRUE(QtWidgetOf(Main)->isEnabled());
}

TEST_F(QtModalTest, OtherWindowsAreDisabledWhileTheLoopRuns) {
  MessageForm& dialog = NewDialog();
  // Starts as true, so the test also fails if the handler never runs.
  bool mainWidgetEnabled = true;
  dialog.OnShow = [&](TObject*) { PostMessage(dialog.Handle(), WM_USER + 9, 0, 0); };
  dialog.OnPrivateMessage = [&](TMessage& message) {
    if (message.Msg != WM_USER + 9) return;
    mainWidgetEnabled = QtWidgetOf(Main)->isEnabled();
    dialog.SetModalResult(mrOk);
  };
  dialog.ShowModal();
  EXPECT_FALSE(mainWidgetEnabled);
  EXPECT_TRUE(QtWidgetOf(Main)->isEnabled());
}

TEST_F(QtModalTest, NestedLoopsEndInnermostFirst) {
  MessageForm& outer = NewDialog();
  MessageForm& inner = NewDialog();
  std::vector<std::string> order;
  outer.OnPrivateMessage = [&](TMessage& message) {
    if (message.Msg == WM_OPENINNER) {
      // Has to be posted before the call below, which blocks until the inner dialog closes.
      PostMessage(inner.Handle(), WM_ENDMODAL, mrRetry, 0);
      // The inner ShowModal returns inside the outer dialog's handler, so its entry comes first;
      // only then does the outer dialog get its result. The numbers recorded are the values of
      // mrRetry, 4, and mrAbort, 3.
      order.push_back("inner " + std::to_string(inner.ShowModal()));
      outer.SetModalResult(mrAbort);
    }
  };
  PostMessage(outer.Handle(), WM_OPENINNER, 0, 0);
  order.push_back("outer " + std::to_string(outer.ShowModal()));
  EXPECT_EQ(order, (std::vector<std::string>{"inner 4", "outer 3"}));
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(QtModalTest, AClickThatArrivesThroughQtEndsTheLoop) {
  MessageForm& dialog = NewDialog();
  TButton& ok = TComponent::Create<TButton>(dialog);
  ok.SetParent(&dialog);
  // The button passes this result to its form when clicked, so no OnClick handler is needed.
  ok.SetModalResult(mrOk);
  // The click comes from Qt's event loop while the modal loop waits in it.
  QTimer::singleShot(0, [&] { cvtest::ClickWidget(*QtWidgetOf(ok)); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
}

TEST_F(QtModalTest, ATimerFiresWhileTheLoopWaits) {
  MessageForm& dialog = NewDialog();
  int ticks = 0;
  dialog.OnPrivateMessage = [&](TMessage& message) {
    if (message.Msg != WM_TIMER || message.WParam != 7) return;
    // The timer repeats, so it is stopped by its id on the third tick, before the loop ends;
    // otherwise further ticks could still arrive and be counted.
    if (++ticks == 3) {
      KillTimer(dialog.Handle(), 7);
      dialog.SetModalResult(mrIgnore);
    }
  };
  dialog.OnShow = [&](TObject*) { SetTimer(dialog.Handle(), 7, 5); };
  EXPECT_EQ(dialog.ShowModal(), mrIgnore);
  EXPECT_EQ(ticks, 3);
}

TEST_F(QtModalTest, TerminatingEndsTheLoopWithCancel) {
  MessageForm& dialog = NewDialog();
  PostMessage(dialog.Handle(), WM_USER + 5, 0, 0);
  // Quits without setting any modal result. The posted message serves only to get this handler
  // called from within the loop.
  dialog.OnPrivateMessage = [](TMessage&) { PostQuitMessage(0); };
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

}  // namespace
}  // namespace ui
