/*
 * Carries out a restart of the default prefix: it opens a host on the prefix, installs it for the
 * win:: calls, asks for the reboot and then saves the registry. The success line is printed only
 * after both calls have succeeded. Failures leave as exceptions, and the scope object puts the
 * previous host back on the way out.
 */
#include "RebootCommand.h"

#include <ostream>
#include <stdexcept>

#include "Usage.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/PrefixHost.h"

namespace cvprefix {

namespace {

// The prefix host for the time of the command; dropping it saves the registry.
class PrefixScope {
 public:
  explicit PrefixScope(const win::prefix::PrefixLayout& layout) {
    win::prefix::PrefixHostOptions options;
    options.ThirtyTwoBitProcess = false;
    options.CreateIfMissing = false;
    // If opening the host throws, InstallHost is not reached and the previous host stays in place.
    Previous = win::InstallHost(win::prefix::OpenPrefixHost(layout, options));
  }
  PrefixScope(const PrefixScope&) = delete;
  PrefixScope& operator=(const PrefixScope&) = delete;
  ~PrefixScope() { win::InstallHost(std::move(Previous)); }

 private:
  std::unique_ptr<win::Host> Previous;
};

}  // namespace

int RunRebootCommand(const std::vector<std::string>& arguments, Console& console) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    console.Out << RebootUsage();
    return 0;
  }
  if (!arguments.empty()) {
    console.Err << "cvprefix: reboot takes no arguments. Type \"cvprefix reboot --help\" for help.\n";
    return 1;
  }
  const win::prefix::PrefixLayout layout = win::prefix::DefaultPrefixLayout();
  // Has to stand before the win:: calls below, which need this host installed.
  PrefixScope prefix(layout);
  if (!win::ExitWindowsEx(win::EWX_REBOOT, 0)) {
    // The error code is read at once, since a later call could replace it.
    win::DWORD code = win::GetLastError();
    throw std::runtime_error("The prefix could not be restarted: " + win::SysErrorMessage(code));
  }
  // Saving here, not just when the scope ends, gives a result that can be reported; a destructor
  // could not turn it into an exit code.
  win::LONG saved = win::RegFlushKey(win::HKEY_LOCAL_MACHINE);
  if (saved != static_cast<win::LONG>(win::ERROR_SUCCESS))
    throw std::runtime_error("The registry could not be saved: " +
                             win::SysErrorMessage(static_cast<win::DWORD>(saved)));
  console.Out << "Restarted the prefix in " << layout.Directory << ".\n";
  return 0;
}

}  // namespace cvprefix
