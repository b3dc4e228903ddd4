// Detection of a Wine server running for a prefix. The server keeps the
// registry in memory and writes its own copy over the .reg files when it
// exits, so nothing may write them behind its back.
#pragma once

#include <optional>
#include <string>

namespace win::prefix {

struct RunningWineServer {
  std::string LockFile;  // host path of the server's lock file
  long ProcessId = 0;    // 0 when the lock's owner cannot be told
};

// The server holds a write lock on "server-<dev>-<inode>/lock" in its
// directory: under $TMPDIR (or /tmp) in the directory named by the prefix's
// "wineserver" file, or in the classic /tmp/.wine-<uid>. A lock file nobody
// holds is left over from an earlier session and means nothing.
std::optional<RunningWineServer> FindRunningWineServer(const std::string& prefixDirectory);

// The text to show the user when a server runs for the prefix.
std::string WineServerRunningMessage(const std::string& prefixDirectory, const RunningWineServer& server);

}  // namespace win::prefix
