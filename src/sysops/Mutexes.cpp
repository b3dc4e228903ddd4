/*
 * Tells whether at least one mutex of a comma-separated list exists, trying the trimmed names in
 * turn and stopping at the first that opens.
 */
#include "sysops/Mutexes.h"

#include "sysops/StringHelpers.h"
#include "win/Api.h"

namespace sysops {

bool CheckForMutexes(const std::string& mutexes) {
  std::size_t at = 0;
  while (at <= mutexes.size()) {
    std::size_t comma = mutexes.find(',', at);
    if (comma == std::string::npos) comma = mutexes.size();
    std::string name = Trim(std::string_view(mutexes).substr(at, comma - at));
    // After the last name this is size + 1, which ends the loop.
    at = comma + 1;
    if (name.empty()) continue;
    if (win::HANDLE mutex = win::OpenMutex(win::SYNCHRONIZE, win::FALSE, name)) {
      win::CloseHandle(mutex);
      return true;
    }
  }
  return false;
}

}  // namespace sysops
