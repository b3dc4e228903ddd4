/*
 * Tells whether a wineserver is live for a prefix by looking for its held lock. The prefix
 * directory's device and inode give the server directory's name, which is tried under up to four
 * roots, and the first lock file with a holder gives the answer. The lock is queried and not
 * taken, so the result describes just the moment of the call.
 */
#include "win/prefix/WineServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace win::prefix {

namespace {

std::string TemporaryRoot() {
  const char* directory = std::getenv("TMPDIR");
  return directory && *directory ? directory : "/tmp";
}

// The name the Debian build keeps in $WINEPREFIX/wineserver, e.g. "wine-PynDj0".
std::optional<std::string> ServerDirectoryName(const std::string& prefixDirectory) {
  std::ifstream file(prefixDirectory + "/wineserver", std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream content;
  content << file.rdbuf();
  std::string name = content.str();
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' ')) name.pop_back();
  // The name becomes one path component below a root, so a slash, "." or ".." makes it count as
  // none.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  return name;
}

// Empty means no lock was seen; 0 means one is held but its owner has no usable process ID, as
// when F_OFD_GETLK reports -1 for an open-file-description lock.
std::optional<long> LockHolder(const std::string& lockFile) {
  int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  // An open-file-description query also sees locks held by this very process.
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 0;
  int result = fcntl(fd, F_OFD_GETLK, &query);
  close(fd);
  if (result != 0 || query.l_type == F_UNLCK) return std::nullopt;
  return query.l_pid > 0 ? query.l_pid : 0;
}

}  // namespace

std::optional<RunningWineServer> FindRunningWineServer(const std::string& prefixDirectory) {
  struct stat prefix {};
  if (stat(prefixDirectory.c_str(), &prefix) != 0) return std::nullopt;
  char serverName[64];
  // Both numbers are in hex without padding: device 0x801 and inode 0x1234 give "server-801-1234".
  // The longest result, 40 characters, fits the buffer.
  std::snprintf(serverName, sizeof serverName, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                static_cast<unsigned long long>(prefix.st_ino));

  std::vector<std::string> roots;
  if (std::optional<std::string> name = ServerDirectoryName(prefixDirectory)) {
    roots.push_back(TemporaryRoot() + "/" + *name);
    if (TemporaryRoot() != "/tmp") roots.push_back("/tmp/" + *name);
  }
  std::string classic = "/.wine-" + std::to_string(getuid());
  roots.push_back("/tmp" + classic);
  if (TemporaryRoot() != "/tmp") roots.push_back(TemporaryRoot() + classic);

  for (const std::string& root : roots) {
    std::string lockFile = root + "/" + serverName + "/lock";
    if (std::optional<long> holder = LockHolder(lockFile)) return RunningWineServer{lockFile, *holder};
  }
  return std::nullopt;
}

std::string WineServerRunningMessage(const std::string& prefixDirectory, const RunningWineServer& server) {
  std::string process = server.ProcessId > 0 ? ", process " + std::to_string(server.ProcessId) : "";
  return "Wine is running for the prefix " + prefixDirectory + " (wineserver" + process +
         "); close its programs or run 'wineserver -k', then try again.";
}

}  // namespace win::prefix
