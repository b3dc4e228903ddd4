// The ANSI code page a Windows language identifier writes its texts in, for
// the builder, which has UTF-8 sources and must store ANSI text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/Types.h"

namespace packbuild {

// 0 for a language this table does not know.
win::UINT AnsiCodePageOfLanguage(win::LANGID language);

// A UTF-8 source text as the package stores it: every line break not already
// CR LF made one, then in the ANSI code page. Nothing when the code page
// cannot hold a character (Windows would put '?' in silently) or the text
// holds a zero character (it would end a stored text early).
std::optional<std::string> ToAnsiText(std::string_view utf8, win::UINT codePage);

}  // namespace packbuild
