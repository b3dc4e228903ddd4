/*
 * Turns UTF-8 text into the prefix's code page and refuses text that does not survive the way
 * there and back.
 */
#include "AnsiConverter.h"

#include "RegError.h"

namespace cvprefix {

std::string AnsiConverter::FromUtf8(const std::string& utf8) const {
  std::string ansi = Code.Utf8ToAnsi(utf8);
  if (Code.AnsiToUtf8(ansi) != utf8)
    throw ERegError("'" + utf8 + "' cannot be written in code page " + std::to_string(Code.Number()) +
                    ", the ANSI code page of the prefix");
  return ansi;
}

}  // namespace cvprefix
