/*
 * Carries window messages between processes of one user over Unix sockets. OpenPort binds a socket
 * under a random handle and gives it to a SocketWindowPort, whose Receive accepts connections and
 * passes each valid request through Serve to the handler. Deliver is the other end: it checks the
 * directory, connects, checks the peer, writes the request, ends its sending side and, if a result
 * is wanted, waits for the reply. The two ends share nothing but the directory, the socket's name
 * and the frame format.
 */
#include "win/prefix/WindowSockets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "win/ErrorCodes.h"
#include "win/Host.h"
#include "win/LastError.h"
#include "win/prefix/Descriptor.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/WindowFrames.h"

namespace win::prefix {

namespace {

constexpr HWND FirstHandle = 0x40000000;
constexpr HWND LastHandle = 0x7FFFFFFF;
constexpr int HandleAttempts = 16;
constexpr int Backlog = 64;
// What one Receive hands over at most, so that a flood of messages cannot
// keep the owner from its other work.
constexpr DWORD MaxMessagesPerReceive = 64;
// How long a window waits for a request to arrive whole, and either side for
// the other to take what it writes.
constexpr int IoTimeoutSeconds = 5;
// ReadUpTo grows its buffer by at most this much per read, so an announced size costs no memory
// before bytes arrive.
constexpr std::size_t ReadPieceSize = 64 * 1024;

uid_t PeerUserOf(const SocketWindowOptions& options) { return options.PeerUser.value_or(geteuid()); }

// FALSE with the last error set unless directory is ours alone: a real
// directory (no link), owned by this process's user, closed to everybody
// else. A missing one is ERROR_FILE_NOT_FOUND.
BOOL CheckPrivateDirectory(const std::string& directory) {
  // The checks below run on the opened descriptor, so they concern the very directory that was
  // opened. A link fails the open and ends as ERROR_ACCESS_DENIED.
  Descriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0) return errno == ENOENT ? Fail(ERROR_FILE_NOT_FOUND) : Fail(ERROR_ACCESS_DENIED);
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return FailFromErrno();
  // Any bit for group or others refuses the directory: 0700 & 077 is 0, but 0750 & 077 is 050.
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) return Fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

std::optional<sockaddr_un> SocketAddress(const std::string& directory, HWND window) {
  const std::string path = directory + "/" + std::to_string(window);
  sockaddr_un address{};
  // A path that would fill sun_path completely is refused too: the zero left after it ends the
  // string that OpenPort reads back.
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  return address;
}

// The sender passes false for receiving, since its wait for a reply has no limit; its writes and
// its connect do.
void SetIoTimeouts(int fd, bool receiving) {
  const timeval timeout{IoTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (receiving) setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

bool PeerIs(int fd, uid_t user) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
         credentials.uid == user;
}

// Up to size bytes, fewer only at the end of the stream; nullopt on an
// error or a time-out.
std::optional<std::string> ReadUpTo(int fd, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    const std::size_t piece = std::min(ReadPieceSize, size - bytes.size());
    const std::size_t at = bytes.size();
    bytes.resize(at + piece);
    const ssize_t got = recv(fd, bytes.data() + at, piece, 0);
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    // A time-out arrives here as well, as EAGAIN, and the bytes read so far are discarded.
    if (got < 0) return std::nullopt;
    bytes.resize(at + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return bytes;
}

// Exactly size bytes, and then the end of the stream.
std::optional<std::string> ReadWhole(int fd, std::size_t size) {
  // Asking for one byte more exposes surplus data: for a size of 0 the read must meet the end of
  // the stream at once, and a single byte makes it fail.
  std::optional<std::string> bytes = ReadUpTo(fd, size + 1);
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // With MSG_NOSIGNAL a peer that has gone away gives an error instead of a SIGPIPE, which would
    // by default end the process.
    const ssize_t put = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    // errno stays as send left it; Deliver reads it to tell a time-out from a broken connection.
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

class SocketWindowPort final : public TWindowPort {
 public:
  SocketWindowPort(HWND handle, std::unique_ptr<Descriptor> listening, std::string path, uid_t peerUser)
      : Handle_(handle), Listening(std::move(listening)), Path(std::move(path)), PeerUser(peerUser) {}
  // Closing a Unix socket leaves its file behind, so it is removed here, before the members are
  // destroyed and the descriptor is closed.
  ~SocketWindowPort() override { unlink(Path.c_str()); }

  HWND Handle() const override { return Handle_; }

  // Returns how many requests reached the handler. 0 can mean a time-out, a failed poll, or
  // connections that were all dropped.
  DWORD Receive(DWORD milliseconds, const std::function<LRESULT(const TWindowMessage&)>& handler) override {
    pollfd waiting{Listening->Get(), POLLIN, 0};
    // poll takes a negative time-out as endless, so INFINITE becomes -1 and larger counts stop at
    // INT_MAX instead of turning negative.
    const int timeout = milliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX));
    if (poll(&waiting, 1, timeout) <= 0) return 0;
    DWORD handed = 0;
    // Dropped connections count towards the limit too, so a run of bad ones also ends.
    for (DWORD accepted = 0; accepted < MaxMessagesPerReceive; ++accepted) {
      // The listening socket is non-blocking, so an empty queue ends the loop. On Linux the
      // accepted socket does not inherit that, and its reads wait up to the time-out set in Serve.
      Descriptor connection(accept4(Listening->Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.Get() < 0) break;
      if (Serve(connection.Get(), handler)) ++handed;
    }
    return handed;
  }

 private:
  // One connection: a request from our user, for this window, read whole;
  // anything else is dropped without an answer.
  bool Serve(int fd, const std::function<LRESULT(const TWindowMessage&)>& handler) {
    if (!PeerIs(fd, PeerUser)) return false;
    SetIoTimeouts(fd, true);
    std::optional<std::string> headerBytes = ReadUpTo(fd, RequestHeaderSize);
    if (!headerBytes) return false;
    std::optional<TRequestHeader> header = DecodeRequestHeader(*headerBytes);
    if (!header || header->Frame.Window != Handle_) return false;
    // Even without data this waits for the sender to end its side, which Deliver does with
    // shutdown.
    std::optional<std::string> copyData = ReadWhole(fd, header->CopyDataSize);
    if (!copyData) return false;
    TRequestFrame& frame = header->Frame;
    frame.Message.CopyData = std::move(*copyData);
    const LRESULT result = handler(frame.Message);
    // The handler has run by now, so the message counts as handed over even if the reply cannot be
    // written.
    if (frame.Kind == TFrameKind::Sent) WriteAll(fd, EncodeReply(result));
    return true;
  }

  HWND Handle_;
  std::unique_ptr<Descriptor> Listening;
  std::string Path;
  uid_t PeerUser;
};

class SocketWindowTransport final : public TWindowTransport {
 public:
  explicit SocketWindowTransport(SocketWindowOptions options)
      : Directory(options.Directory.empty() ? UserWindowDirectory() : options.Directory),
        PeerUser(PeerUserOf(options)) {}

  // A null result makes the message a notification: TRUE then means written, not handled. *result
  // is set on success and otherwise left alone. WM_COPYDATA needs a result, as the window's
  // decoder refuses it as a notification.
  BOOL Deliver(HWND window, const TWindowMessage& message, LRESULT* result) override {
    if (!CheckPrivateDirectory(Directory))
      return GetLastError() == ERROR_FILE_NOT_FOUND ? Fail(ERROR_INVALID_WINDOW_HANDLE) : FALSE;
    std::optional<sockaddr_un> address = SocketAddress(Directory, window);
    if (!address || window == 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) return FailFromErrno();
    // Bounds the connect too, while the window's queue is full.
    SetIoTimeouts(fd.Get(), false);
    if (!Connect(fd.Get(), *address)) return FALSE;
    // Comes before the first write, so no message content goes to another user's socket.
    if (!PeerIs(fd.Get(), PeerUser)) return Fail(ERROR_ACCESS_DENIED);

    const TFrameKind kind = result ? TFrameKind::Sent : TFrameKind::Notified;
    if (!WriteAll(fd.Get(), EncodeRequest({kind, window, message})))
      return Fail(errno == EAGAIN || errno == EWOULDBLOCK ? ERROR_TIMEOUT : ERROR_BROKEN_PIPE);
    // Gives the window the end of stream that ReadWhole requires; without it the request would be
    // dropped after the window's read time-out.
    shutdown(fd.Get(), SHUT_WR);
    if (!result) return TRUE;
    // As SendMessage does, this waits as long as the window takes; a window
    // whose process ends closes the connection.
    std::optional<std::string> reply = ReadUpTo(fd.Get(), ReplySize + 1);
    std::optional<LRESULT> answer = reply ? DecodeReply(*reply) : std::nullopt;
    if (!answer) return Fail(ERROR_BROKEN_PIPE);
    *result = *answer;
    return TRUE;
  }

  std::unique_ptr<TWindowPort> OpenPort() override {
    // An existing directory is accepted here, and CheckPrivateDirectory then decides whether it
    // may be used.
    if (mkdir(Directory.c_str(), 0700) != 0 && errno != EEXIST) {
      FailFromErrno();
      return nullptr;
    }
    if (!CheckPrivateDirectory(Directory)) return nullptr;
    std::random_device seed;
    std::uniform_int_distribution<HWND> handles(FirstHandle, LastHandle);
    for (int attempt = 0; attempt < HandleAttempts; ++attempt) {
      const HWND handle = handles(seed);
      std::optional<sockaddr_un> address = SocketAddress(Directory, handle);
      if (!address) {
        Fail(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
      }
      auto fd = std::make_unique<Descriptor>(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      if (fd->Get() < 0) break;
      if (bind(fd->Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        // The handle's file already exists, so another random handle is tried.
        if (errno == EADDRINUSE) continue;
        break;
      }
      const std::string path = address->sun_path;
      // The mode is set before listen, as no connection can succeed until then.
      if (chmod(path.c_str(), 0600) != 0 || listen(fd->Get(), Backlog) != 0) {
        // unlink may change errno, and FailFromErrno below needs the first error.
        const int error = errno;
        unlink(path.c_str());
        errno = error;
        break;
      }
      return std::make_unique<SocketWindowPort>(handle, std::move(fd), path, PeerUser);
    }
    // Reached by a break or after HandleAttempts taken handles; errno then still tells why the
    // last attempt failed.
    FailFromErrno();
    return nullptr;
  }

 private:
  static bool Connect(int fd, const sockaddr_un& address) {
    int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR)
      connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A connect repeated after a signal can find the connection already made, which counts as
    // success.
    if (connected == 0 || errno == EISCONN) return true;
    switch (errno) {
      case EACCES:
      case EPERM: return Fail(ERROR_ACCESS_DENIED);
      // On a Unix socket EAGAIN means that the window's queue stayed full until the send time-out.
      case EAGAIN:
      case ETIMEDOUT:
      case EINPROGRESS: return Fail(ERROR_TIMEOUT);
      // Covers a missing socket file and one whose process no longer listens: either way there is
      // no such window.
      default: return Fail(ERROR_INVALID_WINDOW_HANDLE);
    }
  }

  std::string Directory;
  uid_t PeerUser;
};

}  // namespace

std::string UserWindowDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string base = runtime && runtime[0] == '/' ? runtime : "/tmp";
  return base + "/cvsetup-windows-" + std::to_string(geteuid());
}

std::unique_ptr<TWindowTransport> CreateSocketWindowTransport(SocketWindowOptions options) {
  return std::make_unique<SocketWindowTransport>(std::move(options));
}

}  // namespace win::prefix
