// The restart the engine asks of its loader, made on the prefix once the
// engine has ended and saved its registry: what "cvprefix reboot" does.
#pragma once

#include "win/prefix/PrefixLayout.h"

namespace cvload {

// Raises std::runtime_error with the reason when the prefix cannot be
// opened, restarted or saved.
void RestartPrefix(const win::prefix::PrefixLayout& prefix);

}  // namespace cvload
