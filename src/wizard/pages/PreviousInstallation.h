// Reads what the previous installation of this application chose from its
// uninstall key ("...\Uninstall\<key name>_cv1", the current user's first,
// else the machine's), as far as the package's header options reuse it.
#pragma once

#include "wizard/texts/PreviousValues.h"

namespace wizard {

// Failures read as "nothing recorded".
TPrevInstallValues ReadPreviousInstallation();

}  // namespace wizard
