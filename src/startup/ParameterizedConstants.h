// The constants with parameters: {%Name|Default}, {reg:Root\SubKey,Value|Default},
// {ini:File,Section,Key|Default}, {param:Name|Default}, {code:Function|Param}
// and {drive:Path}. Each part is found outside nested constants, decoded
// ("%2c" is a comma), then expanded as a string of its own.
#pragma once

#include <optional>
#include <string>

#include "startup/Constants.h"

namespace startup {

// The value when name is one of these forms (by its prefix, "%" or "reg:"
// and so on, case-sensitive); nullopt when it is none of them. Raises the
// parse errors of the forms.
std::optional<std::string> ExpandParameterizedConstant(const std::string& name,
                                                       const TCustomConstants& customConstants);

}  // namespace startup
