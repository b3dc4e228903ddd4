// The application's entry in the system's list of installed programs: the
// key "<UninstallKeyName>_cv1" below ...\CurrentVersion\Uninstall, with the
// values the list shows and those a later installation reads back (the
// "Corvantile: ..." ones). Older keys of this application are removed first.
#pragma once

#include <string>

#include "install/InstallRun.h"

namespace install {

inline constexpr const char* UninstallKeyParent = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// "Software\...\Uninstall\" + UninstallKeyName + "_cv1".
std::string UninstallKeyPath();

// Writes the key under HKEY_LOCAL_MACHINE for an administrator, else under
// HKEY_CURRENT_USER, lets the script add its values (RegisterPreviousData),
// and logs the key for removal. Registry failures raise ESetupError
// (RegistryError); there is no retry.
void StoreUninstallKey(TInstallRun& run);

}  // namespace install
