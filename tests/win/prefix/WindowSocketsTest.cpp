// Windows of other processes over local sockets: messages between two
// processes with the answer coming back, WM_COPYDATA's bytes, notifications
// that do not wait, and everything refused that is not one request of the
// same user to a window in a private directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "win/ErrorCodes.h"
#include "win/Host.h"
#include "win/LastError.h"
#include "win/RemoteWindows.h"
#include "win/prefix/WindowFrames.h"
#include "win/prefix/WindowSockets.h"

namespace {

using namespace win;
using namespace win::prefix;
namespace fs = std::filesystem;

constexpr UINT WM_CLOSE = 0x0010;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a window hands over, one line per message.
std::string Line(const TWindowMessage& message) {
  if (message.Msg == WM_COPYDATA)
    return "copydata " + std::to_string(message.CopyDataKind) + " " + message.CopyData + "\n";
  return std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " + std::to_string(message.LParam) +
         "\n";
}

// A message window in a child process. Its procedure answers wParam * 2 +
// lParam (WM_COPYDATA: the count of bytes) and writes one line per message
// to its report, which the parent reads once WM_CLOSE ended the child.
class ChildWindow {
 public:
  explicit ChildWindow(std::unique_ptr<TWindowTransport> transport) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    Pid = fork();
    if (Pid == 0) {
      close(channel[0]);
      InstallWindowTransport(std::move(transport));
      Run(channel[1]);
    }
    close(channel[1]);
    Channel = channel[0];
    if (read(Channel, &Handle, sizeof Handle) != sizeof Handle) Handle = 0;
  }
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;
  ~ChildWindow() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    close(Channel);
  }

  // The lines of the messages the window got; waits for the child's end.
  std::string Report() {
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = read(Channel, buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
    return report;
  }

  HWND Handle = 0;

 private:
  [[noreturn]] static void Run(int report) {
    std::string lines;
    bool closed = false;
    std::unique_ptr<TMessageWindow> window =
        CreateMessageWindow([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (msg == WM_CLOSE) {
            closed = true;
            return 0;
          }
          if (msg == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            TWindowMessage message{msg, wParam, 0, data->dwData,
                                   std::string(static_cast<const char*>(data->lpData), data->cbData)};
            lines += Line(message);
            return data->cbData;
          }
          TWindowMessage message;
          message.Msg = msg;
          message.WParam = wParam;
          message.LParam = lParam;
          lines += Line(message);
          return static_cast<LRESULT>(wParam) * 2 + lParam;
        });
    HWND handle = window ? window->Handle() : 0;
    if (write(report, &handle, sizeof handle) != sizeof handle) _exit(1);
    while (window && !closed) window->DispatchMessages(INFINITE);
    window.reset();
    _exit(write(report, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size()) ? 0 : 1);
  }

  pid_t Pid = -1;
  int Channel = -1;
};

class WindowSocketsTest : public ::testing::Test {
 protected:
  WindowSocketsTest() : Directory(Root / "windows") { Previous = InstallWindowTransport(Transport()); }
  ~WindowSocketsTest() override { InstallWindowTransport(std::move(Previous)); }

  std::unique_ptr<TWindowTransport> Transport(std::optional<uid_t> peerUser = std::nullopt) const {
    return CreateSocketWindowTransport({Directory, peerUser});
  }
  // Connects to window's socket and writes bytes as they are, keeping the
  // connection to see whether an answer comes.
  bool SendRaw(HWND window, const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Directory + "/" + std::to_string(window);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
      close(fd);
      return false;
    }
    shutdown(fd, SHUT_WR);
    Pending.push_back(fd);
    return true;
  }
  // After the window has handled the raw requests: none got an answer.
  bool NoRawRequestAnswered() {
    bool none = true;
    for (int fd : Pending) {
      char byte;
      // The end of the stream, or a reset when the window left bytes unread.
      if (recv(fd, &byte, 1, 0) > 0) none = false;
      close(fd);
    }
    Pending.clear();
    return none;
  }

  cvtest::TempDirectory Root;
  std::string Directory;
  std::unique_ptr<TWindowTransport> Previous;
  std::vector<int> Pending;
};

TEST_F(WindowSocketsTest, MessagesReachAWindowOfAnotherProcessAndItsAnswerComesBack) {
  ChildWindow child(Transport());
  ASSERT_NE(child.Handle, 0u);
  EXPECT_GE(child.Handle, 0x40000000u);
  EXPECT_LE(child.Handle, 0x7FFFFFFFu);
  const std::string socketPath = Directory + "/" + std::to_string(child.Handle);
  EXPECT_EQ(ModeOf(Directory), 0700u);
  EXPECT_EQ(ModeOf(socketPath), 0600u);

  EXPECT_EQ(SendMessage(child.Handle, WM_USER + 1, 20, 2), 42);
  EXPECT_EQ(SendMessage(child.Handle, WM_USER + 1, 0, -5), -5);
  EXPECT_TRUE(SendNotifyMessage(child.Handle, WM_USER + 2, 5, -1));
  EXPECT_TRUE(PostMessage(child.Handle, WM_USER + 3, 6, 0));
  const std::string payload("debug\0info", 10);
  const COPYDATASTRUCT data{9, static_cast<DWORD>(payload.size()), payload.data()};
  EXPECT_EQ(SendMessage(child.Handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 10);
  const COPYDATASTRUCT empty{3, 0, nullptr};
  EXPECT_EQ(SendMessage(child.Handle, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 0);
  EXPECT_EQ(SendMessage(child.Handle, WM_CLOSE, 0, 0), 0);

  EXPECT_EQ(child.Report(), "1025 20 2\n1025 0 -5\n1026 5 -1\n1027 6 0\ncopydata 9 " + payload + "\ncopydata 3 \n");
  // The window is gone with its socket.
  EXPECT_FALSE(fs::exists(socketPath));
  SetLastError(0);
  EXPECT_EQ(SendMessage(child.Handle, WM_USER, 1, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SendNotifyMessage(child.Handle, WM_USER, 1, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowSocketsTest, AnotherUsersWindowOrSenderIsRefused) {
  const uid_t stranger = geteuid() + 1;
  {
    // The window will talk only to the stranger: our message gets no answer.
    ChildWindow strangersWindow(Transport(stranger));
    ASSERT_NE(strangersWindow.Handle, 0u);
    EXPECT_EQ(SendMessage(strangersWindow.Handle, WM_USER, 1, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  }
  ChildWindow window(Transport());
  ASSERT_NE(window.Handle, 0u);
  // We expect the stranger at the window's end, and find ourselves there.
  std::unique_ptr<TWindowTransport> ours = InstallWindowTransport(Transport(stranger));
  EXPECT_EQ(SendMessage(window.Handle, WM_USER, 1, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SendNotifyMessage(window.Handle, WM_USER, 2, 2));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  InstallWindowTransport(std::move(ours));
  EXPECT_EQ(SendMessage(window.Handle, WM_USER, 3, 3), 9);
  SendMessage(window.Handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(window.Report(), "1024 3 3\n");
}

TEST_F(WindowSocketsTest, NotifiedMessagesDoNotWaitForTheWindow) {
  std::unique_ptr<TWindowPort> port = CurrentWindowTransport()->OpenPort();
  ASSERT_TRUE(port);
  // Nobody receives yet: a call that waited would never come back.
  EXPECT_TRUE(SendNotifyMessage(port->Handle(), WM_USER + 150, 10001, 1));
  EXPECT_TRUE(PostMessage(port->Handle(), WM_USER + 150, 10000, 0));
  std::string lines;
  EXPECT_EQ(port->Receive(0, [&](const TWindowMessage& message) {
    lines += Line(message);
    return 0;
  }),
            2u);
  EXPECT_EQ(lines, "1174 10001 1\n1174 10000 0\n");
  EXPECT_EQ(port->Receive(0, [](const TWindowMessage&) { return 0; }), 0u);
}

TEST_F(WindowSocketsTest, DamagedRequestsAreDroppedAndTheWindowGoesOn) {
  std::unique_ptr<TWindowPort> port = CurrentWindowTransport()->OpenPort();
  std::unique_ptr<TWindowPort> strangersPort = Transport(geteuid() + 1)->OpenPort();
  ASSERT_TRUE(port && strangersPort);
  TRequestFrame frame;
  frame.Window = port->Handle();
  frame.Message.Msg = WM_USER;
  const std::string good = EncodeRequest(frame);
  TRequestFrame other = frame;
  other.Window = strangersPort->Handle();
  const std::string damaged[] = {
      "",
      "hello",
      good.substr(0, RequestHeaderSize - 1),
      good + "trailing",
      "XVWM" + good.substr(4),
      EncodeRequest(other),
  };
  for (const std::string& bytes : damaged) ASSERT_TRUE(SendRaw(port->Handle(), bytes));
  int handled = 0;
  auto count = [&](const TWindowMessage&) { return ++handled; };
  EXPECT_EQ(port->Receive(0, count), 0u);
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(NoRawRequestAnswered());

  // A same-user sender is no stranger to a window that expects one.
  EXPECT_TRUE(SendNotifyMessage(strangersPort->Handle(), WM_USER, 1, 1));
  EXPECT_EQ(strangersPort->Receive(0, count), 0u);

  EXPECT_TRUE(SendNotifyMessage(port->Handle(), WM_USER, 7, 7));
  EXPECT_EQ(port->Receive(0, count), 1u);
  EXPECT_EQ(handled, 1);
}

TEST_F(WindowSocketsTest, OnlyAPrivateDirectoryIsUsed) {
  // Missing: no window can exist, and the first one makes it.
  EXPECT_EQ(SendMessage(0x40000001, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  std::unique_ptr<TWindowPort> port = CurrentWindowTransport()->OpenPort();
  ASSERT_TRUE(port);
  EXPECT_EQ(ModeOf(Directory), 0700u);
  EXPECT_EQ(SendMessage(port->Handle() == 0x40000001 ? 0x40000002 : 0x40000001, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  // Opened to others: neither side uses it.
  ASSERT_EQ(chmod(Directory.c_str(), 0755), 0);
  EXPECT_FALSE(CurrentWindowTransport()->OpenPort());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SendNotifyMessage(port->Handle(), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_EQ(chmod(Directory.c_str(), 0700), 0);
  EXPECT_TRUE(SendNotifyMessage(port->Handle(), WM_USER, 0, 0));

  // A link to a private directory is not one.
  const std::string link = Root / "link";
  fs::create_directory_symlink(Directory, link);
  std::unique_ptr<TWindowTransport> linked = CreateSocketWindowTransport({link, std::nullopt});
  EXPECT_FALSE(linked->OpenPort());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  TWindowMessage message;
  EXPECT_FALSE(linked->Deliver(port->Handle(), message, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(UserWindowDirectoryTest, IsInTheRuntimeDirectoryElseInTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  const std::string name = "/cvsetup-windows-" + std::to_string(geteuid());
  setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
  EXPECT_EQ(UserWindowDirectory(), "/run/user/77" + name);
  setenv("XDG_RUNTIME_DIR", "relative", 1);
  EXPECT_EQ(UserWindowDirectory(), "/tmp" + name);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(UserWindowDirectory(), "/tmp" + name);
  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
