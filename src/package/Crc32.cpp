// The CRC-32 routines over zlib's, which is table-driven and faster than a
// table of our own. zlib's crc32 applies the initial value and the final
// complement itself, so the update form undoes both.
#include "package/Crc32.h"

#include <zlib.h>

namespace package {

win::DWORD UpdateCRC32(win::DWORD crc, const void* data, std::size_t length) {
  // NOTE: zlib answers 0 for a null buffer, which would not be "no change".
  if (length == 0) return crc;
  return ~static_cast<win::DWORD>(crc32_z(~crc, static_cast<const Bytef*>(data), length));
}

win::DWORD GetCRC32(const void* data, std::size_t length) {
  return static_cast<win::DWORD>(crc32_z(0, static_cast<const Bytef*>(data), length));
}

}  // namespace package
