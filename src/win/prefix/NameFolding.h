// Case-insensitive comparison of file names as Windows does it: every UTF-16
// unit is upper-cased (beyond ASCII: É matches é, Ω matches ω), so two names
// are the same name when their folded forms are equal.
#pragma once

#include <string>
#include <string_view>

namespace win::prefix {

std::u16string FoldName(std::u16string_view name);

// The folded form of a UTF-8 host name, as a UTF-8 key; ASCII names take a
// fast path because directory scans fold every entry.
std::string FoldUtf8Name(std::string_view utf8);

bool IsAscii(std::string_view text);

}  // namespace win::prefix
