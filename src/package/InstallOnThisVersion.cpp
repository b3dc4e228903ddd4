// The version test and the running version it compares with.
#include "package/InstallOnThisVersion.h"

#include "win/Api.h"

namespace package {

namespace {

// Reads the running Windows version into one packed number and tests requirement pairs against it.
// GetWindowsVersion builds the value, and InstallOnThisVersion compares it using the limits of the
// matching family, so both must keep the same packing.
constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

constexpr std::uint32_t MajorMinor(std::uint32_t version) { return version >> 16; }

// NT 4 reports its service pack only as a DWORD in the registry.
std::uint16_t NT4ServicePack() {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0,
                        win::KEY_QUERY_VALUE, &key) != Success) {
    return 0;
  }
  win::DWORD type = 0;
  win::BYTE value[4] = {};
  win::DWORD size = sizeof(value);
  std::uint16_t servicePack = 0;
  if (win::RegQueryValueEx(key, "CSDVersion", &type, value, &size) == Success && type == win::REG_DWORD &&
      size == sizeof(value)) {
    // The low word is already packed as (major << 8) | minor: bytes 00 06 give 0x0600, service
    // pack 6.
    servicePack = static_cast<std::uint16_t>(value[0] | value[1] << 8);
  }
  win::RegCloseKey(key);
  return servicePack;
}

}  // namespace

TWindowsVersion GetWindowsVersion() {
  TWindowsVersion running;
  win::OSVERSIONINFOEX info;
  if (!win::GetVersionEx(info)) return running;
  // Major sits highest, so plain integer comparison orders versions: 5.1 build 2600 becomes
  // 0x05010A28.
  running.Version = info.dwMajorVersion << 24 | (info.dwMinorVersion & 0xFF) << 16 | (info.dwBuildNumber & 0xFFFF);
  running.IsNT = info.dwPlatformId == win::VER_PLATFORM_WIN32_NT;
  if (running.IsNT) {
    if (info.dwMajorVersion >= 5) {
      running.NTServicePack = static_cast<std::uint16_t>(info.wServicePackMajor << 8 | (info.wServicePackMinor & 0xFF));
    } else if (info.dwMajorVersion == 4) {
      running.NTServicePack = NT4ServicePack();
    }
  }
  return running;
}

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& minVersion,
                                                 const TVersionRequirement& onlyBelowVersion,
                                                 const TWindowsVersion& running) {
  const std::uint32_t version = running.Version;
  const std::uint32_t minimum = running.IsNT ? minVersion.NTVersion : minVersion.WinVersion;
  const std::uint32_t below = running.IsNT ? onlyBelowVersion.NTVersion : onlyBelowVersion.WinVersion;

  if (minimum == 0) return irNotOnThisPlatform;
  if (version < minimum) return irVersionTooLow;
  // The service pack counts only within the same major and minor version; a minimum of 5.0 with
  // service pack 4 admits a plain 5.1.
  if (running.IsNT && MajorMinor(version) == MajorMinor(minimum) &&
      minVersion.NTServicePack > running.NTServicePack) {
    return irVersionTooLow;
  }

  if (below == 0) return irInstall;
  // An upper limit without a build number compares major and minor only.
  const std::uint32_t compared = (below & 0xFFFF) == 0 ? version & 0xFFFF0000u : version;
  if (!running.IsNT) return compared >= below ? irVersionTooHigh : irInstall;
  // Equality is not yet too high on NT, because the service pack decides next. With a limit of 5.1
  // service pack 2, 5.1 with service pack 1 still installs; with a limit that names no service
  // pack, 5.1 itself is refused.
  if (compared > below) return irVersionTooHigh;
  if (MajorMinor(version) == MajorMinor(below) && onlyBelowVersion.NTServicePack <= running.NTServicePack) {
    return irVersionTooHigh;
  }
  return irInstall;
}

}  // namespace package
