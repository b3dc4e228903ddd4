// Writes compressed blocks as the engine's block reader expects them: the
// 9-byte header with its CRC-32, then the stored data in chunks of 4096 bytes
// and one shorter last chunk, each behind the CRC-32 of its bytes. A chunk
// with no data is never written: an empty payload stored has no chunks.
#pragma once

#include <string>
#include <string_view>

namespace packbuild {

enum class TBlockCompression { Stored, Zlib };

// The block that holds payload, stored as it is or as one zlib stream.
std::string MakeCompressedBlock(std::string_view payload, TBlockCompression compression);

// The block around data already in its stored form (for a compressed block,
// a whole zlib stream), with the header's compressed flag as given. Raises
// std::length_error when the block would not fit the header's 32-bit size.
std::string FrameCompressedBlock(std::string_view storedData, bool compressed);

}  // namespace packbuild
