// The error of a file operation that the system refused (reading, seeking,
// asking the size), as opposed to data that was read and found damaged.
#pragma once

#include <stdexcept>

#include "win/Types.h"

namespace package {

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(win::DWORD errorCode);
  win::DWORD ErrorCode;
};

// Raises EInOutError with the thread's last error.
[[noreturn]] void RaiseLastInOutError();

}  // namespace package
