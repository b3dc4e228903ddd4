// The rich edit control's messages, notifications and records that the
// viewer's window understands, with their Windows numbers and layouts.
#pragma once

#include <cstdint>

#include "ui/Messages.h"
#include "win/Types.h"

namespace controls {

constexpr const char* RICHEDIT_CLASS10A = "RICHEDIT";
constexpr const char* RICHEDIT_CLASS20A = "RichEdit20A";

constexpr ui::UINT EM_EXLIMITTEXT = ui::WM_USER + 53;
constexpr ui::UINT EM_GETEVENTMASK = ui::WM_USER + 59;
constexpr ui::UINT EM_SETEVENTMASK = ui::WM_USER + 69;
constexpr ui::UINT EM_STREAMIN = ui::WM_USER + 73;
constexpr ui::UINT EM_AUTOURLDETECT = ui::WM_USER + 91;

// EM_STREAMIN formats (wParam)
constexpr ui::WPARAM SF_TEXT = 0x1;
constexpr ui::WPARAM SF_RTF = 0x2;

// Event mask bits
constexpr ui::DWORD ENM_LINK = 0x04000000;

// Pulls the next bytes of a stream: fills at most count bytes of buffer,
// reports how many in *transferred (0 at the end); non-zero stops the stream
// with that error.
using EDITSTREAMCALLBACK = ui::DWORD (*)(std::uintptr_t cookie, win::BYTE* buffer, ui::LONG count,
                                         ui::LONG* transferred);

struct EDITSTREAM {
  std::uintptr_t dwCookie = 0;
  ui::DWORD dwError = 0;  // the callback's error, or the control's when it rejects the data
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

}  // namespace controls
