// A directory that only the user running the engine may enter: the private
// temporary directory of a run. Made with its final mode in one step, so
// there is no moment in which others could open it.
#pragma once

#include <string>

#include "win/Types.h"

namespace win::prefix {

// mkdir with mode 0700 at hostPath; FALSE with the last error set as
// CreateDirectory sets it (ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND when
// the parent is missing, ...).
BOOL CreatePrivateHostDirectory(const std::string& hostPath);

}  // namespace win::prefix
