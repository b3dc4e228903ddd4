// The current directory is the library's while it loads and registers (a
// server may load its companions from there) and is restored afterwards,
// as is the error mode. NOTE: the hourglass cursor of Windows has no
// counterpart on this system layer; a user interface shows its own.
#include "sysops/ComServers.h"

#include <optional>

#include "sysops/FileNames.h"
#include "sysops/GrowingBuffer.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"
#include "win/Modules.h"

namespace sysops {

namespace {

using TServerProc = win::HRESULT (*)();

// regsvr32's exit codes (as Wine's regsvr32 answers them).
constexpr win::DWORD Regsvr32LoadLibraryFailed = 3;
constexpr win::DWORD Regsvr32NoEntryPoint = 4;

// Holds the directory and error mode for one load; leaving the scope by return or exception undoes
// both. The caller stores the loaded handle in Module, where 0 means nothing to free.
class TServerScope {
 public:
  // SetErrorMode returns the mode it replaces, so initialising SavedMode also switches to the new
  // one.
  TServerScope(const std::string& fileName, bool failCriticalErrors)
      : SavedDirectory(CallWithGrowingBuffer(
            win::MAX_PATH, [](char* buffer, win::DWORD size) { return win::GetCurrentDirectory(size, buffer); })),
        SavedMode(
            win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX | (failCriticalErrors ? win::SEM_FAILCRITICALERRORS : 0))) {
    // A bare file name has no path part, and the current directory then stays as it is.
    std::string directory = RemoveBackslashUnlessRoot(ExtractFilePath(fileName));
    if (!directory.empty()) win::SetCurrentDirectory(directory);
  }
  TServerScope(const TServerScope&) = delete;
  TServerScope& operator=(const TServerScope&) = delete;
  ~TServerScope() {
    // Freed first, so that the library's unload code still runs in the library's directory and
    // under the same error mode.
    if (Module) win::FreeLibrary(Module);
    if (SavedDirectory) win::SetCurrentDirectory(*SavedDirectory);
    win::SetErrorMode(SavedMode);
  }

  win::HMODULE Module = 0;

 private:
  std::optional<std::string> SavedDirectory;
  win::UINT SavedMode;
};

// Tells an executable image from other files by its first two bytes, "MZ"; a file that cannot be
// opened or is shorter than that counts as none.
bool IsWindowsImage(const std::string& fileName) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  char head[2] = {};
  win::DWORD read = 0;
  bool image = win::ReadFile(file, head, 2, &read) && read == 2 && head[0] == 'M' && head[1] == 'Z';
  win::CloseHandle(file);
  return image;
}

// regsvr32's exit code, or nothing when it could not be run.
std::optional<win::DWORD> RunRegsvr32(const std::string& fileName, bool unregister) {
  // Quotes keep paths with spaces whole, and /s suppresses regsvr32's message boxes, which would
  // hold up the unlimited wait below.
  std::string commandLine =
      "\"" + AddBackslash(GetSystemDir()) + "regsvr32.exe\" /s " + (unregister ? "/u " : "") + "\"" + fileName + "\"";
  win::STARTUPINFO startupInfo;
  win::PROCESS_INFORMATION started;
  if (!win::CreateProcess("", commandLine, win::FALSE, 0, "", startupInfo, started)) return std::nullopt;
  win::CloseHandle(started.hThread);
  win::WaitForSingleObject(started.hProcess, win::INFINITE);
  win::DWORD exitCode = 0;
  bool known = win::GetExitCodeProcess(started.hProcess, &exitCode) != win::FALSE;
  win::CloseHandle(started.hProcess);
  if (!known) return std::nullopt;
  return exitCode;
}

// Codes 3 and 4 become the same kinds of error as a failed load or a missing entry point in this
// process; any other code becomes E_FAIL, because the exit code does not carry the server's own
// HRESULT.
[[noreturn]] void RaiseRegsvr32Failure(win::DWORD exitCode) {
  if (exitCode == Regsvr32LoadLibraryFailed) RaiseFunctionFailedError("LoadLibrary", win::ERROR_MOD_NOT_FOUND);
  if (exitCode == Regsvr32NoEntryPoint)
    throw ESysOpsError(FmtOperationMessage(TOperationMessage::NoRegisterServerEntry));
  RaiseOleError("DllRegisterServer", win::E_FAIL);
}

}  // namespace

void RegisterServer(const std::string& fileName, bool failCriticalErrors) {
  TServerScope scope(fileName, failCriticalErrors);
  scope.Module = win::LoadLibrary(fileName);
  if (!scope.Module) {
    // Read at once, because the file calls in IsWindowsImage can overwrite it before it is
    // reported.
    win::DWORD loadError = win::GetLastError();
    // A library for another processor width, such as a 64-bit one in a 32-bit process, fails this
    // way although its file is intact, so regsvr32 gets a try. If that cannot be run, the original
    // load error is raised.
    if (loadError == win::ERROR_BAD_EXE_FORMAT && IsWindowsImage(fileName)) {
      if (std::optional<win::DWORD> exitCode = RunRegsvr32(fileName, false)) {
        if (*exitCode != 0) RaiseRegsvr32Failure(*exitCode);
        return;
      }
    }
    RaiseFunctionFailedError("LoadLibrary", loadError);
  }
  auto registerServer = reinterpret_cast<TServerProc>(win::GetProcAddress(scope.Module, "DllRegisterServer"));
  if (!registerServer) throw ESysOpsError(FmtOperationMessage(TOperationMessage::NoRegisterServerEntry));
  win::HRESULT result = registerServer();
  if (win::FAILED(result)) RaiseOleError("DllRegisterServer", result);
}

// Takes the same route as registration but answers false where that raises; the scope is built
// inside the try so that a failure in setting it up also ends as false.
bool UnregisterServer(const std::string& fileName, bool failCriticalErrors) {
  try {
    TServerScope scope(fileName, failCriticalErrors);
    scope.Module = win::LoadLibrary(fileName);
    if (!scope.Module) {
      if (win::GetLastError() != win::ERROR_BAD_EXE_FORMAT || !IsWindowsImage(fileName)) return false;
      std::optional<win::DWORD> exitCode = RunRegsvr32(fileName, true);
      return exitCode && *exitCode == 0;
    }
    auto unregisterServer = reinterpret_cast<TServerProc>(win::GetProcAddress(scope.Module, "DllUnregisterServer"));
    // A library without the entry point counts as a failure, not as nothing to do.
    return unregisterServer && win::SUCCEEDED(unregisterServer());
  } catch (...) {
    // Whatever goes wrong, taking a registration back never stops the caller.
    return false;
  }
}

}  // namespace sysops
