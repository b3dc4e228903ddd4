// The Win32 face of the registry. All keys live in one tree as Wine's server
// has it: "\Registry" holds Machine (system.reg) and User, which holds
// .Default (userdef.reg) and the user's SID (user.reg). The predefined roots
// are paths in that tree, so HKCR and HKCC follow the 32-bit view and links
// exactly like any other path. Every change is made through a RegistryChange
// and recorded in its hive's journal, so that Flush can make it again on a
// file another process saved meanwhile.
#include "win/prefix/Registry.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/RegistryHandles.h"
#include "win/prefix/RegistryHive.h"
#include "win/prefix/RegistryJournal.h"
#include "win/prefix/RegistryKey.h"
#include "win/prefix/RegistryLock.h"
#include "win/prefix/RegistryView.h"
#include "win/prefix/WineServer.h"

namespace win::prefix {

namespace {

constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
constexpr REGSAM GENERIC_EXECUTE = 0x20000000;
constexpr REGSAM GENERIC_ALL = 0x10000000;
constexpr HKEY PredefinedLast = 0x800000FFu;
constexpr const char16_t* UserSid = u"S-1-5-21-0-0-0-1000";

// Error codes are unsigned DWORDs, while the registry calls return a signed LONG.
LONG Error(DWORD code) { return static_cast<LONG>(code); }

// The whole range is reserved, including numbers without a root of their own. Start and
// RegCloseKey never look up a handle in it, so an opened key must get a number outside it.
bool IsPredefined(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= PredefinedLast; }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Generic rights as the registry maps them.
REGSAM KeyAccess(REGSAM desired) {
  // The generic bits are removed first and then replaced by the specific rights they stand for,
  // because KeyFor compares specific bits only. GENERIC_READ | KEY_SET_VALUE becomes KEY_READ |
  // KEY_SET_VALUE.
  REGSAM access = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (desired & (GENERIC_READ | GENERIC_EXECUTE)) access |= KEY_READ;
  if (desired & GENERIC_WRITE) access |= KEY_WRITE;
  if (desired & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= KEY_ALL_ACCESS;
  return access;
}

// Writes the low byte first whatever the byte order of the host: the unit 0x20AC becomes AC 20.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  return bytes;
}

// The reverse of Utf16Bytes. The division drops an odd last byte, so 5 bytes give 2 units and the
// loop never reads past the end.
std::u16string Utf16Units(const std::vector<BYTE>& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

// Where a call starts: a predefined root (all rights) or an opened key.
struct StartKey {
  // The defaults describe a predefined root, so for one Start fills in only Key; for an opened
  // handle it replaces all three fields.
  RegistryKey* Key = nullptr;
  REGSAM Access = KEY_ALL_ACCESS;
  bool Predefined = true;
};

}  // namespace

// The key tree with its hives, open handles and lock. Nothing in here locks: the Registry methods
// take Mutex first, and locking it again from inside would deadlock. Member order matters, because
// members are initialized as declared: the key references come from RegistryRoot, and View needs
// both RegistryRoot and Machine.
struct Registry::State {
  State(const PrefixLayout& layout, const CodePage& codePage, bool thirtyTwoBitProcess)
      : Layout(layout),
        Code(codePage),
        ThirtyTwoBitProcess(thirtyTwoBitProcess),
        RegistryRoot(u"REGISTRY"),
        Machine(RegistryRoot.AddSubkey(u"Machine")),
        Users(RegistryRoot.AddSubkey(u"User")),
        DefaultUser(Users.AddSubkey(u".Default")),
        CurrentUser(Users.AddSubkey(UserSid)),
        View(RegistryRoot, Machine) {
    RegistryTime now = CurrentRegistryTime();
    // These two keys lie in no hive, so no file supplies a time for them.
    RegistryRoot.Time = Users.Time = now;
    // The constructor of Registry loads the first entry alone to learn the architecture, so
    // system.reg has to be pushed first.
    Hives.push_back(std::make_unique<RegistryHive>(layout.HostPath("system.reg"), "REGISTRY\\\\Machine", Machine));
    Hives.push_back(
        std::make_unique<RegistryHive>(layout.HostPath("userdef.reg"), "REGISTRY\\\\User\\\\.Default", DefaultUser));
    Hives.push_back(std::make_unique<RegistryHive>(layout.HostPath("user.reg"),
                                                   "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000", CurrentUser));
  }

  bool IsWin64() const { return Arch == "win64"; }

  // The 32-bit view is what a 32-bit process sees by default and what
  // KEY_WOW64_32KEY asks for; a win32 prefix has only one view.
  bool View32(REGSAM desired) const {
    // In a win64 prefix a 32-bit process gets true for 0 and false for KEY_WOW64_64KEY; a 64-bit
    // process gets true only with KEY_WOW64_32KEY.
    if (!IsWin64()) return false;
    return (desired & KEY_WOW64_32KEY) || (ThirtyTwoBitProcess && !(desired & KEY_WOW64_64KEY));
  }

  // Climbs from the key to the nearest hive root. The result is null for the top key and for
  // Users, which lie above the hives; the writing calls turn that into ERROR_ACCESS_DENIED.
  RegistryHive* HiveOf(const RegistryKey& key) const {
    for (const RegistryKey* k = &key; k; k = k->Parent())
      for (const std::unique_ptr<RegistryHive>& hive : Hives)
        if (k == &hive->Root()) return hive.get();
    return nullptr;
  }

  // Wine reads "\" only as a separator; a path may not start with one, except
  // below HKCR, where Windows allows it.
  LONG SplitPath(HKEY root, const std::string& subKey, std::vector<std::u16string>& names) const {
    std::u16string path = Code.AnsiToUtf16(subKey);
    // One leading separator is skipped for HKCR, so \.txt gives the single name .txt; a second one
    // still fails the next check.
    std::size_t start = root == HKEY_CLASSES_ROOT && !path.empty() && path[0] == u'\\' ? 1 : 0;
    if (start < path.size() && path[start] == u'\\') return Error(ERROR_BAD_PATHNAME);
    names.clear();
    while (start < path.size()) {
      std::size_t end = path.find(u'\\', start);
      if (end == std::u16string::npos) end = path.size();
      if (end > start) names.emplace_back(path, start, end - start);
      start = end + 1;
    }
    return Error(ERROR_SUCCESS);
  }

  // Creates names below parent, which lies in a hive, in one journaled change.
  RegistryKey& CreateBelow(RegistryKey& parent, const std::vector<std::u16string>& names, std::size_t first,
                           const std::string& className, bool isLink, bool isVolatile) {
    // HiveOf is dereferenced unchecked, so a parent above the hives must be turned away by the
    // caller.
    RegistryHive& hive = *HiveOf(parent);
    RegistryChange change;
    change.What = RegistryChange::Kind::CreateKey;
    change.Path = parent.PathFrom(hive.Root());
    // The path runs from the hive root and takes only the names not found yet. With parent
    // Software, names Software, A, B and first 1, it becomes Software, A, B.
    change.Path.insert(change.Path.end(), names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
    change.Time = CurrentRegistryTime();
    if (!className.empty()) change.Class = Code.AnsiToUtf16(className);
    change.IsLink = isLink;
    change.IsVolatile = isVolatile;
    // The change is applied before it is recorded, because recording moves it away.
    RegistryKey& key = *ApplyRegistryChange(hive.Root(), change);
    hive.Record(std::move(change));
    return key;
  }

  // HKCR and HKCC are paths from "\Registry", created on first use as Wine
  // creates them.
  LONG OpenRootPath(std::initializer_list<const char16_t*> path, bool view32, RegistryKey*& result) {
    std::vector<std::u16string> names(path.begin(), path.end());
    // Found counts the names that exist and Key is the last key reached. Machine always exists, so
    // at least the first name is found.
    RegistryView::Walk walk = View.WalkPath(RegistryRoot, names, view32, false);
    if (!walk.Key) return Error(ERROR_FILE_NOT_FOUND);
    // Only the missing tail is created. Even a call that just reads through HKCR or HKCC can
    // therefore record a change in the journal.
    result = walk.Found == names.size() ? walk.Key : &CreateBelow(*walk.Key, names, walk.Found, "", false, false);
    return Error(ERROR_SUCCESS);
  }

  // Turns a handle into the key where a call begins. The view matters only for HKCR and HKCC,
  // whose paths are walked here; the other roots are fixed keys.
  LONG Start(HKEY key, bool view32, StartKey& start) {
    start = StartKey{};
    switch (key) {
      case HKEY_LOCAL_MACHINE: start.Key = &Machine; return Error(ERROR_SUCCESS);
      case HKEY_CURRENT_USER: start.Key = &CurrentUser; return Error(ERROR_SUCCESS);
      case HKEY_USERS: start.Key = &Users; return Error(ERROR_SUCCESS);
      case HKEY_CLASSES_ROOT: return OpenRootPath({u"Machine", u"Software", u"Classes"}, view32, start.Key);
      case HKEY_CURRENT_CONFIG:
        return OpenRootPath({u"Machine", u"System", u"CurrentControlSet", u"Hardware Profiles", u"Current"}, view32,
                            start.Key);
      default: break;
    }
    // Predefined numbers without a case above, such as HKEY_PERFORMANCE_DATA, are not supported.
    if (IsPredefined(key)) return Error(ERROR_INVALID_HANDLE);
    OpenedKey* opened = Handles.Find(key);
    if (!opened) return Error(ERROR_INVALID_HANDLE);
    // A handle outlives its key: RegDeleteKey or Reload may have left it naming none, and it can
    // still be closed.
    if (!opened->Key) return Error(ERROR_KEY_DELETED);
    start = StartKey{opened->Key, opened->Access, false};
    return Error(ERROR_SUCCESS);
  }

  // The key an operation on `key` itself works on, checked for the rights it needs.
  LONG KeyFor(HKEY key, REGSAM needed, RegistryKey*& result) {
    StartKey start;
    if (LONG error = Start(key, View32(0), start)) return error;
    // Every needed bit must be present. Predefined roots pass because StartKey gives them
    // KEY_ALL_ACCESS by default.
    if ((start.Access & needed) != needed) return Error(ERROR_ACCESS_DENIED);
    result = start.Key;
    return Error(ERROR_SUCCESS);
  }

  // Keeps the tree and the journal in step. A change made to the tree alone would be unknown to
  // the journal and missing when the hive is read again.
  void Change(RegistryHive& hive, RegistryChange change) {
    ApplyRegistryChange(hive.Root(), change);
    hive.Record(std::move(change));
  }

  // Fills in what setting and deleting a value have in common. The key is named by its path from
  // the hive root and not by pointer, so the change can be made again on a tree that has been read
  // anew.
  RegistryChange ValueChange(RegistryChange::Kind what, const RegistryHive& hive, const RegistryKey& key,
                             std::u16string valueName) const {
    RegistryChange change;
    change.What = what;
    change.Path = key.PathFrom(hive.Root());
    change.Time = CurrentRegistryTime();
    change.IsVolatile = key.IsVolatile;
    change.ValueName = std::move(valueName);
    return change;
  }

  // Data as RegQueryValueExA returns it: strings in the ANSI code page.
  std::vector<BYTE> AnsiData(const RegistryValue& value) const {
    // Only string types are converted; binary data and numbers come back byte for byte.
    if (!IsStringType(value.Type)) return value.Data;
    std::string ansi = Code.Utf16ToAnsi(Utf16Units(value.Data));
    return std::vector<BYTE>(ansi.begin(), ansi.end());
  }

  // Re-reads a hive another process saved and makes our changes on it; the
  // handles keep naming their keys, or name none when another process
  // deleted them.
  void Reload(RegistryHive& hive) {
    // The paths are collected before the hive is read again, since key pointers may not survive
    // that. Afterwards each handle is led to its key by name.
    std::vector<OpenedKey*> opened = Handles.Within(hive.Root());
    std::vector<std::vector<std::u16string>> paths;
    for (OpenedKey* handle : opened) paths.push_back(handle->Key->PathFrom(hive.Root()));
    hive.Reload(Arch);
    for (std::size_t i = 0; i < opened.size(); ++i) {
      RegistryKey* key = &hive.Root();
      // A missing name leaves key null and ends the search. The null is stored in the handle, and
      // Start then answers ERROR_KEY_DELETED. A handle on the hive root has an empty path and
      // stays on the root.
      for (const std::u16string& name : paths[i])
        if (!(key = key->FindSubkey(name))) break;
      opened[i]->Key = key;
    }
  }

  PrefixLayout Layout;
  CodePage Code;
  bool ThirtyTwoBitProcess;
  // Holds until the constructor of Registry has read system.reg.
  std::string Arch = "win64";
  RegistryKey RegistryRoot;
  RegistryKey& Machine;
  RegistryKey& Users;
  RegistryKey& DefaultUser;
  RegistryKey& CurrentUser;
  RegistryView View;
  std::vector<std::unique_ptr<RegistryHive>> Hives;  // system.reg first: it decides the architecture
  RegistryHandles Handles;
  // The text of the last failure in Flush or Refresh; both clear it when they begin.
  std::string FlushError;
  mutable std::mutex Mutex;
};

// Refuses to start while a Wine server runs for the prefix, then loads the hives under a shared
// lock. The exception leaves no usable object behind.
Registry::Registry(const PrefixLayout& layout, const CodePage& codePage, bool thirtyTwoBitProcess)
    : State_(std::make_unique<State>(layout, codePage, thirtyTwoBitProcess)) {
  State& s = *State_;
  if (std::optional<RunningWineServer> server = FindRunningWineServer(layout.Directory))
    throw ERegistryError(WineServerRunningMessage(layout.Directory, *server));
  // Without the lock (a prefix not created yet, or not writable) the hives
  // are read all the same; each file is replaced atomically anyway.
  RegistryLock lock(layout.Directory, RegistryLock::Mode::Shared);
  RegistryHive& system = *s.Hives.front();
  // No architecture is passed here because this file decides it; the other hives are loaded with
  // the answer.
  std::optional<std::string> arch = system.Load(std::nullopt);
  // Wine takes a system.reg without #arch for a 32-bit prefix.
  s.Arch = arch ? *arch : system.FileExists() ? "win32" : "win64";
  for (std::size_t i = 1; i < s.Hives.size(); ++i) s.Hives[i]->Load(s.Arch);
}

Registry::~Registry() = default;

// Opens an existing key and never creates the one asked for. The result is 0 on every failure.
LONG Registry::RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY& result) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  result = 0;
  // The two view flags contradict each other, so asking for both is an error.
  if ((desired & KEY_WOW64_32KEY) && (desired & KEY_WOW64_64KEY)) return Error(ERROR_INVALID_PARAMETER);
  bool view32 = s.View32(desired);
  std::vector<std::u16string> names;
  StartKey start;
  if (LONG error = s.SplitPath(key, subKey, names)) return error;
  if (LONG error = s.Start(key, view32, start)) return error;
  RegistryView::Walk walk = s.View.WalkPath(*start.Key, names, view32, options & REG_OPTION_OPEN_LINK);
  // A partly found path fails too: with names A, B and only A present, Found is 1 of 2.
  if (!walk.Key || walk.Found < names.size()) return Error(ERROR_FILE_NOT_FOUND);
  // The handle gets the rights asked for in this call, whatever rights the starting handle has.
  result = s.Handles.Add(*walk.Key, KeyAccess(desired));
  return Error(ERROR_SUCCESS);
}

// Opens the key if the whole path exists; otherwise creates all missing names in one change. The
// disposition is written only on success.
LONG Registry::RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className, DWORD options,
                              REGSAM desired, HKEY& result, DWORD* disposition) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  result = 0;
  if ((desired & KEY_WOW64_32KEY) && (desired & KEY_WOW64_64KEY)) return Error(ERROR_INVALID_PARAMETER);
  bool view32 = s.View32(desired);
  bool createLink = options & REG_OPTION_CREATE_LINK;
  bool isVolatile = options & REG_OPTION_VOLATILE;
  std::vector<std::u16string> names;
  StartKey start;
  if (LONG error = s.SplitPath(key, subKey, names)) return error;
  if (LONG error = s.Start(key, view32, start)) return error;
  // When a link is to be created, a link already at the end of the path is not followed, so the
  // name itself counts as existing and not the key it points to.
  RegistryView::Walk walk = s.View.WalkPath(*start.Key, names, view32, createLink || (options & REG_OPTION_OPEN_LINK));
  if (!walk.Key) return Error(ERROR_FILE_NOT_FOUND);

  RegistryKey* target = walk.Key;
  DWORD outcome = REG_OPENED_EXISTING_KEY;
  if (walk.Found == names.size()) {
    // An existing key cannot be turned into a link.
    if (createLink) return Error(ERROR_ALREADY_EXISTS);
  } else {
    // The roots of "\Registry" and "\Registry\User" hold only the hives.
    if (!s.HiveOf(*walk.Key)) return Error(ERROR_ACCESS_DENIED);
    // The right to create subkeys is checked only when something is really created; opening an
    // existing key through the same call does not need it.
    if (!start.Predefined && !(start.Access & KEY_CREATE_SUB_KEY)) return Error(ERROR_ACCESS_DENIED);
    // A lasting key below a volatile one would lose its parent when the volatile key goes.
    if (walk.Key->IsVolatile && !isVolatile) return Error(ERROR_CHILD_MUST_BE_VOLATILE);
    target = &s.CreateBelow(*walk.Key, names, walk.Found, className, createLink, isVolatile);
    outcome = REG_CREATED_NEW_KEY;
  }
  result = s.Handles.Add(*target, KeyAccess(desired));
  if (disposition) *disposition = outcome;
  return Error(ERROR_SUCCESS);
}

LONG Registry::RegCloseKey(HKEY key) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  // Predefined roots are not in the handle table, so closing one succeeds and does nothing.
  if (IsPredefined(key)) return Error(ERROR_SUCCESS);
  return s.Handles.Close(key) ? Error(ERROR_SUCCESS) : Error(ERROR_INVALID_HANDLE);
}

// Both outputs may be null, and on failure neither is written. The data is returned whole, so
// there is no buffer size to negotiate.
LONG Registry::RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_QUERY_VALUE, target)) return error;
  const RegistryValue* value = target->FindValue(s.Code.AnsiToUtf16(valueName));
  if (!value) return Error(ERROR_FILE_NOT_FOUND);
  if (type) *type = value->Type;
  if (data) *data = s.AnsiData(*value);
  return Error(ERROR_SUCCESS);
}

// Replaces or adds one value. The change is built completely before the tree is touched.
LONG Registry::RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_SET_VALUE, target)) return error;
  RegistryHive* hive = s.HiveOf(*target);
  if (!hive) return Error(ERROR_ACCESS_DENIED);
  // Null data is accepted with size 0 and stores an empty value.
  if (!data && size) return Error(ERROR_NOACCESS);
  RegistryChange change = s.ValueChange(RegistryChange::Kind::SetValue, *hive, *target, s.Code.AnsiToUtf16(valueName));
  change.Type = type;
  if (IsStringType(type)) {
    // RegSetValueExA stores strings in UTF-16 and counts a terminator the
    // caller left out (Windows looks one byte past the data for it; the
    // terminator is added here without reading beyond the data).
    std::string ansi = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    // The two bytes "ab" become "ab" with a NUL and are stored as 61 00 62 00 00 00. Empty data
    // stays empty and gets no terminator.
    if (!ansi.empty() && ansi.back() != '\0') ansi.push_back('\0');
    change.Data = Utf16Bytes(s.Code.AnsiToUtf16(ansi));
  } else if (size) {
    change.Data.assign(data, data + size);
  }
  s.Change(*hive, std::move(change));
  return Error(ERROR_SUCCESS);
}

LONG Registry::RegDeleteValue(HKEY key, const std::string& valueName) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_SET_VALUE, target)) return error;
  RegistryHive* hive = s.HiveOf(*target);
  if (!hive) return Error(ERROR_ACCESS_DENIED);
  std::u16string name = s.Code.AnsiToUtf16(valueName);
  // Checked first, so deleting a value that is not there adds nothing to the journal.
  if (!target->FindValue(name)) return Error(ERROR_FILE_NOT_FOUND);
  s.Change(*hive, s.ValueChange(RegistryChange::Kind::DeleteValue, *hive, *target, std::move(name)));
  return Error(ERROR_SUCCESS);
}

LONG Registry::RegDeleteKey(HKEY key, const std::string& subKey) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  // This call has no access argument, so the default view of the process applies.
  bool view32 = s.View32(0);
  std::vector<std::u16string> names;
  StartKey start;
  if (LONG error = s.SplitPath(key, subKey, names)) return error;
  if (LONG error = s.Start(key, view32, start)) return error;
  // An empty subkey deletes the key the handle names, as NtDeleteKey on it
  // does: a link opened with REG_OPTION_OPEN_LINK goes, not its target.
  RegistryView::Walk walk{start.Key, 0};
  // Without names Found stays 0, which equals names.size(), so the check below lets the starting
  // key through.
  if (!names.empty()) walk = s.View.WalkPath(*start.Key, names, view32, false);
  if (!walk.Key || walk.Found < names.size()) return Error(ERROR_FILE_NOT_FOUND);
  RegistryKey& target = *walk.Key;
  RegistryHive* hive = s.HiveOf(target);
  // Like NT, only a key without subkeys can be deleted; hive roots never.
  if (!hive || &target == &hive->Root() || !target.Subkeys().empty()) return Error(ERROR_ACCESS_DENIED);
  RegistryChange change;
  change.What = RegistryChange::Kind::DeleteKey;
  change.Path = target.PathFrom(hive->Root());
  change.Time = CurrentRegistryTime();
  // Path and flag are copied out of the key while it still exists.
  change.IsVolatile = target.IsVolatile;
  // The handles must let go of the key before the change removes it from the tree, or they would
  // keep a pointer to a destroyed key.
  s.Handles.KeyDeleted(target);
  s.Change(*hive, std::move(change));
  return Error(ERROR_SUCCESS);
}

LONG Registry::RegEnumKeyEx(HKEY key, DWORD index, std::string& name) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_ENUMERATE_SUB_KEYS, target)) return error;
  // The index is a position in the current list, so creating or deleting subkeys between calls can
  // change which key it names. A caller counts up from 0 until ERROR_NO_MORE_ITEMS.
  if (index >= target->Subkeys().size()) return Error(ERROR_NO_MORE_ITEMS);
  name = s.Code.Utf16ToAnsi(target->Subkeys()[index]->Name());
  return Error(ERROR_SUCCESS);
}

// Works like RegEnumKeyEx but needs KEY_QUERY_VALUE, and returns type and data in the form
// RegQueryValueEx does.
LONG Registry::RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_QUERY_VALUE, target)) return error;
  if (index >= target->Values().size()) return Error(ERROR_NO_MORE_ITEMS);
  const RegistryValue& value = target->Values()[index];
  valueName = s.Code.Utf16ToAnsi(value.Name);
  if (type) *type = value.Type;
  if (data) *data = s.AnsiData(value);
  return Error(ERROR_SUCCESS);
}

// Name lengths are counted in UTF-16 units without a terminator. MaxValueLen counts stored bytes:
// the string "ab" with its terminator counts as 6, although a query returns it as 3 ANSI bytes. A
// key without subkeys or values gives zeros.
LONG Registry::RegQueryInfoKey(HKEY key, REG_KEY_INFO& info) {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  RegistryKey* target = nullptr;
  if (LONG error = s.KeyFor(key, KEY_QUERY_VALUE, target)) return error;
  info = REG_KEY_INFO{};
  info.SubKeys = static_cast<DWORD>(target->Subkeys().size());
  for (const std::unique_ptr<RegistryKey>& subkey : target->Subkeys())
    info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, static_cast<DWORD>(subkey->Name().size()));
  info.Values = static_cast<DWORD>(target->Values().size());
  for (const RegistryValue& value : target->Values()) {
    info.MaxValueNameLen = std::max(info.MaxValueNameLen, static_cast<DWORD>(value.Name.size()));
    info.MaxValueLen = std::max(info.MaxValueLen, static_cast<DWORD>(value.Data.size()));
  }
  info.LastWriteTime = RegistryFileTime(target->Time);
  return Error(ERROR_SUCCESS);
}

// Saves the changed hives under the exclusive lock, first merging in what other processes saved.
// On failure the code says what kind it was and FlushErrorMessage gives the text.
LONG Registry::Flush() {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  s.FlushError.clear();
  bool anyChanges = false;
  for (const std::unique_ptr<RegistryHive>& hive : s.Hives) anyChanges |= hive->HasUnsavedChanges();
  // With nothing to save, the lock is not taken and a running server does not matter.
  if (!anyChanges) return Error(ERROR_SUCCESS);

  RegistryLock lock(s.Layout.Directory, RegistryLock::Mode::Exclusive);
  if (!lock.Held()) {
    s.FlushError = lock.Error();
    return Error(ERROR_REGISTRY_IO_FAILED);
  }
  // Asked again here because a server may have started since the constructor looked.
  if (std::optional<RunningWineServer> server = FindRunningWineServer(s.Layout.Directory)) {
    s.FlushError = WineServerRunningMessage(s.Layout.Directory, *server);
    return Error(ERROR_REGISTRY_IO_FAILED);
  }
  for (const std::unique_ptr<RegistryHive>& hive : s.Hives) {
    if (!hive->HasUnsavedChanges()) continue;
    // Saving straight away would overwrite what the other process wrote, so its file is read first
    // and our journal applied on top.
    if (hive->ChangedOnDisk()) {
      try {
        s.Reload(*hive);
      } catch (const ERegistryError& error) {
        s.FlushError = error.what();
        // A failure ends the loop: hives handled before it are already saved, and those after it
        // are not tried.
        return Error(ERROR_REGISTRY_CORRUPT);
      }
    }
    try {
      hive->Save(s.Arch);
    } catch (const ERegistryError& error) {
      s.FlushError = error.what();
      return Error(ERROR_REGISTRY_IO_FAILED);
    }
  }
  return Error(ERROR_SUCCESS);
}

// Picks up files that other processes saved, keeping our unsaved changes on top. Nothing is
// written.
LONG Registry::Refresh() {
  State& s = *State_;
  std::lock_guard guard(s.Mutex);
  s.FlushError.clear();
  // The shared lock keeps another engine from replacing a file while it is read.
  RegistryLock lock(s.Layout.Directory, RegistryLock::Mode::Shared);
  LONG result = Error(ERROR_SUCCESS);
  for (const std::unique_ptr<RegistryHive>& hive : s.Hives) {
    if (!hive->ChangedOnDisk()) continue;
    try {
      s.Reload(*hive);
    } catch (const ERegistryError& error) {
      s.FlushError = error.what();
      // Unlike Flush, the loop goes on, so one unreadable hive does not keep the others from being
      // refreshed. If several fail, FlushError keeps the last message.
      result = Error(ERROR_REGISTRY_CORRUPT);
    }
  }
  return result;
}

// Returns a copy made under the lock, since another thread may clear the text by calling Flush or
// Refresh.
std::string Registry::FlushErrorMessage() const {
  std::lock_guard guard(State_->Mutex);
  return State_->FlushError;
}

bool Registry::IsWin64() const {
  std::lock_guard guard(State_->Mutex);
  return State_->IsWin64();
}

}  // namespace win::prefix
