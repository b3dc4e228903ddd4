// Compression of file data in one piece: each chunk is one plain stream,
// zlib or bzip2, exactly as the engine's TZDecompressor and TBZDecompressor
// read it back. The zlib one also makes the payload of compressed blocks.
#pragma once

#include <string>
#include <string_view>

namespace packbuild {

// A zlib stream (zlib header, deflate data, Adler-32); level 0 to 9.
std::string ZlibCompress(std::string_view data, int level = 9);
// A bzip2 stream; blockSize100k 1 to 9 (the engine needs about
// 100 KB + blockSize100k × 400 KB to read it back, at most 3.7 MB).
std::string Bzip2Compress(std::string_view data, int blockSize100k = 9);

}  // namespace packbuild
