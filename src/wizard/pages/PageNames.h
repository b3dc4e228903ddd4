// The characters that no folder or program group name may contain, shared by
// the directory and program group checks.
#pragma once

#include <cstddef>
#include <string>

namespace wizard {

// True when name, from byte from on, holds one of "/:*?\"<>|" (trail bytes
// of double-byte characters are no characters of their own).
bool ContainsInvalidNameChar(const std::string& name, std::size_t from);
// The set as the messages list it: the characters separated by blanks.
std::string InvalidNameCharsText();

}  // namespace wizard
