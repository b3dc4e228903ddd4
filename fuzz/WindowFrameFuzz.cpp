// A window socket takes bytes from any process of the user: a request must
// be read exactly or refused, and what is accepted is what a sender of ours
// writes, byte for byte. Replies the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "win/prefix/WindowFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace win::prefix;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<TRequestFrame> frame = DecodeRequest(bytes)) {
    if (EncodeRequest(*frame) != bytes) std::abort();
    std::optional<TRequestHeader> header = DecodeRequestHeader(bytes.substr(0, RequestHeaderSize));
    if (!header || header->CopyDataSize != size - RequestHeaderSize) std::abort();
  }
  if (std::optional<win::LRESULT> reply = DecodeReply(bytes))
    if (EncodeReply(*reply) != bytes) std::abort();
  return 0;
}
