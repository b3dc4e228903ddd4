/*
 * Writes a library's bytes to disk and loads it. Both functions take care that clean-up calls do
 * not overwrite the last error, since the code that reports the failure reads it afterwards.
 */
#include "startup/LibraryFiles.h"

#include "startup/SetupErrors.h"
#include "sysops/OperationErrors.h"
#include "win/Api.h"

namespace startup {

void WriteFileFromMemory(const std::string& fileName, const std::string& bytes) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_WRITE, 0, win::CREATE_ALWAYS);
  if (file == win::INVALID_HANDLE_VALUE) sysops::RaiseFunctionFailedError("CreateFile");
  win::DWORD written = 0;
  // A short write counts as a failure too, so a truncated library is never reported as written.
  const bool ok = win::WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written) &&
                  written == bytes.size();
  // Taken before CloseHandle, which may change it, and put back below before raising.
  const win::DWORD error = win::GetLastError();
  win::CloseHandle(file);
  if (!ok) {
    win::SetLastError(error);
    sysops::RaiseFunctionFailedError("WriteFile");
  }
}

win::HMODULE LoadLibraryQuiet(const std::string& fileName) {
  const win::UINT previous = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
  win::HMODULE module = win::LoadLibrary(fileName);
  // Saved first because restoring the error mode may replace the reason the load failed.
  const win::DWORD error = win::GetLastError();
  win::SetErrorMode(previous);
  win::SetLastError(error);
  return module;
}

}  // namespace startup
