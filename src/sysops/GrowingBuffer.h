// Calls of the Win32 kind that fill a caller's buffer and, when it is too
// small, report the size they need (terminator included): asked with a first
// size, then again with the size reported, until the text fits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "win/Types.h"

namespace sysops {

// call(buffer, size) -> 0 on failure, the length when it fits, else the size needed.
template <typename Call>
std::optional<std::string> CallWithGrowingBuffer(win::DWORD initialSize, Call call) {
  std::string buffer(initialSize, '\0');
  for (;;) {
    win::DWORD result = call(buffer.data(), static_cast<win::DWORD>(buffer.size()));
    if (result == 0) return std::nullopt;
    if (result < buffer.size()) {
      buffer.resize(result);
      return buffer;
    }
    // A result equal to the size cannot be right; grow anyway so the loop ends.
    buffer.resize(std::max<std::size_t>(result, buffer.size() + 1));
  }
}

}  // namespace sysops
