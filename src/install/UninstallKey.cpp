// The uninstall registry key of the application.
#include "install/UninstallKey.h"

#include <functional>
#include <utility>
#include <vector>

#include "install/RegistryError.h"
#include "install/WizardChoices.h"
#include "package/PackageLayout.h"
#include "package/SetupData.h"
#include "startup/CommaText.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/SystemNames.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {

namespace {

// Writes the key under which Windows lists the application for removal. StoreUninstallKey opens
// the parent key, deletes the keys earlier installations of this application left there, creates a
// new one and fills it with the pairs from UninstallValues. Those pairs come from the package
// header and the user's choices in the wizard. The script gets the open key last, to add data of
// its own. A failed create or write ends in RegistryError, which throws.
constexpr std::size_t DisplayNameLength = 63;
constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

// Closes its handle when the scope ends, also when RegistryError throws halfway. Copying is ruled
// out because two owners would close the same handle twice.
class TOpenKey {
 public:
  TOpenKey() = default;
  TOpenKey(const TOpenKey&) = delete;
  TOpenKey& operator=(const TOpenKey&) = delete;
  ~TOpenKey() {
    if (Key != 0) win::RegCloseKey(Key);
  }
  // Zero means nothing to close. The create and open calls write to it directly, so use one object
  // per key: a second open would overwrite a handle that then stays open.
  win::HKEY Key = 0;
};

// "<UninstallKeyName>_cv" and one to three digits: a key this application
// wrote, under any format number.
bool IsKeyOfThisApplication(const std::string& name) {
  const std::string prefix = startup::UninstallKeyName + "_cv";
  // With the name "App", "App_cv1" and "App_cv123" pass. "App_cv" has no digit, "App_cv1234" has
  // too many, and "App_cv1x" fails in the loop below.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// With the subkeys A, App_cv1, App_cv2 and B, index 0 is passed over, then both App keys are
// deleted at index 1, where B ends up. A key that cannot be deleted is stepped over, otherwise the
// loop would meet it forever. A failing enumeration, normally the end of the list, finishes it.
void RemoveOlderKeys(win::HKEY uninstallKey) {
  char name[512];
  for (win::DWORD index = 0;;) {
    // Set anew each round: the call takes the buffer size in it and returns the length of the
    // name.
    win::DWORD nameSize = sizeof name;
    if (win::RegEnumKeyEx(uninstallKey, index, name, &nameSize) != Success) return;
    const std::string subkey(name, nameSize);
    // After a deletion the next key has moved up to this index.
    if (!IsKeyOfThisApplication(subkey) || sysops::DeleteRegKeyTree(uninstallKey, subkey) != Success) ++index;
  }
}

// At most 63 characters, never half a double-byte character.
std::string DisplayName() {
  const std::string name = package::SetupHeader.UninstallDisplayName.empty()
                               ? package::SetupHeader.AppNameWithVersion
                               : startup::ExpandConstant(package::SetupHeader.UninstallDisplayName);
  // Counts bytes. Seventy single-byte characters are cut at 63. If a double-byte character starts
  // at offset 62, next would be 64, so the cut falls at 62. A shorter name is kept whole.
  std::size_t end = 0;
  while (end < name.size()) {
    const std::size_t next = win::CharNext(name, end);
    if (next > DisplayNameLength) break;
    end = next;
  }
  return name.substr(0, end);
}

std::vector<std::string> DeselectedComponents() {
  std::vector<std::string> names;
  for (const package::TComponentEntry& component : package::ComponentEntries)
    if (!startup::ListContains(startup::WizardComponents, component.Name)) names.push_back(component.Name);
  return names;
}

// Tasks that do not fit the selected components or the language are left out: the user did not
// turn them down.
std::vector<std::string> DeselectedTasks() {
  std::vector<std::string> names;
  for (const package::TTaskEntry& task : package::TaskEntries)
    if (startup::ShouldProcessEntry(&startup::WizardComponents, nullptr, task.Components, "", task.Languages, "") &&
        !startup::ListContains(WizardTasks, task.Name))
      names.push_back(task.Name);
  return names;
}

// The values in the order they are written.
std::vector<std::pair<std::string, std::string>> UninstallValues() {
  const package::TSetupHeader& header = package::SetupHeader;
  std::vector<std::pair<std::string, std::string>> values = {
      {"Corvantile: Setup Version", std::string(package::SetupVersion)},
      {"Corvantile: App Path", startup::WizardDirValue},
      {"Corvantile: Icon Group", startup::WizardGroupValue},
      {"Corvantile: User", sysops::GetUserNameString()},
  };
  // The index is checked at both ends before it is used. Without a valid setup type all three
  // values are left out, the component lists included.
  if (WizardSetupType >= 0 && static_cast<std::size_t>(WizardSetupType) < package::TypeEntries.size()) {
    values.emplace_back("Corvantile: Setup Type", package::TypeEntries[static_cast<std::size_t>(WizardSetupType)].Name);
    values.emplace_back("Corvantile: Selected Components", startup::MakeCommaText(startup::WizardComponents));
    values.emplace_back("Corvantile: Deselected Components", startup::MakeCommaText(DeselectedComponents()));
  }
  if (startup::HasTasks) {
    values.emplace_back("Corvantile: Selected Tasks", startup::MakeCommaText(WizardTasks));
    values.emplace_back("Corvantile: Deselected Tasks", startup::MakeCommaText(DeselectedTasks()));
  }
  if (header.Options.Contains(package::shAskUserInfo)) {
    values.emplace_back("Corvantile: User Info: Name", startup::UserInfoName);
    values.emplace_back("Corvantile: User Info: Organization", startup::UserInfoOrg);
  }
  values.emplace_back("DisplayName", DisplayName());
  if (!header.UninstallDisplayIcon.empty())
    values.emplace_back("DisplayIcon", startup::ExpandConstant(header.UninstallDisplayIcon));
  values.emplace_back("UninstallString", sysops::AddQuotes(startup::UninstallExeFilename));
  // Points at the header's strings, so the table must not outlive the header. Empty ones get no
  // value at all, instead of an empty one.
  const std::pair<const char*, const std::string*> optional[] = {{"DisplayVersion", &header.AppVersion},
                                                                 {"Publisher", &header.AppPublisher},
                                                                 {"URLInfoAbout", &header.PublisherLink},
                                                                 {"HelpLink", &header.SupportLink},
                                                                 {"URLUpdateInfo", &header.UpdatesLink}};
  for (const auto& [name, value] : optional)
    if (!value->empty()) values.emplace_back(name, *value);
  return values;
}

}  // namespace

// Relative to the root key. The last part must match the name StoreUninstallKey creates, since the
// undo record removes the key by this path, and it must fit IsKeyOfThisApplication, or the next
// installation would not find the key.
std::string UninstallKeyPath() { return std::string(UninstallKeyParent) + "\\" + startup::UninstallKeyName + "_cv1"; }

void StoreUninstallKey(TInstallRun& run) {
  // An administrator's installation registers for the whole machine, any other for the current
  // user. Error messages and the undo record use the same root.
  const win::HKEY root = startup::IsAdmin ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER;
  // NOTE: the key is enumerated, and the application's key created below
  // it, through this handle: both rights are asked for.
  TOpenKey uninstall;
  win::LONG result = win::RegCreateKeyEx(root, UninstallKeyParent, 0, "", win::REG_OPTION_NON_VOLATILE,
                                         win::KEY_ENUMERATE_SUB_KEYS | win::KEY_QUERY_VALUE | win::KEY_CREATE_SUB_KEY,
                                         &uninstall.Key, nullptr);
  if (result != Success) RegistryError(TRegErrorKind::CreateKey, root, UninstallKeyParent, result);

  // Such a run also clears keys of this application below the current user, so that it is not
  // listed twice. Failing to open that parent is no error, as it may not exist.
  if (startup::IsAdmin) {
    TOpenKey user;
    if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, UninstallKeyParent, 0,
                          win::KEY_ENUMERATE_SUB_KEYS | win::KEY_QUERY_VALUE, &user.Key) == Success)
      RemoveOlderKeys(user.Key);
  }
  // Takes away an existing "_cv1" key as well, so values of an earlier installation do not linger
  // in the key created next. It must therefore run before the creation.
  RemoveOlderKeys(uninstall.Key);

  const std::string path = UninstallKeyPath();
  TOpenKey key;
  result = win::RegCreateKeyEx(uninstall.Key, startup::UninstallKeyName + "_cv1", 0, "", win::REG_OPTION_NON_VOLATILE,
                               win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key.Key, nullptr);
  if (result != Success) RegistryError(TRegErrorKind::CreateKey, root, path, result);
  // Logged before the values are written, so that a rollback removes a key
  // that a failing write left half filled.
  run.UninstLog.Add(uninstlog::utRegRemoveKeyTree, {path}, root);
  for (const auto& [name, data] : UninstallValues()) {
    // The size includes the terminating zero, as REG_SZ data requires: "1.0" is written as 4
    // bytes, an empty string as 1.
    result = win::RegSetValueEx(key.Key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.c_str()),
                                static_cast<win::DWORD>(data.size() + 1));
    if (result != Success) RegistryError(TRegErrorKind::SetValue, root, path, result);
  }

  // Comes after the setup's own values, while the key is still open. The handle is closed when
  // this function returns, so the script must use it during the call and not keep it.
  if (startup::ScriptRunner)
    startup::ScriptRunner->CallProcedure("RegisterPreviousData",
                                         {{"PreviousDataKey", static_cast<std::int32_t>(key.Key)}}, false);
}

}  // namespace install
