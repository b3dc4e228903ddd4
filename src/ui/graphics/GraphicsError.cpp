// Texts of the graphics errors.
#include "ui/graphics/GraphicsError.h"

#include "win/SysErrorMessage.h"

namespace ui {

EFOpenError::EFOpenError(const std::string& fileName, win::DWORD errorCode)
    : std::runtime_error("Cannot open file \"" + fileName + "\". " + win::SysErrorMessage(errorCode)),
      ErrorCode(errorCode) {}

}  // namespace ui
