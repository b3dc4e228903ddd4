// The syntax of constants: where a braced constant ends (they nest), where a
// separator of a parameterised constant is (outside nested constants), and
// the "%xx" escapes of a parameter. Double-byte characters of the package's
// code page (the header's lead bytes) are stepped over whole.
#pragma once

#include <optional>
#include <string>

namespace startup {

// True when c is a lead byte of the package's double-byte code page.
bool IsConstantLeadByte(char c);

// The index of the last character of the constant that opens at s[open]:
// its closing brace, or the second brace of a "{{" pair. npos when it does
// not end.
std::size_t FindConstantEnd(const std::string& s, std::size_t open);
// The first c of s outside nested constants; npos when there is none, or
// when a nested constant does not end.
std::size_t FindSeparator(const std::string& s, char c);
// "%" and two hexadecimal digits become the character with that code;
// nested constants stay as written. nullopt at a "%" without two
// hexadecimal digits after it.
std::optional<std::string> DecodeParameter(const std::string& s);

}  // namespace startup
