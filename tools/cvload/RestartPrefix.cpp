/*
 * Restarts a prefix by making it the current host, asking for a reboot and flushing the registry.
 * The earlier host is put back on every way out, including exceptions.
 */
#include "RestartPrefix.h"

#include <memory>
#include <stdexcept>

#include "win/Api.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/PrefixHost.h"

namespace cvload {

namespace {

// The prefix host for the time of the restart; dropping it saves the registry.
class TPrefixScope {
 public:
  explicit TPrefixScope(const win::prefix::PrefixLayout& prefix) {
    win::prefix::PrefixHostOptions options;
    options.ThirtyTwoBitProcess = false;
    // A restart concerns an existing prefix, so a missing one must not be made here.
    options.CreateIfMissing = false;
    // InstallHost hands back the host it replaces, which the destructor installs again.
    Previous = win::InstallHost(win::prefix::OpenPrefixHost(prefix, options));
  }
  TPrefixScope(const TPrefixScope&) = delete;
  TPrefixScope& operator=(const TPrefixScope&) = delete;
  ~TPrefixScope() { win::InstallHost(std::move(Previous)); }

 private:
  std::unique_ptr<win::Host> Previous;
};

}  // namespace

void RestartPrefix(const win::prefix::PrefixLayout& prefix) {
  try {
    TPrefixScope scope(prefix);
    if (!win::ExitWindowsEx(win::EWX_REBOOT, 0))
      throw std::runtime_error(win::SysErrorMessage(win::GetLastError()));
    // Flushed explicitly so that a failed save can be reported here. The result is itself the
    // error code, so GetLastError is not asked.
    const win::LONG saved = win::RegFlushKey(win::HKEY_LOCAL_MACHINE);
    if (saved != static_cast<win::LONG>(win::ERROR_SUCCESS))
      throw std::runtime_error("the registry could not be saved: " +
                               win::SysErrorMessage(static_cast<win::DWORD>(saved)));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("the installation asked for a restart, but the prefix " + prefix.Directory +
                             " could not be restarted: " + error.what());
  }
}

}  // namespace cvload
