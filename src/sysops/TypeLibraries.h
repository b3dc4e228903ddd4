// Registering type libraries, as oleaut32's LoadTypeLib, RegisterTypeLib and
// UnRegisterTypeLib do it, and the two operations of the installation over
// them. The identity of a library is read from its file (TypeLibraryReader.h);
// the registration is the HKEY_CLASSES_ROOT\TypeLib key of the library and
// the Interface keys of its automation interfaces, as Wine writes them.
#pragma once

#include <optional>
#include <string>

#include "sysops/TypeLibraryReader.h"
#include "win/Types.h"

namespace sysops {

constexpr win::HRESULT TYPE_E_REGISTRYACCESS = static_cast<win::HRESULT>(0x8002801Cu);
constexpr win::HRESULT TYPE_E_INVALIDSTATE = static_cast<win::HRESULT>(0x80028029u);
constexpr win::HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<win::HRESULT>(0x80029C4Au);

win::HRESULT LoadTypeLib(const std::string& fileName, TTypeLibrary& library);
// helpDir: the HELPDIR to record; none records the library's own directory
// when the version is registered for the first time.
win::HRESULT RegisterTypeLib(const TTypeLibrary& library, const std::string& fullPath,
                             const std::optional<std::string>& helpDir);
win::HRESULT UnRegisterTypeLib(const std::string& libraryGuid, win::WORD majorVersion, win::WORD minorVersion,
                               win::LCID lcid, win::DWORD sysKind);

// Registers the type library fileName. Raises ESysOpsError (message 45)
// naming the call that failed.
void RegisterTypeLibrary(const std::string& fileName);
// Takes the registration of fileName back; false on any failure.
bool UnregisterTypeLibrary(const std::string& fileName);

}  // namespace sysops
