// Every string of the setup data passes through the constants, and scripts
// pass what they like: expanding any text must end, with a value or with an
// exception that carries its text, never a crash or a hang. The machine is a
// fresh prefix in a temporary directory with a little registry and INI
// content; the first byte chooses whether the package's code page has lead
// bytes, so the double-byte steps are reached too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/DirectoryConstants.h"
#include "startup/RunState.h"
#include "startup/ShellFolderLibrary.h"
#include "startup/VersionText.h"
#include "win/Api.h"
#include "win/prefix/PrefixHost.h"

namespace {

std::filesystem::path Machine;

void RemoveMachine() {
  win::InstallHost(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(Machine, ignored);
}

void SetValue(win::HKEY root, const std::string& subKey, const std::string& name, const std::string& text) {
  win::HKEY key = 0;
  if (win::RegCreateKeyEx(root, subKey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr) != 0) return;
  win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                     static_cast<win::DWORD>(text.size() + 1));
  win::RegCloseKey(key);
}

void PrepareMachine() {
  Machine = std::filesystem::temp_directory_path() / ("cv-expand-fuzz-" + std::to_string(getpid()));
  win::prefix::PrefixHostOptions options;
  options.CommandLine = "\"C:\\setup.exe\" /SL4 1 C:\\setup.exe 0 0 /DIR=C:\\x \"/GROUP=a b\" /Lang=en";
  win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{(Machine / "prefix").string(), "fuzz"},
                                               options));
  std::atexit(RemoveMachine);
  SetValue(win::HKEY_LOCAL_MACHINE, "Software\\Fuzz", "Value", "{app}\\x");
  SetValue(win::HKEY_CURRENT_USER, "Software\\Fuzz", "", "%TEMP%");
  win::WritePrivateProfileString("S", "K", "{v}", "C:\\fuzz.ini");
  win::SetEnvironmentVariable("FUZZ", "{%FUZZ}");
  package::MessageTable[package::TMessageId::InternalError] = "Internal error: %1";
  startup::ReadWindowsVersion();
  startup::IsAdmin = true;
  startup::InitDirectoryConstants([] { startup::LoadShellFolderLibrary(); });
  startup::FirstSwitchIndex = 6;
  startup::WizardDirValue = "C:\\Program Files\\Fuzz";
  startup::WizardGroupValue = "Fuzz Group";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (PrepareMachine(), true);
  (void)prepared;
  if (size == 0) return 0;
  const bool doubleByte = (data[0] & 1) != 0;
  for (std::size_t lead = 0x81; lead <= 0xFE; ++lead) package::SetupHeader.LeadBytes.SetBit(lead, doubleByte);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const startup::TCustomConstants custom = {{"olddata", "{old}"}, {"break", std::string(1, '\0')}};
  std::string expanded;
  try {
    expanded = startup::ExpandConstantEx(text, custom);
  } catch (const std::exception&) {
    return 0;
  }
  // Without a brace there is nothing to expand.
  if (text.find('{') == std::string::npos && expanded != text) std::abort();
  return 0;
}
