// The errors of the graphics classes: an image whose bytes are damaged or of
// a kind we do not read, and an image file that cannot be opened or read.
#pragma once

#include <stdexcept>
#include <string>

#include "win/Types.h"

namespace ui {

class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EFOpenError : public std::runtime_error {
 public:
  EFOpenError(const std::string& fileName, win::DWORD errorCode);
  win::DWORD ErrorCode;
};

}  // namespace ui
