// The rules of the user32 calls on message windows, whatever carries them:
// a window of this process answers at once, posted messages wait for its
// owner, WM_COPYDATA only ever goes synchronously and is checked before it
// leaves, and without a transport no window exists.
#include <gtest/gtest.h>

#include <string>

#include "support/TempDirectory.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/RemoteWindows.h"
#include "win/prefix/WindowSockets.h"

namespace {

using namespace win;

// The installed transport is shared by the whole process, so the fixture swaps in one of its own
// and puts the former one back at the end; otherwise later tests would run on this one.
class RemoteWindowsTest : public ::testing::Test {
 protected:
  RemoteWindowsTest()
      : Previous(InstallWindowTransport(prefix::CreateSocketWindowTransport({Root / "windows", std::nullopt}))) {}
  ~RemoteWindowsTest() override { InstallWindowTransport(std::move(Previous)); }

  // Logs each message in Seen and gives an answer that depends on the input: the byte count for
  // WM_COPYDATA, wParam + 1 for others, so 41 gives 42. The handler captures this, so the window
  // must not outlive the fixture.
  std::unique_ptr<TMessageWindow> RecordingWindow() {
    return CreateMessageWindow([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The length comes from cbData, as the data need not end with a NUL.
        Seen += "copydata " + std::string(static_cast<const char*>(data->lpData), data->cbData) + ";";
        return data->cbData;
      }
      Seen += std::to_string(msg) + " " + std::to_string(wParam) + ";";
      return static_cast<LRESULT>(wParam + 1);
    });
  }

  // Must stay declared before Previous, whose initializer already uses Root for the socket
  // directory.
  cvtest::TempDirectory Root;
  std::unique_ptr<TWindowTransport> Previous;
  std::string Seen;
};

TEST_F(RemoteWindowsTest, OwnWindowsAnswerAtOnceAndPostedMessagesWait) {
  std::unique_ptr<TMessageWindow> window = RecordingWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(SendMessage(window->Handle(), WM_USER, 41, 0), 42);
  EXPECT_TRUE(SendNotifyMessage(window->Handle(), WM_USER, 1, 0));
  const COPYDATASTRUCT data{0, 3, "abc"};
  EXPECT_EQ(SendMessage(window->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 3);
  EXPECT_EQ(Seen, "1024 41;1024 1;copydata abc;");
  EXPECT_TRUE(PostMessage(window->Handle(), WM_USER, 7, 0));
  EXPECT_EQ(Seen, "1024 41;1024 1;copydata abc;");
  // The posted message reaches the handler only here: Seen is unchanged after PostMessage, and the
  // result 1 counts the one message delivered.
  EXPECT_EQ(window->DispatchMessages(0), 1u);
  EXPECT_EQ(Seen, "1024 41;1024 1;copydata abc;1024 7;");
}

TEST_F(RemoteWindowsTest, CopyDataIsSentOnlyAndCheckedBeforeItLeaves) {
  std::unique_ptr<TMessageWindow> window = RecordingWindow();
  ASSERT_TRUE(window);
  const COPYDATASTRUCT data{0, 3, "abc"};
  const LPARAM pointer = reinterpret_cast<LPARAM>(&data);
  // lParam is a pointer into the sender's memory, which may be gone once a call that does not wait
  // has returned, so both such calls refuse the message.
  EXPECT_FALSE(SendNotifyMessage(window->Handle(), WM_COPYDATA, 0, pointer));
  EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
  EXPECT_FALSE(PostMessage(window->Handle(), WM_COPYDATA, 0, pointer));
  EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);

  const COPYDATASTRUCT noBytes{0, 3, nullptr};
  const COPYDATASTRUCT tooMany{0, MaxCopyDataSize + 1, "abc"};
  // A null structure, a length without data, and a length one byte over the limit. The last one
  // claims far more than "abc" holds, so the size must be checked before any byte is read.
  for (LPARAM bad : {LPARAM{0}, reinterpret_cast<LPARAM>(&noBytes), reinterpret_cast<LPARAM>(&tooMany)}) {
    // Clears the error of the previous round, so each case has to set its own.
    SetLastError(0);
    EXPECT_EQ(SendMessage(window->Handle(), WM_COPYDATA, 0, bad), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Seen, "");
}

TEST_F(RemoteWindowsTest, WithoutATransportThereIsNoWindow) {
  // Takes the fixture's transport out and keeps it, so that it can be installed again below.
  std::unique_ptr<TWindowTransport> transport = InstallWindowTransport(nullptr);
  EXPECT_FALSE(CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; }));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SendMessage(0x40000001, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessage(0x40000001, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  InstallWindowTransport(std::move(transport));
  // With the transport back, handle 0 is still refused.
  EXPECT_FALSE(SendNotifyMessage(0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
