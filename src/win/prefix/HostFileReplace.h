// Replacing a host file's content so that a reader never sees half a file and
// a failed write leaves the original as it was: the bytes go to a new
// temporary beside it, which is fsync'ed and renamed over it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace win::prefix {

// The file keeps its permission bits; a new one gets 0666 less the umask.
// Returns 0, or the errno of the step that failed (the temporary is gone
// then). written, when given, receives the status of the new file.
int ReplaceHostFile(const std::string& path, std::string_view bytes, struct stat* written = nullptr);

}  // namespace win::prefix
