// Registration of the queued files, now or after the restart.
#include "install/RegisterFiles.h"

#include <cstdio>

#include "install/EntryErrorBox.h"
#include "install/FilesWholeFile.h"
#include "install/RegistryError.h"
#include "package/Messages.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "startup/UniqueName.h"
#include "sysops/ComServers.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/TypeLibraries.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {

namespace {

using package::TMessageId;

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

// Writes the RunOnce value under root; false with the kind and code of the
// failure.
bool SetRunOnceValue(win::HKEY root, const std::string& command, TRegErrorKind& failedKind, win::LONG& failedCode) {
  win::HKEY key = 0;
  win::LONG result = win::RegCreateKeyEx(root, RunOnceKey, 0, "", win::REG_OPTION_NON_VOLATILE,
                                         win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key, nullptr);
  if (result != Success) {
    failedKind = TRegErrorKind::CreateKey;
    failedCode = result;
    return false;
  }
  std::string name;
  // Looks for the first free number, so that a value already waiting there is not overwritten.
  // Numbers are padded to ten digits: 1 becomes 0000000001.
  for (unsigned number = 1;; ++number) {
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "CorvantileRegFile.%.10u", number);
    name = formatted;
    if (!sysops::RegValueExists(key, name)) break;
  }
  // The size counts the terminating zero, which belongs to REG_SZ data.
  result = win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(command.c_str()),
                              static_cast<win::DWORD>(command.size() + 1));
  win::RegCloseKey(key);
  if (result != Success) {
    failedKind = TRegErrorKind::SetValue;
    failedCode = result;
    return false;
  }
  return true;
}

// The list is written before the RunOnce value, so a failed list write leaves no value behind.
// RegSvrExeName must have set RegSvrExeFilename earlier in the run.
void RegisterAfterRestart(TInstallRun& run) {
  if (run.RegSvrExeFilename.empty()) startup::InternalError("RegSvrExeFilename is unset");
  WriteWholeFile(RegisterListFileName(run.RegSvrExeFilename), RegisterListText(run.RegisterFilesList));
  const std::string command = sysops::AddQuotes(run.RegSvrExeFilename) + " /REG";
  TRegErrorKind kind = TRegErrorKind::CreateKey;
  win::LONG code = Success;
  // A failure under HKEY_LOCAL_MACHINE is not reported: the second attempt overwrites kind and
  // code, so an error raised below describes HKEY_CURRENT_USER.
  if (SetRunOnceValue(win::HKEY_LOCAL_MACHINE, command, kind, code)) return;
  if (!SetRunOnceValue(win::HKEY_CURRENT_USER, command, kind, code))
    RegistryError(kind, win::HKEY_CURRENT_USER, RunOnceKey, code);
}

// Returns after a success, a quiet failure or Ignore; Retry runs the loop again, and an abort
// leaves as an exception.
void RegisterNow(const TRegisterFilesListRec& file) {
  for (;;) {
    try {
      if (file.TypeLib)
        sysops::RegisterTypeLibrary(file.Filename);
      else
        sysops::RegisterServer(file.Filename, file.QuietRegisterErrors);
      return;
    } catch (const win::EAbort&) {
      // Passed on ahead of the general handler, so that a cancel is neither shown as a failed
      // registration nor dropped for a quiet file.
      throw;
    } catch (const std::exception& error) {
      if (file.QuietRegisterErrors) return;
      const TMessageId failed = file.TypeLib ? TMessageId::RegisterTypeLibFailed : TMessageId::RegisterServerFailed;
      if (!AbortRetryIgnoreBox(file.Filename + "\r\n\r\n" + package::FmtMsg1(failed, sysops::AddPeriod(error.what())),
                               TMessageId::RegistrationAbortRetryIgnore))
        return;
    }
  }
}

}  // namespace

// The choice is kept in the run, so later calls return the same path and create no second file. A
// failure in the Windows directory, other than an abort, falls back to the temporary directory.
std::string RegSvrExeName(TInstallRun& run) {
  if (run.RegSvrExeFilename.empty()) {
    try {
      run.RegSvrExeFilename = startup::GenerateUniqueName(startup::WinDir, ".exe");
    } catch (const win::EAbort&) {
      throw;
    } catch (const std::exception&) {
      run.RegSvrExeFilename = startup::GenerateUniqueName(sysops::GetTempDir(), ".exe");
    }
  }
  return run.RegSvrExeFilename;
}

std::string RegisterListFileName(const std::string& regSvrExeFilename) {
  const std::string extension = sysops::ExtractFileExt(regSvrExeFilename);
  // Cuts the extension together with its dot: "cv-ABCDE.exe" loses 4 of its 12 characters and
  // becomes "cv-ABCDE.lst".
  return regSvrExeFilename.substr(0, regSvrExeFilename.size() - extension.size()) + ".lst";
}

std::string RegisterListText(const std::vector<TRegisterFilesListRec>& files) {
  std::string text = std::string(RegisterListHeader) + "\r\n\r\n";
  for (const TRegisterFilesListRec& file : files) text += (file.TypeLib ? "[t]" : "[s]") + file.Filename + "\r\n";
  return text;
}

void RegisterQueuedFiles(TInstallRun& run) {
  // An empty queue ends here, so even with a restart pending no list or RunOnce value is written,
  // and an unset RegSvrExeFilename is no error.
  if (run.RegisterFilesList.empty()) return;
  if (startup::RestartNeeded) {
    RegisterAfterRestart(run);
    return;
  }
  for (const TRegisterFilesListRec& file : run.RegisterFilesList) RegisterNow(file);
}

}  // namespace install
