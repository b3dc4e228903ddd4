// The module table: which modules are loaded, under which handle, with how
// many references, and where their exports come from (our built-in
// implementations or a host shared object).
#include "win/Modules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "win/Api.h"
#include "win/BuiltInModules.h"
#include "win/ModuleSearch.h"

namespace win {

namespace {

// Handles go up by a fixed step: 0x10000000, 0x10010000, 0x10020000. Freeing a module does not
// give its number back, and 0 is left to mean failure.
constexpr HMODULE FirstHandle = 0x10000000u;
constexpr HMODULE HandleStep = 0x10000u;

// Library is set for a host shared object and BuiltIn for every other module. ProcAddress relies
// on this when it follows BuiltIn without a check.
struct LoadedModule {
  std::string FileName;  // of a file; a system library is in the system directory
  const BuiltInModule* BuiltIn = nullptr;
  std::unique_ptr<HostLibrary> Library;  // a host shared object
  unsigned References = 1;
  bool Pinned = false;
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Where the file name begins; 0 also tells callers that there is no path. "C:\dir\a.dll" gives 7,
// "C:a.dll" gives 2 and "a.dll" gives 0.
std::size_t NameStart(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t start = NameStart(path);
  if (start == 0) return std::string();
  std::size_t end = start;
  // The separator goes unless it is the root itself: "C:\dir\a.dll" gives "C:\dir", but "C:\a.dll"
  // keeps "C:\", because "C:" alone means the current directory of that drive.
  if (end > 1 && (path[end - 1] == '\\' || path[end - 1] == '/') && path[end - 2] != ':') --end;
  return path.substr(0, end);
}

// A name without an extension means a ".dll"; a trailing "." means none.
std::string WithDefaultExtension(const std::string& fileName) {
  std::string name = fileName.substr(NameStart(fileName));
  if (!name.empty() && name.back() == '.') return fileName.substr(0, fileName.size() - 1);
  // Only the name is searched, so a dot in a directory does not count: "C:\v1.2\tool" still gets
  // ".dll".
  if (name.find('.') == std::string::npos) return fileName + ".dll";
  return fileName;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

bool IsFile(const std::string& path) {
  DWORD attributes = CurrentHost().GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> FullPath(const std::string& path) {
  std::string full;
  if (!CurrentHost().GetFullPathName(path, full)) return std::nullopt;
  return full;
}

bool ExportsOnThisWindows(const BuiltInModuleExport& entry) {
  OSVERSIONINFOEX info;
  if (!CurrentHost().GetVersionEx(info)) return true;
  // Packed so that one comparison orders major, minor and build: 5.1 build 2600 becomes
  // 0x05010A28, which passes a minimum of 0x05000000 and fails 0x06000000. The build is masked
  // because Windows 9x repeats the version in its high word.
  DWORD version = info.dwMajorVersion << 24 | (info.dwMinorVersion & 0xFF) << 16 | (info.dwBuildNumber & 0xFFFF);
  DWORD minimum = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? entry.MinNTVersion : entry.MinWinVersion;
  return minimum != NeverOnThisFamily && version >= minimum;
}

// The table does no locking; the public functions below hold TableMutex around each call into it.
class ModuleTable {
 public:
  ModuleTable() { Reset(); }

  void Reset() {
    // The entries go first because they point into BuiltIns, which is replaced below. Numbering
    // restarts too, so a handle kept from before a reset may name another module afterwards.
    Loaded.clear();
    NextHandle = FirstHandle;
    BuiltIns = DefaultBuiltInModules();
    for (const BuiltInModule& module : BuiltIns)
      if (module.LoadedAtStart) Add(std::string(), &module).Pinned = true;
  }

  // A built-in system library is settled by its name, without a file. Everything else is reduced
  // to a full path, looked up among the loaded files, and only then added as a built-in or handed
  // to the host.
  HMODULE Load(const std::string& requested) {
    if (requested.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    const std::string fileName = WithDefaultExtension(requested);
    const bool hasPath = NameStart(fileName) != 0;
    const BuiltInModule* builtIn = FindBuiltIn(fileName.substr(NameStart(fileName)));

    if (builtIn && builtIn->SystemLibrary) {
      if (!hasPath || InSystemDirectory(fileName)) return Reference(FindSystemLibrary(builtIn), std::string(), builtIn);
      builtIn = nullptr;  // a file of that name elsewhere is just a file
    }
    std::optional<std::string> path = hasPath ? FullPath(fileName) : FindModuleFile(fileName);
    if (!path) return Fail(ERROR_MOD_NOT_FOUND);
    // This comes before the check that the file exists, so a module loaded already gains a
    // reference by its path even if its file has gone since.
    if (HMODULE handle = FindFile(*path)) return Reference(handle, *path, nullptr);
    if (builtIn) {
      // FullPath only resolves the path and does not ask whether the file exists, so a built-in
      // that is not a system library needs this check.
      if (!IsFile(*path)) return Fail(ERROR_MOD_NOT_FOUND);
      return Reference(0, *path, builtIn);
    }
    std::unique_ptr<HostLibrary> library = CurrentHost().LoadHostLibrary(*path);
    // No error is set here: the caller reads whatever last error LoadHostLibrary left.
    if (!library) return 0;
    // Taken before Add, which moves NextHandle on.
    HMODULE handle = NextHandle;
    Add(*path, nullptr).Library = std::move(library);
    return handle;
  }

  HMODULE Handle(const std::string& requested) {
    if (requested.empty()) return Fail(ERROR_MOD_NOT_FOUND);
    const std::string fileName = WithDefaultExtension(requested);
    const std::string name = fileName.substr(NameStart(fileName));
    HMODULE found = 0;
    if (NameStart(fileName) != 0) {
      const BuiltInModule* builtIn = FindBuiltIn(name);
      if (builtIn && builtIn->SystemLibrary && InSystemDirectory(fileName))
        found = FindSystemLibrary(builtIn);
      else if (std::optional<std::string> full = FullPath(fileName))
        found = FindFile(*full);
    } else {
      // The map is ordered by handle, so of two loaded files with the same name in different
      // directories the one loaded first is found.
      for (const auto& [handle, module] : Loaded)
        if (SameText(ModuleName(module), name)) found = found ? found : handle;
    }
    return found ? found : Fail(ERROR_MOD_NOT_FOUND);
  }

  FARPROC ProcAddress(HMODULE handle, const std::string& procName) {
    auto it = Loaded.find(handle);
    if (it == Loaded.end()) {
      SetLastError(handle == 0 ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    const LoadedModule& module = it->second;
    FARPROC address = nullptr;
    if (module.Library) {
      address = reinterpret_cast<FARPROC>(module.Library->GetProcAddress(procName));
    } else {
      // Export names are compared with their case, unlike module names. The loop runs to the end,
      // so when a name is listed more than once, the last entry that fits this Windows version
      // counts.
      for (const BuiltInModuleExport& entry : module.BuiltIn->Exports)
        if (entry.Name == procName && ExportsOnThisWindows(entry)) address = entry.Address;
    }
    if (!address) SetLastError(ERROR_PROC_NOT_FOUND);
    return address;
  }

  BOOL Free(HMODULE handle) {
    auto it = Loaded.find(handle);
    if (it == Loaded.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Pinned is tested first, so the count of a pinned module is never lowered. For others, two
    // loads need two calls: 2 becomes 1, then 0, and erasing the entry destroys its HostLibrary.
    if (!it->second.Pinned && --it->second.References == 0) Loaded.erase(it);
    return TRUE;
  }

  std::optional<std::string> FileName(HMODULE handle) {
    if (handle == 0) return CurrentHost().GetModuleFileName();
    auto it = Loaded.find(handle);
    if (it == Loaded.end()) return std::nullopt;
    const LoadedModule& module = it->second;
    if (module.BuiltIn && module.BuiltIn->SystemLibrary)
      return JoinPath(CurrentHost().GetSystemDirectory(), module.BuiltIn->Name);
    return module.FileName;
  }

  void Register(const std::string& fileName, const std::vector<BuiltInExport>& exports) {
    BuiltInModule* module = FindBuiltIn(fileName);
    if (!module) throw std::invalid_argument("no built-in module is called " + fileName);
    for (const BuiltInExport& added : exports) {
      auto same = std::find_if(module->Exports.begin(), module->Exports.end(),
                               [&](const BuiltInModuleExport& entry) { return entry.Name == added.Name; });
      // Replacing changes the address alone, so the entry keeps its version minimums; a new name
      // gets 0 for both. Loaded modules point to the module and not to its entries, so the list
      // may grow here.
      if (same != module->Exports.end())
        same->Address = added.Address;
      else
        module->Exports.push_back({added.Name, added.Address, 0, 0});
    }
  }

 private:
  static HMODULE Fail(DWORD error) {
    SetLastError(error);
    return 0;
  }

  // The path is resolved first, so relative spellings count as well. Only the directory itself
  // matches, not one below it, and a path that cannot be resolved is not in it.
  static bool InSystemDirectory(const std::string& fileName) {
    std::optional<std::string> full = FullPath(fileName);
    return full && SameText(DirectoryOf(*full), CurrentHost().GetSystemDirectory());
  }

  static std::string ModuleName(const LoadedModule& module) {
    if (module.BuiltIn && module.BuiltIn->SystemLibrary) return module.BuiltIn->Name;
    return module.FileName.substr(NameStart(module.FileName));
  }

  BuiltInModule* FindBuiltIn(const std::string& name) {
    for (BuiltInModule& module : BuiltIns)
      if (SameText(module.Name, name)) return &module;
    return nullptr;
  }

  // Compared by address, since loaded modules point at the very elements of BuiltIns. Load looks
  // here before adding, which keeps each system library to one entry.
  HMODULE FindSystemLibrary(const BuiltInModule* builtIn) {
    for (const auto& [handle, module] : Loaded)
      if (module.BuiltIn == builtIn) return handle;
    return 0;
  }

  HMODULE FindFile(const std::string& path) {
    for (const auto& [handle, module] : Loaded)
      if (!module.FileName.empty() && SameText(module.FileName, path)) return handle;
    return 0;
  }

  // One more reference to a loaded module, or a new built-in one.
  HMODULE Reference(HMODULE loaded, const std::string& fileName, const BuiltInModule* builtIn) {
    if (loaded) {
      // The handle must come from a lookup in Loaded: operator[] would otherwise create an empty
      // entry.
      ++Loaded[loaded].References;
      return loaded;
    }
    HMODULE handle = NextHandle;
    Add(fileName, builtIn);
    return handle;
  }

  LoadedModule& Add(const std::string& fileName, const BuiltInModule* builtIn) {
    // References to map elements stay valid when others are added, so callers may fill in Library
    // or Pinned through the result.
    LoadedModule& module = Loaded[NextHandle];
    module.FileName = fileName;
    module.BuiltIn = builtIn;
    NextHandle += HandleStep;
    return module;
  }

  // The export lists are referred to by the loaded modules: the vector is
  // filled once per reset and never grows afterwards.
  std::vector<BuiltInModule> BuiltIns;
  std::map<HMODULE, LoadedModule> Loaded;
  HMODULE NextHandle = FirstHandle;
};

// The mutex is not recursive: code that runs under it must not call the public functions that take
// it. FindModuleFile takes no lock, which lets Load call it.
std::mutex TableMutex;

ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

}  // namespace

std::optional<std::string> FindModuleFile(const std::string& fileName) {
  if (NameStart(fileName) != 0) {
    std::optional<std::string> full = FullPath(fileName);
    if (full && IsFile(*full)) return full;
    return std::nullopt;
  }
  Host& host = CurrentHost();
  std::string current;
  const std::string places[] = {DirectoryOf(host.GetModuleFileName()),
                                host.GetCurrentDirectory(current) ? current : std::string(),
                                host.GetSystemDirectory(), host.GetWindowsDirectory()};
  for (const std::string& place : places) {
    // An empty place would leave the bare name, which would then be looked up relative to the
    // current directory.
    if (place.empty()) continue;
    std::string candidate = JoinPath(place, fileName);
    if (IsFile(candidate)) return FullPath(candidate);
  }
  return std::nullopt;
}

HMODULE LoadLibrary(const std::string& fileName) {
  std::lock_guard lock(TableMutex);
  return Table().Load(fileName);
}

HMODULE GetModuleHandle(const std::string& moduleName) {
  std::lock_guard lock(TableMutex);
  return Table().Handle(moduleName);
}

FARPROC GetProcAddress(HMODULE module, const std::string& procName) {
  std::lock_guard lock(TableMutex);
  return Table().ProcAddress(module, procName);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard lock(TableMutex);
  return Table().Free(module);
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  std::optional<std::string> fileName;
  {
    std::lock_guard lock(TableMutex);
    fileName = Table().FileName(module);
  }
  if (!fileName) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // The terminator needs room too: the 10 characters of "C:\a\b.dll" need a size of 11. With 10
  // the whole name is copied without a terminator and 10 is returned; with 4 the buffer holds
  // "C:\a". With 0 the buffer is not touched.
  if (fileName->size() + 1 > size) {
    if (size > 0) std::memcpy(buffer, fileName->data(), size);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, fileName->c_str(), fileName->size() + 1);
  return static_cast<DWORD>(fileName->size());
}

void RegisterBuiltInExports(const std::string& fileName, const std::vector<BuiltInExport>& exports) {
  std::lock_guard lock(TableMutex);
  Table().Register(fileName, exports);
}

void ResetModules() {
  std::lock_guard lock(TableMutex);
  Table().Reset();
}

}  // namespace win
