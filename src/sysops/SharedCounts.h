// The system-wide use counts of shared files: one value per file under
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs,
// named by the file name exactly as passed. A count keeps the value type it
// was found in (decimal text, binary or DWORD), as other installers wrote it.
#pragma once

#include <string>

namespace sysops {

constexpr const char* SharedDLLsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// One more user of fileName. A file that was there before without a count
// counts as one user already. Raises ESysOpsError (message 57) when the key
// cannot be opened.
void IncrementSharedCount(const std::string& fileName, bool alreadyExisted);
// One user less; true when the count reached zero and its value was removed
// (false, and nothing changed, when there is no count). Raises as above.
bool DecrementSharedCount(const std::string& fileName);

}  // namespace sysops
