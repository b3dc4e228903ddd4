// The text form of a Windows version requirement: "4.0,4.0" names the
// Windows 95/98/Me version first and the NT version second; "0" for a family
// means "not on it" in a minimum and "no limit" in an upper limit; an NT
// version may carry a service pack ("5.0sp2"). Minor numbers read as decimal
// fractions: 4.1 is 4.10, 4.01 is 4.01.
#pragma once

#include <optional>
#include <string_view>

#include "package/VersionRequirement.h"

namespace packbuild {

// nullopt for a text that does not parse. A minimum must name Windows 4.0 or
// later and NT 3.51 or later for each family it does not exclude.
std::optional<package::TVersionRequirement> ParseVersionRequirement(std::string_view text, bool isMinimum);

}  // namespace packbuild
