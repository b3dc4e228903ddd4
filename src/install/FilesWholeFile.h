// Writing a small file of the installation's own (the uninstaller's
// messages file, the register list) as one whole: the bytes go to a fresh
// temporary file beside it, are flushed, and the temporary is renamed over
// the name, so the file is never seen half written. A failure deletes the
// temporary and leaves an earlier file as it was.
#pragma once

#include <string>

namespace install {

// Raises ESysOpsError (message 47) or ESetupError (message 64) on failure.
void WriteWholeFile(const std::string& fileName, const std::string& bytes);

}  // namespace install
