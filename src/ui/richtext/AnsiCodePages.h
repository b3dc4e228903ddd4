// The ANSI code pages rich text is written in, decoded without the host: the
// reader runs on untrusted bytes inside the framework, so it carries its own
// tables for the single-byte Windows code pages (and the DOS and Mac ones that
// \pc, \pca and \mac name) instead of asking the machine.
#pragma once

#include <string>
#include <string_view>

#include "win/Types.h"

namespace ui::richtext {

// U+FFFD, what a byte with no character in its code page decodes to.
constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code page a font's \fcharset selects; 0 for the ANSI, default and
// unknown character sets, whose text follows the document's \ansicpg.
win::UINT CodePageOfCharset(int charset);

bool IsDoubleByteCodePage(win::UINT codePage);
bool IsLeadByte(win::UINT codePage, unsigned char byte);

// One byte of a single-byte code page. ASCII is the same everywhere; code
// pages without a table decode their upper half as 1252.
char32_t DecodeAnsiByte(win::UINT codePage, unsigned char byte);

// UTF-8 text in the given code page; characters it cannot hold become '?', as
// Windows' default character. Double-byte code pages keep only ASCII.
std::string Utf8ToAnsi(win::UINT codePage, std::string_view utf8);

void AppendUtf8(std::string& out, char32_t codePoint);
// The code point at `at` (advanced past it); malformed bytes give U+FFFD.
char32_t NextUtf8(std::string_view text, std::size_t& at);

}  // namespace ui::richtext
