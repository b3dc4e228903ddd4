// CRC-32 as zlib and ZIP compute it (reflected polynomial 0xEDB88320). The
// package protects blocks, messages files and file data with it.
#pragma once

#include <cstddef>

#include "win/Types.h"

namespace package {

// The value a running CRC starts from; the final value is its complement.
constexpr win::DWORD CRC32Initial = 0xFFFFFFFFu;

// Feeds more data into a running CRC, without the initial value and the final
// complement, so that data can be checked piece by piece:
// ~UpdateCRC32(UpdateCRC32(CRC32Initial, a), b) == GetCRC32(a + b).
win::DWORD UpdateCRC32(win::DWORD crc, const void* data, std::size_t length);

// The CRC-32 of one piece of data.
win::DWORD GetCRC32(const void* data, std::size_t length);

}  // namespace package
