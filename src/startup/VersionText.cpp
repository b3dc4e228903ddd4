/*
 * Formats packed version numbers and keeps the running Windows in the run state. The read function
 * fills the globals and the version check builds its argument from them, so reading has to come
 * first.
 */
#include "startup/VersionText.h"

#include "startup/RunState.h"

namespace startup {

std::string VersionText(std::uint32_t version, std::uint16_t servicePack) {
  const unsigned major = version >> 24;
  const unsigned minor = (version >> 16) & 0xFF;
  const unsigned build = version & 0xFFFF;
  std::string text = std::to_string(major) + ".";
  // 0x045A0BB8 has minor 90 and build 3000 and becomes "4.9.3000"; a build of 0 is left out.
  if (minor % 10 == 0)
    text += std::to_string(minor / 10);
  else
    text += (minor < 10 ? "0" : "") + std::to_string(minor);
  if (build != 0) text += "." + std::to_string(build);
  if (servicePack != 0) {
    // 0x0601 adds " Service Pack 6.1", 0x0200 just " Service Pack 2".
    text += " Service Pack " + std::to_string(servicePack >> 8);
    if ((servicePack & 0xFF) != 0) text += "." + std::to_string(servicePack & 0xFF);
  }
  return text;
}

package::TWindowsVersion RunningWindows() { return {WindowsVersion, NTServicePack, IsNT}; }

package::TInstallOnThisVersionResult InstallOnThisVersion(const package::TVersionRequirement& minVersion,
                                                          const package::TVersionRequirement& onlyBelowVersion) {
  return package::InstallOnThisVersion(minVersion, onlyBelowVersion, RunningWindows());
}

void ReadWindowsVersion() {
  const package::TWindowsVersion running = package::GetWindowsVersion();
  WindowsVersion = running.Version;
  NTServicePack = running.NTServicePack;
  IsNT = running.IsNT;
  IsWindows4OrLater = (running.Version >> 24) >= 4;
}

}  // namespace startup
