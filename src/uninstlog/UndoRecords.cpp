// Playing the log backwards. Each record is undone inside its own guard, so
// one failure never stops the others; rollback mode leaves alone everything
// that existed before this run.
#include <cstdio>
#include <string>

#include "package/Messages.h"
#include "sysops/DelTree.h"
#include "sysops/FileHelpers.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/RestartReplace.h"
#include "sysops/SharedCounts.h"
#include "sysops/SimpleStringList.h"
#include "sysops/TypeLibraries.h"
#include "sysops/ComServers.h"
#include "sysops/Fonts.h"
#include "sysops/InstExec.h"
#include "uninstlog/StringListEncoding.h"
#include "uninstlog/UninstallLog.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/ShellNotify.h"

namespace uninstlog {

namespace {

std::runtime_error UnknownRecord(const std::string& what) {
  return std::runtime_error(package::FmtMsg1(package::TMessageId::UninstallRecordUnknown, what));
}

std::string ParentDir(const std::string& path) {
  return sysops::RemoveBackslashUnlessRoot(sysops::ExtractFilePath(path));
}

// The size test comes first because the extension includes its dot and indexes 1 to 3 are read.
// Setting bit 0x20 folds the case: 'H' is 0x48 and becomes 0x68, 'h'.
bool IsHelpFile(const std::string& fileName) {
  std::string ext = sysops::ExtractFileExt(fileName);
  return ext.size() == 4 && (ext[1] | 0x20) == 'h' && (ext[2] | 0x20) == 'l' && (ext[3] | 0x20) == 'p';
}

}  // namespace

// One pass over the log, holding what must outlive a single record. It stands outside the unnamed
// namespace because TUninstallLog names uninstlog::TUndoRun as its friend, which opens List and
// the protected hooks to it.
class TUndoRun {
 public:
  TUndoRun(TUninstallLog& log, bool fullUninstallMode, bool withCallback)
      : Log(log), FullUninstallMode(fullUninstallMode), WithCallback(withCallback) {}

  bool Run(const std::function<void()>& deleteDataFilesCallback);

 private:
  void UndoRecord(std::size_t index, const std::vector<std::string>& s);
  void RunPrograms(std::size_t index);
  void UndoRemoveFile(std::uint32_t flags, const std::vector<std::string>& s);
  bool DeleteLoggedFile(const std::string& fileName, bool notify, bool restartDelete, bool removeReadOnly);
  bool RemoveDirWithWait(const std::string& dir);
  void UndoRegistry(std::uint16_t typ, win::HKEY root, const std::vector<std::string>& s);

  TUninstallLog& Log;
  bool FullUninstallMode;
  // True while directories that resist removal are to be collected for a second attempt after the
  // callback.
  bool WithCallback;
  bool Result = true;
  bool AssocRefreshDue = false;
  sysops::TSimpleStringList ShellNotifyDirs;
  sysops::TSimpleStringList RunOnceIdsDone;
  // Directories already removed in this pass; RemoveDirWithWait checks that those below a
  // directory are really gone before removing it.
  sysops::TSimpleStringList DirsRemoved;
  sysops::TSimpleStringList DirsLeftBehind;
};

bool TUndoRun::Run(const std::function<void()>& deleteDataFilesCallback) {
  Log.RestartPending = false;
  const std::int32_t recordsAtStart = Log.Count();
  while (!Log.List.empty()) {
    Log.UndoProgress(recordsAtStart, Log.Count());
    std::size_t index = Log.List.size() - 1;
    // Decoding yields ten strings by default, the missing ones empty, so the handlers can index
    // s[0] to s[3] without checking the size.
    std::vector<std::string> strings = DecodeStringList(Log.List[index].Data);
    try {
      UndoRecord(index, strings);
    } catch (const win::EAbort&) {
      Result = false;
    } catch (const std::exception& error) {
      Result = false;
      Log.ReportUndoError(error);
    }
    // Removed whether or not undoing worked, so that the loop ends and a failed record is not
    // tried again.
    Log.List.pop_back();
  }
  Log.UndoProgress(recordsAtStart, 0);
  if (AssocRefreshDue) win::SHChangeNotify(win::SHCNE_ASSOCCHANGED, win::SHCNF_IDLIST, nullptr, nullptr);
  if (deleteDataFilesCallback) {
    deleteDataFilesCallback();
    WithCallback = false;  // the second attempt records nothing more
    for (int i = 0; i < DirsLeftBehind.Count(); ++i) RemoveDirWithWait(DirsLeftBehind[i]);
  }
  for (int i = 0; i < ShellNotifyDirs.Count(); ++i)
    if (sysops::DirExists(ShellNotifyDirs[i]))
      win::SHChangeNotify(win::SHCNE_UPDATEDIR, win::SHCNF_PATHA | win::SHCNF_FLUSH, ShellNotifyDirs[i].c_str(),
                          nullptr);
  return Result;
}

void TUndoRun::UndoRecord(std::size_t index, const std::vector<std::string>& s) {
  const TStoredRecord& record = Log.List[index];
  switch (record.Typ) {
    case utUserDefined:
      throw UnknownRecord("utUserDefined:" + s[0]);
    case utInstallBegin:
    case utInstallEnd:
    case utReserved131:
    case utAppMutex:
    case utRunProgramDone:
      return;
    case utRunProgram:
      if (FullUninstallMode) RunPrograms(index);
      return;
    case utRemoveDirOrFiles: {
      std::uint32_t flags = record.ExtraValue;
      if (!FullUninstallMode && (flags & rdUninstallDelete)) return;
      // Windows will not remove a directory that is a process's current one, so move elsewhere
      // before deleting.
      win::SetCurrentDirectory(sysops::GetWinDir());
      bool removed = sysops::DelTree(s[0], flags & rdIsDir, flags & rdDeleteFiles, flags & rdDeleteSubdirs,
                                     [this](const std::string& dir) { return RemoveDirWithWait(dir); });
      if (removed && (flags & rdIsDir) && (flags & rdNotifyShell)) {
        win::SHChangeNotify(win::SHCNE_RMDIR, win::SHCNF_PATHA, s[0].c_str(), nullptr);
        ShellNotifyDirs.AddUnique(ParentDir(s[0]));
      }
      return;
    }
    case utRemoveFile:
      UndoRemoveFile(record.ExtraValue, s);
      return;
    case utIniRemoveEntry:
      // A null value deletes the key. An empty file name selects the profile functions that work
      // on win.ini.
      if (s[0].empty())
        win::WriteProfileString(s[1].c_str(), s[2].c_str(), nullptr);
      else
        win::WritePrivateProfileString(s[1].c_str(), s[2].c_str(), nullptr, s[0].c_str());
      return;
    case utIniRemoveSection: {
      // With a null key name the call lists the section's key names, so a first character of NUL
      // means there are none. A list cut to 256 bytes does no harm, as only that character is
      // tested.
      if (record.ExtraValue & isWhenEmpty) {
        char names[256] = {};
        if (s[0].empty())
          win::GetProfileString(s[1].c_str(), nullptr, "", names, sizeof names);
        else
          win::GetPrivateProfileString(s[1].c_str(), nullptr, "", names, sizeof names, s[0].c_str());
        if (names[0] != '\0') return;
      }
      if (s[0].empty())
        win::WriteProfileString(s[1].c_str(), nullptr, nullptr);
      else
        win::WritePrivateProfileString(s[1].c_str(), nullptr, nullptr, s[0].c_str());
      return;
    }
    case utRegRemoveKeyTree:
    case utRegEmptyValue:
    case utRegRemoveKeyIfEmpty:
    case utRegRemoveValue:
      // ExtraValue carries the root key here, not flags.
      UndoRegistry(record.Typ, static_cast<win::HKEY>(record.ExtraValue), s);
      return;
    case utSharedCountDecrement:
      sysops::DecrementSharedCount(s[0]);
      return;
    case utFileAssocRefresh:
      AssocRefreshDue = true;
      return;
    default: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "$%x", record.Typ);
      throw UnknownRecord(hex);
    }
  }
}

// Full uninstall runs every program recorded, newest first, at the newest
// run record; the older ones are marked done so the loop passes them by.
void TUndoRun::RunPrograms(std::size_t index) {
  // Counts down without letting the unsigned index wrap inside the body: index 2 visits 2, 1 and
  // 0.
  for (std::size_t i = index + 1; i-- > 0;) {
    TStoredRecord& record = Log.List[i];
    if (record.Typ != utRunProgram) continue;
    // Marked before the start, so a program whose start throws is not run again; Run then carries
    // on at the next record still unmarked.
    record.Typ = utRunProgramDone;
    std::vector<std::string> s = DecodeStringList(record.Data);
    // An entry whose id in s[3] was already met, thus in a newer record, is skipped; entries with
    // an empty id are not compared.
    if (!s[3].empty() && RunOnceIdsDone.IndexOf(s[3]) >= 0) continue;
    std::uint32_t flags = record.ExtraValue;
    // When several flags are set, minimized wins over maximized and maximized over hidden.
    int showCmd = (flags & rpShowMinimized)   ? win::SW_SHOWMINNOACTIVE
                  : (flags & rpShowMaximized) ? win::SW_SHOWMAXIMIZED
                  : (flags & rpHidden)        ? win::SW_HIDE
                                              : win::SW_SHOWNORMAL;
    bool started = true;
    win::DWORD code = 0;
    if (flags & rpShellExec) {
      if (!(flags & rpSkipIfMissing) || sysops::FileOrDirExists(s[0]))
        started = sysops::InstShellExec(s[0], s[1], s[2], showCmd, code);
    } else if (!(flags & rpSkipIfMissing) || sysops::FileExists(s[0])) {
      started = sysops::InstExec(s[0], s[1], s[2], !(flags & rpDontWait), flags & rpWaitUntilIdle, showCmd,
                                 [this] { Log.DispatchPendingMessages(); }, code);
    }
    if (!started) Result = false;
    if (!s[3].empty()) RunOnceIdsDone.Add(s[3]);
  }
}

void TUndoRun::UndoRemoveFile(std::uint32_t flags, const std::vector<std::string>& s) {
  const std::string& dest = s[0];
  // Rollback works on s[1] when the record has one, full uninstall on dest. The comparisons with
  // dest below tell the two apart, so a server or type library is unregistered only when dest
  // itself is the file being removed.
  const std::string fileName = !FullUninstallMode && !s[1].empty() ? s[1] : dest;
  if (!FullUninstallMode && (flags & rfExistedBefore)) {
    // The file was there before this run: drop the shared count, and delete only a separately
    // named s[1], not dest.
    if (flags & rfCountAsShared) sysops::DecrementSharedCount(dest);
    if (fileName != dest && !DeleteLoggedFile(fileName, false, false, false)) Result = false;
    return;
  }
  if (flags & rfCountAsShared) {
    if (!sysops::DecrementSharedCount(dest)) return;
    if (!sysops::FileExists(fileName)) return;
    if (fileName == dest && !Log.MayRemoveSharedFile(dest)) return;
  }
  // Unregistering has to precede the deletion below, while the files it concerns are still there.
  if ((flags & rfRegServer) && fileName == dest) sysops::UnregisterServer(dest, true);
  if ((flags & rfRegTypeLib) && fileName == dest) sysops::UnregisterTypeLibrary(dest);
  if (flags & rfFont) sysops::UnregisterFont(s[2], s[3]);
  // Checked after the count and the registrations, so rollback undoes those even for a file it
  // keeps.
  if (!FullUninstallMode && (flags & rfKeepOnRollback)) return;
  if (!DeleteLoggedFile(fileName, flags & rfNotifyShell, flags & rfDeleteAtRestart, flags & rfClearReadOnly))
    Result = false;
}

bool TUndoRun::DeleteLoggedFile(const std::string& fileName, bool notify, bool restartDelete, bool removeReadOnly) {
  // Guide.hlp loses its last four characters, giving Guide.GID and Guide.FTS, side files of
  // Windows Help. The results are ignored, since either may not exist.
  if (IsHelpFile(fileName)) {
    std::string base = fileName.substr(0, fileName.size() - 4);
    win::DeleteFile(base + ".GID");
    win::DeleteFile(base + ".FTS");
  }
  // A file already gone counts as undone.
  if (!sysops::FileExists(fileName)) return true;
  win::DWORD attributes = win::GetFileAttributes(fileName);
  // The failure value has all bits set and would otherwise look read-only.
  bool readOnly = attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_READONLY);
  if (removeReadOnly && readOnly) {
    win::SetFileAttributes(fileName, attributes & ~win::FILE_ATTRIBUTE_READONLY);
    readOnly = false;
  }
  if (win::DeleteFile(fileName)) {
    if (notify) {
      win::SHChangeNotify(win::SHCNE_DELETE, win::SHCNF_PATHA, fileName.c_str(), nullptr);
      ShellNotifyDirs.AddUnique(ParentDir(fileName));
    }
    return true;
  }
  win::DWORD error = win::GetLastError();
  // Only full uninstall defers a deletion to the restart, and only for a file that is denied or in
  // use. One still read-only is left out, because the attribute by itself accounts for the
  // refusal.
  if (restartDelete && FullUninstallMode && (error == win::ERROR_ACCESS_DENIED || error == win::ERROR_SHARING_VIOLATION) &&
      !readOnly) {
    try {
      sysops::RestartReplace(fileName, "");
    } catch (const std::exception&) {
      return false;
    }
    // Success here means scheduled, not deleted; RestartPending is how the caller learns the
    // difference.
    Log.RestartPending = true;
    return true;
  }
  return false;
}

bool TUndoRun::RemoveDirWithWait(const std::string& dir) {
  // The trailing backslash keeps C:\App from matching C:\App2.
  const std::string inside = dir + "\\";
  // Windows can keep a removed directory visible until its last handle closes, and the parent
  // cannot go before that. This polls up to 20 times with 19 pauses of 250 ms, about 4.75 s at
  // most, then tries the removal regardless.
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool busy = false;
    for (int i = 0; i < DirsRemoved.Count() && !busy; ++i) {
      const std::string& removed = DirsRemoved[i];
      if (removed.compare(0, inside.size(), inside) != 0) continue;
      win::WIN32_FIND_DATA data;
      win::HANDLE find = win::FindFirstFile(removed, data);
      if (find == win::INVALID_HANDLE_VALUE) continue;
      win::FindClose(find);
      busy = (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    if (!busy) break;
    if (attempt < 19) win::Sleep(250);
  }
  if (win::RemoveDirectory(dir)) {
    DirsRemoved.AddUnique(dir);
    return true;
  }
  if (WithCallback) DirsLeftBehind.AddUnique(dir);
  return false;
}

void TUndoRun::UndoRegistry(std::uint16_t typ, win::HKEY root, const std::vector<std::string>& s) {
  switch (typ) {
    case utRegRemoveKeyTree: {
      win::LONG error = sysops::DeleteRegKeyTree(root, s[0]);
      if (error != win::ERROR_SUCCESS && error != win::ERROR_FILE_NOT_FOUND) Result = false;
      return;
    }
    case utRegRemoveKeyIfEmpty: {
      win::LONG error = sysops::DeleteRegKeyIfEmpty(root, s[0]);
      // A key that still holds something is meant to stay, so "not empty" is no failure here.
      if (error != win::ERROR_SUCCESS && error != win::ERROR_FILE_NOT_FOUND && error != win::ERROR_DIR_NOT_EMPTY)
        Result = false;
      return;
    }
    case utRegEmptyValue: {
      win::HKEY key = 0;
      if (win::RegOpenKeyEx(root, s[0], 0, win::KEY_SET_VALUE, &key) != win::ERROR_SUCCESS) return;
      // One byte of REG_SZ data is just the terminating NUL, which stores an empty string.
      const win::BYTE empty = 0;
      if (win::RegSetValueEx(key, s[1], 0, win::REG_SZ, &empty, 1) != win::ERROR_SUCCESS) Result = false;
      win::RegCloseKey(key);
      return;
    }
    // Handles utRegRemoveValue, the one remaining type UndoRecord passes on. A value already
    // absent is not a failure.
    default: {
      win::HKEY key = 0;
      if (win::RegOpenKeyEx(root, s[0], 0, win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key) != win::ERROR_SUCCESS)
        return;
      if (sysops::RegValueExists(key, s[1]) && win::RegDeleteValue(key, s[1]) != win::ERROR_SUCCESS) Result = false;
      win::RegCloseKey(key);
      return;
    }
  }
}

bool TUninstallLog::UndoRecords(bool fullUninstallMode, const std::function<void()>& deleteDataFilesCallback) {
  TUndoRun run(*this, fullUninstallMode, static_cast<bool>(deleteDataFilesCallback));
  return run.Run(deleteDataFilesCallback);
}

}  // namespace uninstlog
