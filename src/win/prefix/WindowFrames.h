// The bytes of one window message on a window socket (WindowSockets.h).
// A connection carries exactly one request, and for a sent message one
// reply; all integers little-endian.
//
// Request: a 44-byte header, then the WM_COPYDATA bytes.
//    0  4  "CVWM"
//    4  4  kind: 1 sent (a reply is wanted), 2 notified or posted
//    8  4  the window's handle
//   12  4  msg
//   16  8  wParam
//   24  8  lParam (0 for WM_COPYDATA)
//   32  8  COPYDATASTRUCT.dwData (0 unless WM_COPYDATA)
//   40  4  count of bytes that follow (0 unless WM_COPYDATA, at most MaxCopyDataSize)
// WM_COPYDATA is only ever sent.
//
// Reply: "CVWR", then the result (8 bytes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "win/WindowTransport.h"

namespace win::prefix {

constexpr std::size_t RequestHeaderSize = 44;
constexpr std::size_t ReplySize = 12;

enum class TFrameKind : DWORD { Sent = 1, Notified = 2 };

struct TRequestFrame {
  TFrameKind Kind = TFrameKind::Sent;
  HWND Window = 0;
  TWindowMessage Message;
  friend bool operator==(const TRequestFrame&, const TRequestFrame&) = default;
};

// What the header says; CopyDataSize bytes follow it.
struct TRequestHeader {
  TRequestFrame Frame;  // Message.CopyData still empty
  DWORD CopyDataSize = 0;
};

std::string EncodeRequest(const TRequestFrame& frame);
// nullopt when header (exactly RequestHeaderSize bytes) is no request a
// sender of ours could have written.
std::optional<TRequestHeader> DecodeRequestHeader(std::string_view header);
// A whole request, header and data, with nothing after it.
std::optional<TRequestFrame> DecodeRequest(std::string_view request);

std::string EncodeReply(LRESULT result);
std::optional<LRESULT> DecodeReply(std::string_view reply);

}  // namespace win::prefix
