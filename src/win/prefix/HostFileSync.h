// Making a host file durable before it is committed by rename, for the tools
// that write host files through the standard library, which cannot reach
// the disk by itself. Linux flushes a file's data through any descriptor of
// it, so the path is opened anew.
#pragma once

#include <string>

namespace win::prefix {

// fsync of the file or directory at path; false when it cannot be opened or
// flushed.
bool SyncHostPath(const std::string& path);

}  // namespace win::prefix
