// NOTE: UnRegisterTypeLib is called directly, not looked up in OLEAUT32.DLL
// at run time: on this system layer it is always there.
#include "sysops/TypeLibraries.h"

#include <cstdio>
#include <vector>

#include "sysops/FileNames.h"
#include "sysops/GrowingBuffer.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"

namespace sysops {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);
// Larger files are taken for something else than a library.
constexpr win::LONGLONG MaximumLibrarySize = 256LL << 20;
constexpr const char* UniversalMarshaler = "{00020424-0000-0000-C000-000000000046}";
constexpr const char* DispatchMarshaler = "{00020420-0000-0000-C000-000000000046}";
// The Interface keys are written in both registry views, as Wine does for a
// 32-bit program on a 64-bit system; in a 32-bit prefix both are one.
constexpr win::REGSAM BothViews[] = {win::KEY_WOW64_64KEY, win::KEY_WOW64_32KEY};

// Lower-case hexadecimal without leading zeros; eight digits and the terminator fill the nine
// bytes at most.
std::string Hex(win::DWORD value) {
  char text[9];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

// Both numbers go in as hexadecimal, so version 1.10 gives a key that ends in 1.a.
std::string VersionKey(const std::string& guid, win::WORD major, win::WORD minor) {
  return "TypeLib\\" + guid + "\\" + Hex(major) + "." + Hex(minor);
}

// Names the key below the locale that holds the library's path. An unknown kind gives none, and
// both callers then fail before they touch the registry.
std::optional<std::string> PlatformName(win::DWORD sysKind) {
  switch (sysKind) {
    case SYS_WIN16: return "win16";
    case SYS_WIN32: return "win32";
    case SYS_WIN64: return "win64";
    default: return std::nullopt;
  }
}

// Registering and unregistering both choose by this test, so that the keys taken away are of the
// same kinds as those written. A TKIND_INTERFACE needs the automation flag, a TKIND_DISPATCH does
// not.
bool RegistersInterface(const TTypeInfoSummary& info) {
  return (info.Kind == TKIND_INTERFACE && (info.Flags & TYPEFLAG_FOLEAUTOMATION)) || info.Kind == TKIND_DISPATCH;
}

// Owns one registry key handle for its scope. A failed open is kept in Result, after which
// SetString returns false, GetString returns none and the destructor closes nothing.
class TKey {
 public:
  TKey(win::HKEY parent, const std::string& subKey, win::REGSAM access, bool create,
       win::DWORD* disposition = nullptr) {
    Result = create
                 ? win::RegCreateKeyEx(parent, subKey, 0, "", win::REG_OPTION_NON_VOLATILE, access, &Key, disposition)
                 : win::RegOpenKeyEx(parent, subKey, 0, access, &Key);
  }
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  ~TKey() {
    if (Result == Success) win::RegCloseKey(Key);
  }
  bool Opened() const { return Result == Success; }
  bool SetString(const std::string& name, const std::string& value) {
    return Opened() && win::RegSetValueEx(Key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(value.c_str()),
                                          static_cast<win::DWORD>(value.size() + 1)) == Success;
  }
  // Asks for type and size first, then for the data in a buffer of that size. Values of another
  // type than REG_SZ count as missing.
  std::optional<std::string> GetString(const std::string& name) {
    win::DWORD type = 0;
    win::DWORD size = 0;
    if (!Opened() || win::RegQueryValueEx(Key, name, &type, nullptr, &size) != Success || type != win::REG_SZ)
      return std::nullopt;
    std::string value(size, '\0');
    if (win::RegQueryValueEx(Key, name, &type, reinterpret_cast<win::BYTE*>(value.data()), &size) != Success)
      return std::nullopt;
    value.resize(size);
    if (!value.empty() && value.back() == '\0') value.pop_back();
    return value;
  }

  win::HKEY Key = 0;
  win::LONG Result;
};

bool RegisterInterface(const TTypeLibrary& library, const TTypeInfoSummary& info, win::REGSAM view) {
  TKey key(win::HKEY_CLASSES_ROOT, "Interface\\" + info.Guid, win::KEY_WRITE | view, true);
  // An ordinary interface or a dual one gets the universal marshaler, a dispinterface without
  // TYPEFLAG_FDUAL the dispatch one.
  const char* marshaler =
      info.Kind == TKIND_INTERFACE || (info.Flags & TYPEFLAG_FDUAL) ? UniversalMarshaler : DispatchMarshaler;
  bool written = key.Opened() && (info.Name.empty() || key.SetString("", info.Name));
  for (const char* proxy : {"ProxyStubClsid", "ProxyStubClsid32"}) {
    TKey stub(key.Key, proxy, win::KEY_WRITE | view, true);
    written = written && stub.SetString("", marshaler);
  }
  TKey typeLib(key.Key, "TypeLib", win::KEY_WRITE | view, true);
  return written && typeLib.SetString("", library.Guid) &&
         typeLib.SetString("Version", Hex(library.MajorVersion) + "." + Hex(library.MinorVersion));
}

void UnregisterInterface(const std::string& guid, win::REGSAM view) {
  const std::string name = "Interface\\" + guid;
  {
    TKey key(win::HKEY_CLASSES_ROOT, name, win::KEY_WRITE | view, false);
    if (!key.Opened()) return;
    // On the NT family RegDeleteKey does not remove a key that has subkeys, so these three go
    // first; the block then closes the key before it is deleted through its parent.
    for (const char* part : {"ProxyStubClsid", "ProxyStubClsid32", "TypeLib"}) win::RegDeleteKey(key.Key, part);
  }
  // A key that still holds more than what the library put there stays.
  TKey root(win::HKEY_CLASSES_ROOT, "Interface", win::KEY_WRITE | view, false);
  if (root.Opened()) win::RegDeleteKey(root.Key, guid);
}

}  // namespace

// Reads the whole file into memory and parses it there. library is assigned only on success; a
// failure in opening, reading or parsing gives TYPE_E_CANTLOADLIBRARY.
win::HRESULT LoadTypeLib(const std::string& fileName, TTypeLibrary& library) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  if (file == win::INVALID_HANDLE_VALUE) return TYPE_E_CANTLOADLIBRARY;
  win::LONGLONG size = 0;
  std::string bytes;
  bool read = win::GetFileSizeEx(file, &size) && size <= MaximumLibrarySize;
  if (read) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t at = 0;
    while (read && at < bytes.size()) {
      win::DWORD got = 0;
      // ReadFile may deliver less than asked, so the loop goes on from at. Success with no bytes
      // means the file ended before its reported size; without the got > 0 test the loop would not
      // end.
      read = win::ReadFile(file, bytes.data() + at, static_cast<win::DWORD>(bytes.size() - at), &got) && got > 0;
      at += got;
    }
  }
  win::CloseHandle(file);
  if (!read) return TYPE_E_CANTLOADLIBRARY;
  std::optional<TTypeLibrary> found = ReadTypeLibrary(bytes);
  if (!found) return TYPE_E_CANTLOADLIBRARY;
  library = std::move(*found);
  return win::S_OK;
}

// A failed write neither stops the registration nor undoes it: written collects the outcome, and
// TYPE_E_REGISTRYACCESS can leave part of the keys in place.
win::HRESULT RegisterTypeLib(const TTypeLibrary& library, const std::string& fullPath,
                             const std::optional<std::string>& helpDir) {
  std::optional<std::string> platform = PlatformName(library.SysKind);
  if (!platform) return win::E_FAIL;
  TKey version(win::HKEY_CLASSES_ROOT, VersionKey(library.Guid, library.MajorVersion, library.MinorVersion),
               win::KEY_WRITE, true);
  if (!version.Opened()) return TYPE_E_REGISTRYACCESS;
  bool written = true;
  const std::string& title = library.DocString.empty() ? library.Name : library.DocString;
  if (!title.empty()) written = version.SetString("", title);
  {
    // For locale 0x409 and SYS_WIN32 this is the subkey 409\win32; RegCreateKeyEx creates the
    // level between as well.
    TKey path(version.Key, Hex(library.Lcid) + "\\" + *platform, win::KEY_WRITE, true);
    written = written && path.SetString("", fullPath);
  }
  {
    TKey flags(version.Key, "FLAGS", win::KEY_WRITE, true);
    written = written && flags.SetString("", std::to_string(library.LibFlags));
  }
  {
    win::DWORD disposition = 0;
    TKey help(version.Key, "HELPDIR", win::KEY_WRITE, true, &disposition);
    // Without a helpDir, a HELPDIR that existed before keeps its value; the Opened test below
    // covers that case, where nothing is written.
    if (helpDir)
      written = written && help.SetString("", *helpDir);
    else if (disposition == win::REG_CREATED_NEW_KEY)
      written = written && help.SetString("", RemoveBackslash(ExtractFilePath(fullPath)));
    written = written && help.Opened();
  }
  // RegisterInterface stands before the &&, so the remaining interfaces and views are still tried
  // after one fails.
  for (const TTypeInfoSummary& info : library.TypeInfos)
    if (RegistersInterface(info))
      for (win::REGSAM view : BothViews) written = RegisterInterface(library, info, view) && written;
  return written ? win::S_OK : TYPE_E_REGISTRYACCESS;
}

// The interfaces to remove are read from the registered file, so it must be found and loaded
// before a key is deleted. If that fails, the registration stays untouched.
win::HRESULT UnRegisterTypeLib(const std::string& libraryGuid, win::WORD majorVersion, win::WORD minorVersion,
                               win::LCID lcid, win::DWORD sysKind) {
  std::optional<std::string> platform = PlatformName(sysKind);
  if (!platform) return win::E_INVALIDARG;
  const std::string versionKey = VersionKey(libraryGuid, majorVersion, minorVersion);
  TKey version(win::HKEY_CLASSES_ROOT, versionKey, win::KEY_READ | win::KEY_WRITE, false);
  if (!version.Opened()) return win::E_INVALIDARG;

  // The file registered for the locale, else for its language, else neutral.
  std::optional<std::string> path;
  std::string locale;
  // Masking with 0x3FF leaves the primary language: 0x409 is tried as 409, then 9, then 0. locale
  // keeps the one that matched for the deletions below.
  for (win::LCID candidate : {lcid, lcid & 0x3FF, 0u}) {
    locale = Hex(candidate);
    TKey located(version.Key, locale + "\\" + *platform, win::KEY_QUERY_VALUE, false);
    if ((path = located.GetString(""))) break;
  }
  if (!path) return win::E_INVALIDARG;
  TTypeLibrary library;
  if (win::FAILED(LoadTypeLib(*path, library))) return TYPE_E_INVALIDSTATE;

  for (const TTypeInfoSummary& info : library.TypeInfos)
    if (RegistersInterface(info))
      for (win::REGSAM view : BothViews) UnregisterInterface(info.Guid, view);
  win::RegDeleteKey(version.Key, locale + "\\" + *platform);
  // Stays when another platform is registered under the same locale; the enumeration below then
  // finds it and keeps the version key too.
  win::RegDeleteKey(version.Key, locale);

  // The version key goes only when nothing but FLAGS and HELPDIR is left in it.
  std::vector<std::string> left;
  for (win::DWORD index = 0;; ++index) {
    char name[256];
    win::DWORD size = sizeof name;
    if (win::RegEnumKeyEx(version.Key, index, name, &size) != Success) break;
    left.emplace_back(name, size);
  }
  for (const std::string& name : left)
    if (name != "FLAGS" && name != "HELPDIR") return win::S_OK;
  win::RegDeleteKey(version.Key, "FLAGS");
  win::RegDeleteKey(version.Key, "HELPDIR");
  TKey typeLibs(win::HKEY_CLASSES_ROOT, "TypeLib", win::KEY_WRITE, false);
  if (typeLibs.Opened()) {
    win::RegDeleteKey(typeLibs.Key, libraryGuid + "\\" + Hex(majorVersion) + "." + Hex(minorVersion));
    win::RegDeleteKey(typeLibs.Key, libraryGuid);  // stays while other versions are registered
  }
  return win::S_OK;
}

void RegisterTypeLibrary(const std::string& fileName) {
  // The path is stored in the registry, where a relative one would depend on a later reader's
  // current directory. If it cannot be expanded, fileName is used as given.
  std::string fullPath = CallWithGrowingBuffer(win::MAX_PATH, [&](char* buffer, win::DWORD size) {
                           return win::GetFullPathName(fileName, size, buffer);
                         }).value_or(fileName);
  TTypeLibrary library;
  win::HRESULT result = LoadTypeLib(fullPath, library);
  if (win::FAILED(result)) RaiseOleError("LoadTypeLib", result);
  std::optional<std::string> helpDir;
  if (!library.HelpFile.empty()) helpDir = ExtractFilePath(library.HelpFile);
  result = RegisterTypeLib(library, fullPath, helpDir);
  if (win::FAILED(result)) RaiseOleError("RegisterTypeLib", result);
}

// Only the identity comes from fileName. The interfaces removed are those of the file the registry
// names for it, which can be another copy.
bool UnregisterTypeLibrary(const std::string& fileName) {
  TTypeLibrary library;
  if (win::FAILED(LoadTypeLib(fileName, library))) return false;
  return win::SUCCEEDED(
      UnRegisterTypeLib(library.Guid, library.MajorVersion, library.MinorVersion, library.Lcid, library.SysKind));
}

}  // namespace sysops
