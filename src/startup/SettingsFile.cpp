#include "startup/SettingsFile.h"

#include <optional>

#include "package/Languages.h"
#include "startup/CommaText.h"
#include "startup/RunState.h"
#include "sysops/GrowingBuffer.h"
#include "sysops/IniHelpers.h"
#include "win/Api.h"

namespace startup {

namespace {

constexpr const char* Section = "Setup";

// The profile functions look for a bare name in the Windows directory; the
// user means the file beside them.
std::string FullSettingsPath(const std::string& fileName) {
  std::optional<std::string> full = sysops::CallWithGrowingBuffer(
      win::MAX_PATH, [&](char* buffer, win::DWORD size) { return win::GetFullPathName(fileName, size, buffer); });
  return full ? *full : fileName;
}

// NOTE: the value is only read when the key is there: Windows would drop the
// trailing blanks of a default, changing a value the file does not name.
void ReadString(const char* key, std::string& value, const std::string& file) {
  if (sysops::IniKeyExists(Section, key, file)) value = sysops::GetIniString(Section, key, "", file);
}

void ReadFlag(const char* key, bool& flag, const std::string& file) {
  flag = sysops::GetIniInt(Section, key, flag ? 1 : 0, 0, 0, file) != 0;
}

}  // namespace

void LoadSettingsFile(const std::string& fileName) {
  const std::string file = FullSettingsPath(fileName);
  ReadString("Lang", CmdLang, file);
  ReadString("Dir", CmdDir, file);
  ReadString("Group", CmdGroup, file);
  ReadFlag("NoIcons", CmdNoIcons, file);
  ReadFlag("Silent", CmdSilent, file);
  ReadFlag("VerySilent", CmdVerySilent, file);
  ReadFlag("NoRestart", CmdNoRestart, file);
  if (sysops::IniKeyExists(Section, "Components", file))
    CmdComponents = ParseCommaText(sysops::GetIniString(Section, "Components", "", file));
  ReadString("SaveInf", CmdSaveInf, file);
}

bool SaveSettingsFile(const std::string& fileName) {
  const std::string file = FullSettingsPath(fileName);
  bool written = sysops::SetIniString(Section, "Lang", package::ActiveLanguageRecord.Name, file);
  written = sysops::SetIniString(Section, "Dir", WizardDirValue, file) && written;
  written = sysops::SetIniString(Section, "Group", WizardGroupValue, file) && written;
  written = sysops::SetIniString(Section, "NoIcons", WizardNoIcons ? "1" : "0", file) && written;
  written = sysops::SetIniString(Section, "Components", MakeCommaText(WizardComponents), file) && written;
  return written;
}

}  // namespace startup
