// Constants in the strings of the setup data: {app}, {reg:HKLM\X,Y|{pf}} and
// the rest, replaced by their values when the string is used. "{{" is a
// literal brace; a value is inserted as it is and never scanned again.
// Every error raises the internal error (message 49) with its detail text,
// except {code:} while the debugger asks (NoSideEffects) and script errors,
// which pass through.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace startup {

// Extra (name, value) pairs a caller offers besides the built-in constants
// ("olddata", "break"); the first pair of a name wins, built-in names win
// over all.
using TCustomConstants = std::vector<std::pair<std::string, std::string>>;

std::string ExpandConstant(const std::string& s);
std::string ExpandConstantEx(const std::string& s, const TCustomConstants& customConstants);
// The value of one constant; name is the text between its braces.
std::string ExpandIndividualConstant(const std::string& name, const TCustomConstants& customConstants);

}  // namespace startup
