// The setup data in readable form, for "cvpack inspect": the header and every
// entry list, each field under its record name, options and enumerations by
// their names, versions and times decoded, binary data by size and CRC-32.
#pragma once

#include <ostream>

#include "package/SetupData.h"

namespace packbuild {

// One line per field, in stored order. Strings are quoted with C escapes for
// quotation marks, backslashes and bytes outside printable ASCII, so every
// value stays on its line.
void PrintSetupData(std::ostream& out, const package::TSetupData& data);

}  // namespace packbuild
