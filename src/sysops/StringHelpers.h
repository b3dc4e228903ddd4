// The two string routines the operations share with the run-time library
// they were written against: Trim and SameText.
#pragma once

#include <string>
#include <string_view>

namespace sysops {

// s without the characters up to the blank (codes 0 to 32) at both ends.
std::string Trim(std::string_view s);
// Equal when compared without regard to the case of the letters A to Z.
bool SameText(std::string_view a, std::string_view b);

}  // namespace sysops
