/*
 * Owns the one installed host: CurrentHost throws std::logic_error while there is none, and
 * InstallHost swaps hosts, handing the old one to the caller.
 */
#include "win/Host.h"

#include <stdexcept>

namespace win {

namespace {
std::unique_ptr<Host> InstalledHost;
}

Host& CurrentHost() {
  if (!InstalledHost) throw std::logic_error("No Windows host is installed");
  return *InstalledHost;
}

std::unique_ptr<Host> InstallHost(std::unique_ptr<Host> host) {
  std::swap(InstalledHost, host);
  return host;
}

}  // namespace win
