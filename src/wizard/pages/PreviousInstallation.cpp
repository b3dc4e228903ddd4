// ReadPreviousInstallation: the "Corvantile: ..." values of the uninstall key.
#include "wizard/pages/PreviousInstallation.h"

#include <string>

#include "install/UninstallKey.h"
#include "package/SetupData.h"
#include "startup/CommaText.h"
#include "sysops/RegistryHelpers.h"
#include "win/Api.h"

namespace wizard {

namespace {

// Finds the uninstall key and copies the recorded choices into a TPrevInstallValues, each group
// only when its header option asks for reuse. A TOpenKey holds the key while StringValue and
// ListValue read from it, and closes it on every way out of ReadPreviousInstallation. Lists are
// stored as comma text in a single string value, so ListValue is StringValue followed by parsing.
class TOpenKey {
 public:
  TOpenKey() = default;
  // A copy would close the same handle a second time.
  TOpenKey(const TOpenKey&) = delete;
  TOpenKey& operator=(const TOpenKey&) = delete;
  ~TOpenKey() {
    if (Key != 0) win::RegCloseKey(Key);
  }
  // May be called again only after a failure: a second success would overwrite Key, and the first
  // handle would never be closed. The short-circuit in ReadPreviousInstallation keeps to this.
  bool Open(win::HKEY root, const std::string& path) {
    return win::RegOpenKeyEx(root, path, 0, win::KEY_QUERY_VALUE, &Key) == static_cast<win::LONG>(win::ERROR_SUCCESS);
  }
  win::HKEY Key = 0;
};

std::string StringValue(win::HKEY key, const std::string& name) {
  // The outcome of the query is not passed on, so callers cannot tell a missing value from an
  // empty one.
  std::string value;
  sysops::RegQueryStringValue(key, name, value);
  return value;
}

std::vector<std::string> ListValue(win::HKEY key, const std::string& name) {
  return startup::ParseCommaText(StringValue(key, name));
}

}  // namespace

TPrevInstallValues ReadPreviousInstallation() {
  TPrevInstallValues values;
  const std::string path = install::UninstallKeyPath();
  TOpenKey key;
  // The machine's key is not consulted when the user has one of their own.
  if (!key.Open(win::HKEY_CURRENT_USER, path) && !key.Open(win::HKEY_LOCAL_MACHINE, path)) return values;

  const package::TSetupHeaderOptions& options = package::SetupHeader.Options;
  if (options.Contains(package::shReusePrevDir)) values.PrevAppDir = StringValue(key.Key, "Corvantile: App Path");
  if (options.Contains(package::shReusePrevGroup)) values.PrevGroup = StringValue(key.Key, "Corvantile: Icon Group");
  // One option covers the setup type together with both component lists, so a type is not restored
  // without the components recorded beside it.
  if (options.Contains(package::shReusePrevType)) {
    values.PrevSetupType = StringValue(key.Key, "Corvantile: Setup Type");
    values.PrevSelectedComponents = ListValue(key.Key, "Corvantile: Selected Components");
    values.PrevDeselectedComponents = ListValue(key.Key, "Corvantile: Deselected Components");
  }
  if (options.Contains(package::shReusePrevTasks)) {
    values.PrevSelectedTasks = ListValue(key.Key, "Corvantile: Selected Tasks");
    values.PrevDeselectedTasks = ListValue(key.Key, "Corvantile: Deselected Tasks");
  }
  if (options.Contains(package::shReusePrevUserInfo)) {
    values.PrevUserName = StringValue(key.Key, "Corvantile: User Info: Name");
    values.PrevUserOrg = StringValue(key.Key, "Corvantile: User Info: Organization");
  }
  return values;
}

}  // namespace wizard
