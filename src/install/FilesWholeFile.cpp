/*
 * Replaces a file's whole content by way of a temporary in the same directory, turning a failed
 * create, write, flush or rename into an exception once the temporary has been deleted.
 */
#include "install/FilesWholeFile.h"

#include "startup/UniqueName.h"
#include "sysops/FileNames.h"
#include "sysops/OperationErrors.h"
#include "win/Api.h"

namespace install {

void WriteWholeFile(const std::string& fileName, const std::string& bytes) {
  const std::string temp = startup::GenerateUniqueName(sysops::ExtractFilePath(fileName), ".tmp");
  try {
    // OPEN_EXISTING is enough because GenerateUniqueName has already created the empty file.
    const win::HANDLE file = win::CreateFile(temp, win::GENERIC_WRITE, 0, win::OPEN_EXISTING);
    if (file == win::INVALID_HANDLE_VALUE) sysops::RaiseFunctionFailedError("CreateFile");
    win::DWORD written = 0;
    const bool ok = win::WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written) &&
                    written == bytes.size() && win::FlushFileBuffers(file);
    // Read before CloseHandle, which could replace the code.
    const win::DWORD error = win::GetLastError();
    win::CloseHandle(file);
    if (!ok) sysops::RaiseFunctionFailedError("WriteFile", error);
    if (!win::MoveFileEx(temp, fileName, win::MOVEFILE_REPLACE_EXISTING))
      sysops::RaiseFunctionFailedError("MoveFileEx");
  } catch (...) {
    win::DeleteFile(temp);
    throw;
  }
}

}  // namespace install
