/*
 * Turns a window message into request bytes and back, and its result into a reply and back. Put
 * appends each number while encoding; TFixedReader picks it up again at a fixed offset, so its
 * callers compare the size first. A receiver can decode the header alone to learn how many data
 * bytes must follow, while DecodeRequest takes header and data in one piece. Input that breaks a
 * rule gives nullopt.
 */
#include "win/prefix/WindowFrames.h"

#include <cstdint>

#include "win/RemoteWindows.h"

namespace win::prefix {

namespace {

constexpr std::string_view RequestMagic = "CVWM";
constexpr std::string_view ReplyMagic = "CVWR";

// Low byte first, whatever the host's byte order: 0x4A in 4 bytes becomes 4A 00 00 00.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads at fixed offsets of a view whose size the caller has checked.
class TFixedReader {
 public:
  explicit TFixedReader(std::string_view bytes) : Bytes(bytes) {}
  std::uint64_t Get(std::size_t offset, int bytes) const {
    std::uint64_t value = 0;
    // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the higher
    // bytes.
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(Bytes[offset + i])) << (8 * i);
    return value;
  }

 private:
  std::string_view Bytes;
};

}  // namespace

std::string EncodeRequest(const TRequestFrame& frame) {
  const TWindowMessage& message = frame.Message;
  std::string out(RequestMagic);
  Put(out, static_cast<DWORD>(frame.Kind), 4);
  Put(out, frame.Window, 4);
  Put(out, message.Msg, 4);
  Put(out, message.WParam, 8);
  // A negative lParam survives: -1 goes out as eight FF bytes and is cast back to -1 by
  // DecodeRequestHeader.
  Put(out, static_cast<std::uint64_t>(message.LParam), 8);
  Put(out, message.CopyDataKind, 8);
  Put(out, message.CopyData.size(), 4);
  return out + message.CopyData;
}

std::optional<TRequestHeader> DecodeRequestHeader(std::string_view header) {
  if (header.size() != RequestHeaderSize || header.substr(0, 4) != RequestMagic) return std::nullopt;
  const TFixedReader in(header);
  TRequestHeader decoded;
  TRequestFrame& frame = decoded.Frame;
  const std::uint64_t kind = in.Get(4, 4);
  if (kind != static_cast<DWORD>(TFrameKind::Sent) && kind != static_cast<DWORD>(TFrameKind::Notified))
    return std::nullopt;
  frame.Kind = static_cast<TFrameKind>(kind);
  frame.Window = static_cast<HWND>(in.Get(8, 4));
  frame.Message.Msg = static_cast<UINT>(in.Get(12, 4));
  frame.Message.WParam = static_cast<WPARAM>(in.Get(16, 8));
  frame.Message.LParam = static_cast<LPARAM>(in.Get(24, 8));
  frame.Message.CopyDataKind = static_cast<ULONG_PTR>(in.Get(32, 8));
  decoded.CopyDataSize = static_cast<DWORD>(in.Get(40, 4));
  if (frame.Window == 0) return std::nullopt;
  if (frame.Message.Msg == WM_COPYDATA) {
    // In WM_COPYDATA lParam is a pointer into the sender's memory, meaningless here, so it must be
    // 0. The size is limited before a reader fetches the data.
    if (frame.Kind != TFrameKind::Sent || frame.Message.LParam != 0 || decoded.CopyDataSize > MaxCopyDataSize)
      return std::nullopt;
  } else if (frame.Message.CopyDataKind != 0 || decoded.CopyDataSize != 0) {
    return std::nullopt;
  }
  return decoded;
}

std::optional<TRequestFrame> DecodeRequest(std::string_view request) {
  if (request.size() < RequestHeaderSize) return std::nullopt;
  std::optional<TRequestHeader> header = DecodeRequestHeader(request.substr(0, RequestHeaderSize));
  // The subtraction cannot wrap, as the size was compared above; a request of 50 bytes needs a
  // CopyDataSize of 6.
  if (!header || request.size() - RequestHeaderSize != header->CopyDataSize) return std::nullopt;
  header->Frame.Message.CopyData = std::string(request.substr(RequestHeaderSize));
  return header->Frame;
}

std::string EncodeReply(LRESULT result) {
  std::string out(ReplyMagic);
  Put(out, static_cast<std::uint64_t>(result), 8);
  return out;
}

std::optional<LRESULT> DecodeReply(std::string_view reply) {
  if (reply.size() != ReplySize || reply.substr(0, 4) != ReplyMagic) return std::nullopt;
  return static_cast<LRESULT>(TFixedReader(reply).Get(4, 8));
}

}  // namespace win::prefix
