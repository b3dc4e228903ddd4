// Conversions between the ANSI code page the engine works in, UTF-8 (host file
// names, text Wine reads) and UTF-16 (what Wine's registry stores).
#pragma once

#include <string>
#include <string_view>

#include "win/Types.h"

namespace win::prefix {

class CodePage {
 public:
  explicit CodePage(UINT number = 1252);

  UINT Number() const { return Number_; }
  std::string IconvName() const;

  // Characters the code page cannot hold become '?', as Windows' default character.
  std::u16string AnsiToUtf16(std::string_view ansi) const;
  std::string Utf16ToAnsi(std::u16string_view text) const;
  std::string AnsiToUtf8(std::string_view ansi) const;
  std::string Utf8ToAnsi(std::string_view utf8) const;

  // Lossless conversions; invalid UTF-8 bytes are dropped, unpaired surrogates
  // become U+FFFD.
  static std::u16string Utf8ToUtf16(std::string_view utf8);
  static std::string Utf16ToUtf8(std::u16string_view text);
  // The bytes of text in UTF-16LE, as files and the registry store it.
  static std::string Utf16LeBytes(std::u16string_view text);

 private:
  UINT Number_;
};

}  // namespace win::prefix
