// Registering COM servers: libraries that register themselves through their
// DllRegisterServer export. A host shared object is loaded and called; a
// Windows library is registered through regsvr32 in the system directory,
// which on a prefix Wine runs (when Wine is there; otherwise the library
// cannot be loaded, as LoadLibrary reports).
#pragma once

#include <string>

namespace sysops {

// Raises ESysOpsError: message 47 when the library cannot be loaded,
// message 55 when it has no DllRegisterServer, message 45 when that fails.
void RegisterServer(const std::string& fileName, bool failCriticalErrors);
// True only when DllUnregisterServer ran and succeeded; never raises.
bool UnregisterServer(const std::string& fileName, bool failCriticalErrors);

}  // namespace sysops
