// The Preparing page's question: would the installation replace a file
// that already waits for a restart to be replaced?
#pragma once

#include <string>
#include <vector>

namespace wizard {

// True when a file entry that applies to these choices (null: no list) has
// its destination among the pending restart-replace operations.
bool FilesToInstallAreInUse(const std::vector<std::string>* components, const std::vector<std::string>* tasks);

}  // namespace wizard
