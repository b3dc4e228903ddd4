// The Abort/Retry/Ignore box of the installation steps: what failed, two
// line breaks and the question of the step (files, entries, registrations).
// Abort raises the abort exception, which ends the installation and starts
// the rollback.
#pragma once

#include <string>

#include "package/MessageIds.h"

namespace install {

// True for Retry, false for Ignore; Abort raises win::EAbort.
bool AbortRetryIgnoreBox(const std::string& text, package::TMessageId question);

}  // namespace install
