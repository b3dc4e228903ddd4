/*
 * Works out the default prefix from the environment first and the account database second.
 */
#include "win/prefix/PrefixLayout.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace win::prefix {

// An empty variable counts as unset. Trailing slashes go, so "/data/wine//" gives "/data/wine",
// but a lone "/" stays.
std::string ChoosePrefixDirectory() {
  std::string directory;
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
    directory = prefix;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* account = getpwuid(getuid());
      home = account ? account->pw_dir : nullptr;
    }
    // Reached with null only when HOME is unusable and the user has no account entry.
    if (!home) throw std::runtime_error("Cannot choose a prefix: neither WINEPREFIX nor HOME is set.");
    directory = std::string(home) + "/.wine";
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::string HostUserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* account = getpwuid(getuid())) return account->pw_name;
  return "user";
}

PrefixLayout DefaultPrefixLayout() { return PrefixLayout{ChoosePrefixDirectory(), HostUserName()}; }

}  // namespace win::prefix
