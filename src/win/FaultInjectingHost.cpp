// Forwarding with a check in front: each call of a kind in CV_HOST_CALLS is
// counted, and a rule that names it makes it answer as Win32 answers a
// failure, without the real host seeing it.
#include "win/FaultInjectingHost.h"

#include <stdexcept>

#include "win/LastError.h"

namespace win {

namespace {

// Built from the same list that names the calls, so a new entry in CV_HOST_CALLS gets its text
// here without a second edit.
constexpr const char* HostCallNames[] = {
#define CV_HOST_CALL_NAME(name) #name,
    CV_HOST_CALLS(CV_HOST_CALL_NAME)
#undef CV_HOST_CALL_NAME
};

// The result of a failed call that reports its error through the last error.
template <typename Result>
Result FailedCall(DWORD errorCode, Result result) {
  // The error is set as the last step before returning, so nothing in this class can overwrite it
  // before the caller reads it.
  SetLastError(errorCode);
  return result;
}

}  // namespace

// The enumerator's value is the index, so HostCall has to number its calls from 0 in the order of
// CV_HOST_CALLS; there is no range check for a value outside it.
const char* HostCallName(HostCall call) { return HostCallNames[static_cast<std::size_t>(call)]; }

// Takes over the inner host, which then lives as long as this object. The check reads Inner_ and
// not the parameter, because the move has already emptied the parameter. With a null host refused
// here, the forwarding methods can use Inner_ without testing it.
FaultInjectingHost::FaultInjectingHost(std::unique_ptr<Host> inner) : Inner_(std::move(inner)) {
  if (!Inner_) throw std::invalid_argument("FaultInjectingHost needs a host to forward to");
}

// Arms one failure, counted from now and not from the start. After three ReadFile calls,
// FailCall(HostCall::ReadFile, 2, 5) stores 3 + 2 = 5: the fourth read goes through and the fifth
// fails with error 5. Several rules may wait at once, for the same kind of call or for different
// ones.
void FaultInjectingHost::FailCall(HostCall call, unsigned callNumber, DWORD errorCode) {
  // Number 0 would name a call that has already been made, and the count only moves forward, so
  // such a rule could never match.
  if (callNumber == 0) throw std::invalid_argument("calls are counted from 1");
  // TakeFault returns 0 for "no fault", so a rule with error 0 would be used up without making
  // anything fail.
  if (errorCode == 0) throw std::invalid_argument("a failing call needs an error code");
  // Both arguments are checked before the lock, so a refused rule leaves the list as it was. The
  // count is read and the rule stored under one lock, so a call on another thread cannot slip in
  // between and shift which call fails.
  std::lock_guard lock(Mutex_);
  Rules_.push_back({call, Counts_[static_cast<std::size_t>(call)] + callNumber, errorCode});
}

// Counts the calls that were made to fail as well as those forwarded, since TakeFault raises the
// count before it looks for a rule. The calls that never go through TakeFault, such as Sleep or
// GetACP, are not counted.
unsigned FaultInjectingHost::CallCount(HostCall call) const {
  std::lock_guard lock(Mutex_);
  return Counts_[static_cast<std::size_t>(call)];
}

// Counts this call and returns the error it must fail with, or 0 to let it through. Every method
// that can be made to fail calls it once, before touching the inner host. The lock ends with this
// method, so a long wait or read in the inner host does not hold up calls on other threads.
DWORD FaultInjectingHost::TakeFault(HostCall call) {
  std::lock_guard lock(Mutex_);
  // Raised first, so the first call has number 1, which fits the numbering from 1 that FailCall
  // asks for.
  unsigned count = ++Counts_[static_cast<std::size_t>(call)];
  for (auto rule = Rules_.begin(); rule != Rules_.end(); ++rule) {
    if (rule->Call == call && rule->FailingCall == count) {
      // Copied out before the erase, which destroys the rule and makes the iterator invalid; the
      // return right after it keeps the loop from going on with it.
      DWORD errorCode = rule->ErrorCode;
      // A rule works once: the next call of the same kind goes through unless another rule names
      // it. If two rules name the same call, the one added first decides.
      Rules_.erase(rule);
      return errorCode;
    }
  }
  return 0;
}

// Files and directories

HANDLE FaultInjectingHost::CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                                      DWORD creationDisposition, DWORD flagsAndAttributes) {
  // The pattern of the methods below: a nonzero code takes the branch and ends the call, 0 falls
  // through to the inner host. CreateFile's failure value is INVALID_HANDLE_VALUE and not 0, so a
  // caller's check for it works as with a real failure. With error 32, a sharing violation, no
  // file is opened or created.
  if (DWORD code = TakeFault(HostCall::CreateFile)) return FailedCall(code, INVALID_HANDLE_VALUE);
  return Inner_->CreateFile(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
}

BOOL FaultInjectingHost::ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  // The buffer and bytesRead stay as the caller had them, so after FALSE neither says anything
  // about the file. The file position does not move either, and a repeated read starts at the same
  // place.
  if (DWORD code = TakeFault(HostCall::ReadFile)) return FailedCall(code, FALSE);
  return Inner_->ReadFile(file, buffer, bytesToRead, bytesRead);
}

BOOL FaultInjectingHost::WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) {
  // Fails the whole write: no part of the buffer reaches the file. FailCall(HostCall::WriteFile,
  // 1, 112) makes the next write look like a full disk.
  if (DWORD code = TakeFault(HostCall::WriteFile)) return FailedCall(code, FALSE);
  return Inner_->WriteFile(file, buffer, bytesToWrite, bytesWritten);
}

BOOL FaultInjectingHost::SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) {
  // The result is separate from the position, so unlike the 32-bit call there is no position that
  // could be mistaken for a failure. The file stays where it was and newPosition is not written.
  if (DWORD code = TakeFault(HostCall::SetFilePointerEx)) return FailedCall(code, FALSE);
  return Inner_->SetFilePointerEx(file, distance, newPosition, moveMethod);
}

BOOL FaultInjectingHost::GetFileSizeEx(HANDLE file, LONGLONG* size) {
  if (DWORD code = TakeFault(HostCall::GetFileSizeEx)) return FailedCall(code, FALSE);
  return Inner_->GetFileSizeEx(file, size);
}

BOOL FaultInjectingHost::SetEndOfFile(HANDLE file) {
  if (DWORD code = TakeFault(HostCall::SetEndOfFile)) return FailedCall(code, FALSE);
  return Inner_->SetEndOfFile(file);
}

BOOL FaultInjectingHost::FlushFileBuffers(HANDLE file) {
  if (DWORD code = TakeFault(HostCall::FlushFileBuffers)) return FailedCall(code, FALSE);
  return Inner_->FlushFileBuffers(file);
}

BOOL FaultInjectingHost::GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  if (DWORD code = TakeFault(HostCall::GetFileTime)) return FailedCall(code, FALSE);
  return Inner_->GetFileTime(file, creation, lastAccess, lastWrite);
}

BOOL FaultInjectingHost::SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                                     const FILETIME* lastWrite) {
  if (DWORD code = TakeFault(HostCall::SetFileTime)) return FailedCall(code, FALSE);
  return Inner_->SetFileTime(file, creation, lastAccess, lastWrite);
}

BOOL FaultInjectingHost::CloseHandle(HANDLE object) {
  // The inner host does not hear of the close, so the object stays open there; it takes another
  // CloseHandle to release it. The count covers all kinds of handles closed this way, not only
  // files.
  if (DWORD code = TakeFault(HostCall::CloseHandle)) return FailedCall(code, FALSE);
  return Inner_->CloseHandle(object);
}

DWORD FaultInjectingHost::GetFileAttributes(const std::string& fileName) {
  // The error code decides how a caller reads this: 2 looks like a file that is not there, 5 like
  // one that is there but may not be read.
  if (DWORD code = TakeFault(HostCall::GetFileAttributes)) return FailedCall(code, INVALID_FILE_ATTRIBUTES);
  return Inner_->GetFileAttributes(fileName);
}

BOOL FaultInjectingHost::SetFileAttributes(const std::string& fileName, DWORD attributes) {
  if (DWORD code = TakeFault(HostCall::SetFileAttributes)) return FailedCall(code, FALSE);
  return Inner_->SetFileAttributes(fileName, attributes);
}

BOOL FaultInjectingHost::CreateDirectory(const std::string& pathName) {
  if (DWORD code = TakeFault(HostCall::CreateDirectory)) return FailedCall(code, FALSE);
  return Inner_->CreateDirectory(pathName);
}

BOOL FaultInjectingHost::CreatePrivateDirectory(const std::string& pathName) {
  if (DWORD code = TakeFault(HostCall::CreatePrivateDirectory)) return FailedCall(code, FALSE);
  return Inner_->CreatePrivateDirectory(pathName);
}

BOOL FaultInjectingHost::RemoveDirectory(const std::string& pathName) {
  if (DWORD code = TakeFault(HostCall::RemoveDirectory)) return FailedCall(code, FALSE);
  return Inner_->RemoveDirectory(pathName);
}

BOOL FaultInjectingHost::DeleteFile(const std::string& fileName) {
  if (DWORD code = TakeFault(HostCall::DeleteFile)) return FailedCall(code, FALSE);
  return Inner_->DeleteFile(fileName);
}

BOOL FaultInjectingHost::MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) {
  // Neither name is touched, so the old file is still in its place and a file under the new name
  // keeps its contents.
  if (DWORD code = TakeFault(HostCall::MoveFileEx)) return FailedCall(code, FALSE);
  return Inner_->MoveFileEx(existingFileName, newFileName, flags);
}

BOOL FaultInjectingHost::CopyFile(const std::string& existingFileName, const std::string& newFileName,
                                  BOOL failIfExists) {
  // Fails before the copy begins, so no partly written target is left behind; a copy that breaks
  // off midway cannot be produced this way.
  if (DWORD code = TakeFault(HostCall::CopyFile)) return FailedCall(code, FALSE);
  return Inner_->CopyFile(existingFileName, newFileName, failIfExists);
}

HANDLE FaultInjectingHost::FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) {
  // The caller gets no search handle and so has nothing to pass to FindClose. findData is not
  // filled in.
  if (DWORD code = TakeFault(HostCall::FindFirstFile)) return FailedCall(code, INVALID_HANDLE_VALUE);
  return Inner_->FindFirstFile(fileName, findData);
}

BOOL FaultInjectingHost::FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) {
  // Error 18, ERROR_NO_MORE_FILES, makes the listing seem to end early in the normal way; any
  // other code looks like a real failure partway through.
  if (DWORD code = TakeFault(HostCall::FindNextFile)) return FailedCall(code, FALSE);
  return Inner_->FindNextFile(findFile, findData);
}

BOOL FaultInjectingHost::FindClose(HANDLE findFile) {
  if (DWORD code = TakeFault(HostCall::FindClose)) return FailedCall(code, FALSE);
  return Inner_->FindClose(findFile);
}

BOOL FaultInjectingHost::GetFullPathName(const std::string& fileName, std::string& fullPath) {
  if (DWORD code = TakeFault(HostCall::GetFullPathName)) return FailedCall(code, FALSE);
  return Inner_->GetFullPathName(fileName, fullPath);
}

BOOL FaultInjectingHost::GetShortPathName(const std::string& longPath, std::string& shortPath) {
  if (DWORD code = TakeFault(HostCall::GetShortPathName)) return FailedCall(code, FALSE);
  return Inner_->GetShortPathName(longPath, shortPath);
}

BOOL FaultInjectingHost::GetCurrentDirectory(std::string& path) {
  if (DWORD code = TakeFault(HostCall::GetCurrentDirectory)) return FailedCall(code, FALSE);
  return Inner_->GetCurrentDirectory(path);
}

BOOL FaultInjectingHost::SetCurrentDirectory(const std::string& path) {
  if (DWORD code = TakeFault(HostCall::SetCurrentDirectory)) return FailedCall(code, FALSE);
  return Inner_->SetCurrentDirectory(path);
}

BOOL FaultInjectingHost::GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable,
                                            ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes) {
  if (DWORD code = TakeFault(HostCall::GetDiskFreeSpaceEx)) return FailedCall(code, FALSE);
  return Inner_->GetDiskFreeSpaceEx(directoryName, freeBytesAvailable, totalBytes, totalFreeBytes);
}

// GetWindowsDirectory and GetSystemDirectory fail in Win32 by returning 0
// characters: an empty path here.
std::string FaultInjectingHost::GetWindowsDirectory() {
  // FailedCall hands back exactly the type it is given, hence the explicit empty string here and
  // the typed empty values in the methods below.
  if (DWORD code = TakeFault(HostCall::GetWindowsDirectory)) return FailedCall(code, std::string());
  return Inner_->GetWindowsDirectory();
}

std::string FaultInjectingHost::GetSystemDirectory() {
  if (DWORD code = TakeFault(HostCall::GetSystemDirectory)) return FailedCall(code, std::string());
  return Inner_->GetSystemDirectory();
}

// Registry: the error code is the result; the last error is left alone.

LONG FaultInjectingHost::RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired,
                                      HKEY& result) {
  // The code goes back as the result itself, so FailedCall is not used. result is not written, and
  // a caller must not use or close the key after a nonzero answer.
  if (DWORD code = TakeFault(HostCall::RegOpenKeyEx)) return static_cast<LONG>(code);
  return Inner_->RegOpenKeyEx(key, subKey, options, desired, result);
}

LONG FaultInjectingHost::RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className,
                                        DWORD options, REGSAM desired, HKEY& result, DWORD* disposition) {
  // No key is created or opened, and disposition is not written, so it cannot be used to tell a
  // new key from an old one after a failure.
  if (DWORD code = TakeFault(HostCall::RegCreateKeyEx)) return static_cast<LONG>(code);
  return Inner_->RegCreateKeyEx(key, subKey, className, options, desired, result, disposition);
}

LONG FaultInjectingHost::RegCloseKey(HKEY key) {
  if (DWORD code = TakeFault(HostCall::RegCloseKey)) return static_cast<LONG>(code);
  return Inner_->RegCloseKey(key);
}

LONG FaultInjectingHost::RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  // With error 2, ERROR_FILE_NOT_FOUND, the value seems to be missing even though the inner host
  // has it; type and data stay as they were.
  if (DWORD code = TakeFault(HostCall::RegQueryValueEx)) return static_cast<LONG>(code);
  return Inner_->RegQueryValueEx(key, valueName, type, data);
}

LONG FaultInjectingHost::RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data,
                                       DWORD size) {
  if (DWORD code = TakeFault(HostCall::RegSetValueEx)) return static_cast<LONG>(code);
  return Inner_->RegSetValueEx(key, valueName, type, data, size);
}

LONG FaultInjectingHost::RegDeleteValue(HKEY key, const std::string& valueName) {
  if (DWORD code = TakeFault(HostCall::RegDeleteValue)) return static_cast<LONG>(code);
  return Inner_->RegDeleteValue(key, valueName);
}

LONG FaultInjectingHost::RegDeleteKey(HKEY key, const std::string& subKey) {
  if (DWORD code = TakeFault(HostCall::RegDeleteKey)) return static_cast<LONG>(code);
  return Inner_->RegDeleteKey(key, subKey);
}

LONG FaultInjectingHost::RegEnumKeyEx(HKEY key, DWORD index, std::string& name) {
  // Error 259, ERROR_NO_MORE_ITEMS, ends an enumeration early as if there were no more subkeys.
  // The count goes up with each call and does not follow index, so starting again at index 0 does
  // not start the count again.
  if (DWORD code = TakeFault(HostCall::RegEnumKeyEx)) return static_cast<LONG>(code);
  return Inner_->RegEnumKeyEx(key, index, name);
}

LONG FaultInjectingHost::RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type,
                                      std::vector<BYTE>* data) {
  if (DWORD code = TakeFault(HostCall::RegEnumValue)) return static_cast<LONG>(code);
  return Inner_->RegEnumValue(key, index, valueName, type, data);
}

LONG FaultInjectingHost::RegQueryInfoKey(HKEY key, REG_KEY_INFO& info) {
  if (DWORD code = TakeFault(HostCall::RegQueryInfoKey)) return static_cast<LONG>(code);
  return Inner_->RegQueryInfoKey(key, info);
}

LONG FaultInjectingHost::RegFlushKey(HKEY key) {
  if (DWORD code = TakeFault(HostCall::RegFlushKey)) return static_cast<LONG>(code);
  return Inner_->RegFlushKey(key);
}

// Profile files: the name lists fail as Win32 does, with 0 characters.

std::vector<std::string> FaultInjectingHost::GetProfileSectionNames(const std::string& fileName) {
  // A file without sections may give an empty list too, so only the last error tells this failure
  // from that.
  if (DWORD code = TakeFault(HostCall::GetProfileSectionNames)) return FailedCall(code, std::vector<std::string>());
  return Inner_->GetProfileSectionNames(fileName);
}

std::vector<std::string> FaultInjectingHost::GetProfileKeyNames(const std::string& fileName,
                                                                const std::string& section) {
  if (DWORD code = TakeFault(HostCall::GetProfileKeyNames)) return FailedCall(code, std::vector<std::string>());
  return Inner_->GetProfileKeyNames(fileName, section);
}

std::optional<std::string> FaultInjectingHost::GetProfileValue(const std::string& fileName, const std::string& section,
                                                               const std::string& key) {
  // An optional without a value, which differs from a key that is present with empty text.
  if (DWORD code = TakeFault(HostCall::GetProfileValue)) return FailedCall(code, std::optional<std::string>());
  return Inner_->GetProfileValue(fileName, section, key);
}

BOOL FaultInjectingHost::WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                                           const std::optional<std::string>& key,
                                           const std::optional<std::string>& value) {
  if (DWORD code = TakeFault(HostCall::WriteProfileValue)) return FailedCall(code, FALSE);
  return Inner_->WriteProfileValue(fileName, section, key, value);
}

// Environment and command line

std::string FaultInjectingHost::GetCommandLine() { return Inner_->GetCommandLine(); }

std::optional<std::string> FaultInjectingHost::GetEnvironmentVariable(const std::string& name) {
  // With error 203, ERROR_ENVVAR_NOT_FOUND, this looks just like a variable that is not set.
  if (DWORD code = TakeFault(HostCall::GetEnvironmentVariable)) {
    return FailedCall(code, std::optional<std::string>());
  }
  return Inner_->GetEnvironmentVariable(name);
}

BOOL FaultInjectingHost::SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  if (DWORD code = TakeFault(HostCall::SetEnvironmentVariable)) return FailedCall(code, FALSE);
  return Inner_->SetEnvironmentVariable(name, value);
}

// The system and the user

BOOL FaultInjectingHost::GetVersionEx(OSVERSIONINFOEX& info) {
  if (DWORD code = TakeFault(HostCall::GetVersionEx)) return FailedCall(code, FALSE);
  return Inner_->GetVersionEx(info);
}

BOOL FaultInjectingHost::GetComputerName(std::string& name) {
  if (DWORD code = TakeFault(HostCall::GetComputerName)) return FailedCall(code, FALSE);
  return Inner_->GetComputerName(name);
}

BOOL FaultInjectingHost::GetUserName(std::string& name) {
  if (DWORD code = TakeFault(HostCall::GetUserName)) return FailedCall(code, FALSE);
  return Inner_->GetUserName(name);
}

// This and the next three queries go straight to the inner host: their results have no value that
// stands for a failure, so they are neither counted nor open to a rule.
LANGID FaultInjectingHost::GetUserDefaultLangID() { return Inner_->GetUserDefaultLangID(); }

LANGID FaultInjectingHost::GetUserDefaultUILanguage() { return Inner_->GetUserDefaultUILanguage(); }

LANGID FaultInjectingHost::GetSystemDefaultLangID() { return Inner_->GetSystemDefaultLangID(); }

UINT FaultInjectingHost::GetACP() { return Inner_->GetACP(); }

int FaultInjectingHost::GetSystemMetrics(int index) {
  // 0 is the failure value but also a proper answer for some metrics, so a caller cannot tell the
  // two apart by the result alone.
  if (DWORD code = TakeFault(HostCall::GetSystemMetrics)) return FailedCall(code, 0);
  return Inner_->GetSystemMetrics(index);
}

BOOL FaultInjectingHost::CheckTokenMembership(const std::string& sid, BOOL& isMember) {
  // FALSE means the check itself failed, not that the user is outside the group. That answer is in
  // isMember, which is left unwritten here.
  if (DWORD code = TakeFault(HostCall::CheckTokenMembership)) return FailedCall(code, FALSE);
  return Inner_->CheckTokenMembership(sid, isMember);
}

BOOL FaultInjectingHost::GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups) {
  if (DWORD code = TakeFault(HostCall::GetTokenGroups)) return FailedCall(code, FALSE);
  return Inner_->GetTokenGroups(groups);
}

HRESULT FaultInjectingHost::SHGetFolderPath(int csidl, DWORD flags, std::string& path) {
  // The code is wrapped into an HRESULT, so error 5 comes back as 0x80070005, which is negative
  // and so fails a SUCCEEDED test. The last error is not set, as this call reports through its
  // result.
  if (DWORD code = TakeFault(HostCall::SHGetFolderPath)) return HRESULT_FROM_WIN32(code);
  return Inner_->SHGetFolderPath(csidl, flags, path);
}

std::string FaultInjectingHost::GetModuleFileName() { return Inner_->GetModuleFileName(); }

std::unique_ptr<HostLibrary> FaultInjectingHost::LoadHostLibrary(const std::string& fileName) {
  // A null pointer takes the place of the library, with the reason in the last error; there is
  // nothing to unload.
  if (DWORD code = TakeFault(HostCall::LoadHostLibrary)) return FailedCall(code, std::unique_ptr<HostLibrary>());
  return Inner_->LoadHostLibrary(fileName);
}

// Processes, mutexes, the shell, fonts, security and restart

BOOL FaultInjectingHost::CreateProcess(const std::string& applicationName, const std::string& commandLine,
                                       BOOL inheritHandles, DWORD creationFlags, const std::string& currentDirectory,
                                       const STARTUPINFO& startupInfo, PROCESS_INFORMATION& processInformation) {
  // No process is started and processInformation is not filled in, so its handles must not be
  // waited on or closed.
  if (DWORD code = TakeFault(HostCall::CreateProcess)) return FailedCall(code, FALSE);
  return Inner_->CreateProcess(applicationName, commandLine, inheritHandles, creationFlags, currentDirectory,
                               startupInfo, processInformation);
}

DWORD FaultInjectingHost::WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds) {
  // Returns at once, whatever the timeout. WAIT_FAILED, 0xFFFFFFFF, is apart from WAIT_TIMEOUT,
  // 258, and from the indexes of signaled handles, so a caller can tell a broken wait from one
  // that ran out.
  if (DWORD code = TakeFault(HostCall::WaitForMultipleObjects)) return FailedCall(code, WAIT_FAILED);
  return Inner_->WaitForMultipleObjects(handles, waitAll, milliseconds);
}

BOOL FaultInjectingHost::GetExitCodeProcess(HANDLE process, DWORD& exitCode) {
  if (DWORD code = TakeFault(HostCall::GetExitCodeProcess)) return FailedCall(code, FALSE);
  return Inner_->GetExitCodeProcess(process, exitCode);
}

DWORD FaultInjectingHost::WaitForInputIdle(HANDLE process, DWORD milliseconds) {
  if (DWORD code = TakeFault(HostCall::WaitForInputIdle)) return FailedCall(code, WAIT_FAILED);
  return Inner_->WaitForInputIdle(process, milliseconds);
}

HANDLE FaultInjectingHost::CreateMutex(const std::string& name) {
  // HANDLE(0) and not a bare 0, so that the template deduces HANDLE. CreateMutex fails with a null
  // handle, unlike CreateFile. When the call is forwarded, nothing runs after it, so an
  // ERROR_ALREADY_EXISTS that the inner host sets beside a valid handle still reaches the caller.
  if (DWORD code = TakeFault(HostCall::CreateMutex)) return FailedCall(code, HANDLE(0));
  return Inner_->CreateMutex(name);
}

HANDLE FaultInjectingHost::OpenMutex(DWORD desiredAccess, const std::string& name) {
  // With error 2 it looks as if no mutex of that name exists, even while another process holds it.
  if (DWORD code = TakeFault(HostCall::OpenMutex)) return FailedCall(code, HANDLE(0));
  return Inner_->OpenMutex(desiredAccess, name);
}

// ShellExecute answers 0 for a failure it has no SE_ERR_ code for.
DWORD FaultInjectingHost::ShellExecute(const std::string& operation, const std::string& file,
                                       const std::string& parameters, const std::string& directory, int showCmd) {
  // Results up to 32 are failures and larger ones successes, so 0 fails the usual test; the reason
  // is in the last error.
  if (DWORD code = TakeFault(HostCall::ShellExecute)) return FailedCall(code, DWORD(0));
  return Inner_->ShellExecute(operation, file, parameters, directory, showCmd);
}

HRESULT FaultInjectingHost::SaveShellLink(const SHELL_LINK& link, const std::string& fileName) {
  if (DWORD code = TakeFault(HostCall::SaveShellLink)) return HRESULT_FROM_WIN32(code);
  return Inner_->SaveShellLink(link, fileName);
}

int FaultInjectingHost::AddFontResource(const std::string& fileName) {
  // The normal result is the number of fonts added, so 0 says that none was.
  if (DWORD code = TakeFault(HostCall::AddFontResource)) return FailedCall(code, 0);
  return Inner_->AddFontResource(fileName);
}

BOOL FaultInjectingHost::RemoveFontResource(const std::string& fileName) {
  if (DWORD code = TakeFault(HostCall::RemoveFontResource)) return FailedCall(code, FALSE);
  return Inner_->RemoveFontResource(fileName);
}

DWORD FaultInjectingHost::GetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                                               std::vector<ACCESS_ACE>& dacl) {
  // The result is a Win32 code of the same type, with 0 for success, so it is returned as it is
  // and the last error is left alone. dacl keeps what the caller had in it.
  if (DWORD code = TakeFault(HostCall::GetNamedSecurityInfo)) return code;
  return Inner_->GetNamedSecurityInfo(objectName, objectType, dacl);
}

DWORD FaultInjectingHost::SetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                                               const std::vector<ACCESS_ACE>& dacl) {
  if (DWORD code = TakeFault(HostCall::SetNamedSecurityInfo)) return code;
  return Inner_->SetNamedSecurityInfo(objectName, objectType, dacl);
}

BOOL FaultInjectingHost::ExitWindowsEx(UINT flags, DWORD reason) {
  // The inner host is not asked to shut down or restart, so the caller goes on running and has to
  // deal with the refusal.
  if (DWORD code = TakeFault(HostCall::ExitWindowsEx)) return FailedCall(code, FALSE);
  return Inner_->ExitWindowsEx(flags, reason);
}

// Time

void FaultInjectingHost::GetSystemTimeAsFileTime(FILETIME& time) { Inner_->GetSystemTimeAsFileTime(time); }

BOOL FaultInjectingHost::FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime) {
  if (DWORD code = TakeFault(HostCall::FileTimeToLocalFileTime)) return FailedCall(code, FALSE);
  return Inner_->FileTimeToLocalFileTime(fileTime, localFileTime);
}

void* FaultInjectingHost::VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  // The cast makes the template deduce void* instead of the type of nullptr. Reserving and
  // committing count as one kind of call: if a caller reserves first and commits second,
  // FailCall(HostCall::VirtualAlloc, 2, 8) lets the reservation through and fails the commit for
  // lack of memory.
  if (DWORD code = TakeFault(HostCall::VirtualAlloc)) return FailedCall(code, static_cast<void*>(nullptr));
  return Inner_->VirtualAlloc(address, size, allocationType, protect);
}

BOOL FaultInjectingHost::VirtualFree(void* address, std::size_t size, DWORD freeType) {
  // The memory stays reserved or committed as it was, so the address is still in use after this
  // failure.
  if (DWORD code = TakeFault(HostCall::VirtualFree)) return FailedCall(code, FALSE);
  return Inner_->VirtualFree(address, size, freeType);
}

BOOL FaultInjectingHost::LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime) {
  if (DWORD code = TakeFault(HostCall::LocalFileTimeToFileTime)) return FailedCall(code, FALSE);
  return Inner_->LocalFileTimeToFileTime(localFileTime, fileTime);
}

// The clock and Sleep have no way to report a failure, so they are forwarded without a count, like
// GetSystemTimeAsFileTime above.
DWORD FaultInjectingHost::GetTickCount() { return Inner_->GetTickCount(); }

void FaultInjectingHost::Sleep(DWORD milliseconds) { Inner_->Sleep(milliseconds); }

}  // namespace win
