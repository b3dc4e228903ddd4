/*
 * Keeps the process's window transport in one owning pointer; callers of CurrentWindowTransport
 * only borrow it until it is replaced.
 */
#include "win/WindowTransport.h"

namespace win {

namespace {
std::unique_ptr<TWindowTransport> InstalledTransport;
}

std::unique_ptr<TWindowTransport> InstallWindowTransport(std::unique_ptr<TWindowTransport> transport) {
  std::swap(InstalledTransport, transport);
  return transport;
}

TWindowTransport* CurrentWindowTransport() { return InstalledTransport.get(); }

}  // namespace win
