#include "sysops/RestartReplace.h"

#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/Rights.h"
#include "sysops/WinInitFile.h"
#include "win/Api.h"

namespace sysops {

void RestartReplace(const std::string& tempFile, const std::string& destFile) {
  if (UsingWinNT()) {
    if (!win::MoveFileEx(tempFile, destFile, win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_DELAY_UNTIL_REBOOT))
      RaiseFunctionFailedError("MoveFileEx");
    return;
  }
  // WININIT.INI is read before long file names exist: short names only.
  AddWinInitRename(destFile.empty() ? "NUL" : GetShortName(destFile), GetShortName(tempFile));
}

}  // namespace sysops
