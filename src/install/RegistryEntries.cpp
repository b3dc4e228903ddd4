// Writing the registry entries of the package.
#include "install/RegistryEntries.h"

#include "install/EntryErrorBox.h"
#include "install/RegistryError.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "sysops/PathHelpers.h"
#include "sysops/Permissions.h"
#include "sysops/RegistryHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {

namespace {

using package::TRegistryEntry;
constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);
constexpr win::LONG FileNotFound = static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND);

// Closes the key on every way out of its scope, exceptions included. Handle 0 means no key;
// copying is barred because two owners would close the same handle twice.
class TOpenKey {
 public:
  TOpenKey() = default;
  TOpenKey(const TOpenKey&) = delete;
  TOpenKey& operator=(const TOpenKey&) = delete;
  ~TOpenKey() {
    if (Handle) win::RegCloseKey(Handle);
  }
  win::HKEY Handle = 0;
};

// The names are expanded once per entry, so that retries and uninstall records refer to the same
// key and value.
struct TExpandedNames {
  std::string Subkey;
  std::string ValueName;
};

bool HasOption(const TRegistryEntry& entry, package::TRegistryOption option) { return entry.Options.Contains(option); }

// Entries whose permissions parse to nothing leave the key's access alone.
void GrantAccess(const TRegistryEntry& entry, const std::string& subkey) {
  if (!sysops::ParsePermissions(entry.Permissions).empty())
    sysops::GrantKeyAccess(entry.RootKey, subkey, entry.Permissions);
}

// With rgKeepExistingStringType a plain or expandable string keeps the type it has: an rtString
// entry over a REG_EXPAND_SZ value writes REG_EXPAND_SZ. A missing value, or one of another type,
// gets the entry's own type.
win::DWORD StringValueType(const TRegistryEntry& entry, win::HKEY key, const std::string& valueName) {
  if (HasOption(entry, package::rgKeepExistingStringType)) {
    win::DWORD existingType = 0;
    if (win::RegQueryValueEx(key, valueName, &existingType, nullptr, nullptr) == Success &&
        (existingType == win::REG_SZ || existingType == win::REG_EXPAND_SZ))
      return existingType;
  }
  return entry.Typ == package::rtExpandString ? win::REG_EXPAND_SZ : win::REG_SZ;
}

// The data the value's current content stands for in "{olddata}".
std::string OldData(const TRegistryEntry& entry, win::HKEY key, const std::string& valueName, bool multiString) {
  std::string old;
  // The registry is read only when the data mentions the constant.
  if (entry.ValueData.find("{olddata}") == std::string::npos) return old;
  if (multiString)
    sysops::RegQueryMultiStringValue(key, valueName, old);
  else
    sysops::RegQueryStringValue(key, valueName, old);
  return old;
}

// The size is taken from data as it stands, so callers must already have added the terminating
// zeros of the string types.
win::LONG SetValue(win::HKEY key, const std::string& valueName, win::DWORD type, const std::string& data) {
  return win::RegSetValueEx(key, valueName, 0, type, reinterpret_cast<const win::BYTE*>(data.data()),
                            static_cast<win::DWORD>(data.size()));
}

win::LONG WriteValue(const TRegistryEntry& entry, win::HKEY key, const std::string& valueName) {
  switch (entry.Typ) {
    case package::rtString:
    case package::rtExpandString: {
      const std::string data =
          startup::ExpandConstantEx(entry.ValueData, {{"olddata", OldData(entry, key, valueName, false)}});
      return SetValue(key, valueName, StringValueType(entry, key, valueName), data + '\0');
    }
    case package::rtMultiString: {
      std::string data = startup::ExpandConstantEx(
          entry.ValueData, {{"olddata", OldData(entry, key, valueName, true)}, {"break", std::string(1, '\0')}});
      // The data needs a zero after each string and one more at the end. "a{break}b" arrives as a,
      // 0, b and gains two zeros, 5 bytes in all; "a{break}" already ends with a zero and gains
      // only the last one.
      if (data.empty() || data.back() != '\0') data += '\0';
      return SetValue(key, valueName, win::REG_MULTI_SZ, data + '\0');
    }
    case package::rtDWord: {
      // The value is exactly four bytes: longer data is cut and shorter data padded with zeros, so
      // the bytes 01 02 are stored as 01 02 00 00, which is 0x0201.
      std::string data = entry.ValueData.substr(0, 4);
      data.resize(4, '\0');
      return SetValue(key, valueName, win::REG_DWORD, data);
    }
    case package::rtBinary:
      return SetValue(key, valueName, win::REG_BINARY, entry.ValueData);
    case package::rtNone:
      break;
  }
  return Success;
}

// One attempt at the entry; raises the registry error unless NoError.
void ApplyRegistryEntry(const TRegistryEntry& entry, const TExpandedNames& names, bool hasPath) {
  const bool noValue = entry.Typ == package::rtNone;
  const bool noError = HasOption(entry, package::rgNoError);
  if (HasOption(entry, package::rgDeleteKey)) {
    // hasPath keeps the deletion away from the root itself. The result is not checked, and an
    // entry that has a value goes on to write it below.
    if (hasPath) sysops::DeleteRegKeyTree(entry.RootKey, names.Subkey);
    if (noValue) return;
  }
  // With no value to write, the key is only opened, not created, and a missing key or value is
  // passed over silently.
  if (HasOption(entry, package::rgDeleteValue) && noValue) {
    TOpenKey key;
    if (win::RegOpenKeyEx(entry.RootKey, names.Subkey, 0, win::KEY_SET_VALUE, &key.Handle) == Success)
      win::RegDeleteValue(key.Handle, names.ValueName);
    return;
  }
  GrantAccess(entry, names.Subkey);

  TOpenKey key;
  if (HasOption(entry, package::rgNoCreateKey)) {
    // Without a value there is nothing to open the key for; Handle stays 0 and the function ends
    // at the test below.
    if (!noValue) {
      const win::LONG error = win::RegOpenKeyEx(entry.RootKey, names.Subkey, 0,
                                                win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key.Handle);
      if (error != Success) {
        // Handle must be 0 for the test below and so that the destructor closes nothing. With
        // rgNoCreateKey a missing key is no error.
        key.Handle = 0;
        if (error != FileNotFound && !noError)
          RegistryError(TRegErrorKind::OpenKey, entry.RootKey, names.Subkey, error);
      }
    }
  } else {
    win::DWORD disposition = 0;
    const win::LONG error =
        win::RegCreateKeyEx(entry.RootKey, names.Subkey, 0, "", win::REG_OPTION_NON_VOLATILE,
                            win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key.Handle, &disposition);
    if (error != Success) {
      key.Handle = 0;
      if (!noError) RegistryError(TRegErrorKind::CreateKey, entry.RootKey, names.Subkey, error);
    } else if (disposition == win::REG_CREATED_NEW_KEY) {
      // The GrantAccess above ran before this key existed, so the new key is given its access now.
      GrantAccess(entry, names.Subkey);
    }
  }
  if (!key.Handle) return;

  // Because the deletion comes first, a value removed here counts as missing for
  // rgWriteValueOnlyIfMissing, and its content and type are gone for "{olddata}" and
  // rgKeepExistingStringType.
  if (HasOption(entry, package::rgDeleteValue)) win::RegDeleteValue(key.Handle, names.ValueName);
  if (noValue || (HasOption(entry, package::rgWriteValueOnlyIfMissing) &&
                  sysops::RegValueExists(key.Handle, names.ValueName)))
    return;
  const win::LONG error = WriteValue(entry, key.Handle, names.ValueName);
  if (error != Success && !noError) RegistryError(TRegErrorKind::SetValue, entry.RootKey, names.Subkey, error);
}

// Each option adds its own record, so one entry can leave several. The two records that remove
// whole keys need hasPath, so that none of them names the root.
void LogRegistryEntry(TInstallRun& run, const TRegistryEntry& entry, const TExpandedNames& names, bool hasPath) {
  using namespace uninstlog;
  if (HasOption(entry, package::rgUninstallDeleteKeyTree) && hasPath)
    run.UninstLog.Add(utRegRemoveKeyTree, {names.Subkey}, entry.RootKey);
  if (HasOption(entry, package::rgUninstallDeleteKeyIfEmpty) && hasPath)
    run.UninstLog.Add(utRegRemoveKeyIfEmpty, {names.Subkey}, entry.RootKey);
  if (HasOption(entry, package::rgUninstallDeleteValue))
    run.UninstLog.Add(utRegRemoveValue, {names.Subkey, names.ValueName}, entry.RootKey);
  if (HasOption(entry, package::rgUninstallEmptyValue))
    run.UninstLog.Add(utRegEmptyValue, {names.Subkey, names.ValueName}, entry.RootKey);
}

void WriteRegistryEntry(TInstallRun& run, const TRegistryEntry& entry) {
  const TExpandedNames names{startup::ExpandConstant(entry.Subkey), startup::ExpandConstant(entry.ValueName)};
  // The whole-key operations need a key below the root.
  const bool hasPath = names.Subkey.find_first_not_of('\\') != std::string::npos;
  try {
    for (;;) {
      try {
        // Retry repeats the whole entry, its deletions included.
        ApplyRegistryEntry(entry, names, hasPath);
        break;
      } catch (const win::EAbort&) {
        throw;
      } catch (const std::exception& error) {
        // Ignore leaves the loop normally, so the entry is still logged at the end. An EAbort
        // raised from here goes to the outer handler, which logs the entry before passing it on.
        if (!AbortRetryIgnoreBox(sysops::AddPeriod(error.what()), package::TMessageId::EntryAbortRetryIgnore)) break;
      }
    }
  } catch (const win::EAbort&) {
    // A failed attempt may have created the key before the write failed:
    // the rollback that follows must know of it.
    LogRegistryEntry(run, entry, names, hasPath);
    throw;
  }
  LogRegistryEntry(run, entry, names, hasPath);
}

}  // namespace

void WriteRegistryEntries(TInstallRun& run) {
  for (const TRegistryEntry& entry : package::RegistryEntries)
    if (ShouldProcessEntry(entry)) WriteRegistryEntry(run, entry);
  AdvanceProgress(1000);
}

}  // namespace install
