// The two byte sources of the setup data reader.
#include "package/RecordSource.h"

#include <cstring>

#include "package/ZlibErrors.h"

namespace package {

void TBlockRecordSource::Read(void* buffer, std::uint32_t count) { ReadBlockData(Reader, buffer, count); }

void TMemoryRecordSource::Read(void* buffer, std::uint32_t count) {
  // Running out is what a block reports as damage: the records claimed more
  // data than was stored.
  if (count > Remaining()) RaiseDataError("zlib");
  if (count == 0) return;
  std::memcpy(buffer, Bytes.data() + Position, count);
  Position += count;
}

}  // namespace package
