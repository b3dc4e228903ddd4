// The last-write time through a directory search, as the rules compare it:
// a search sees the entry even where opening the file would be refused.
#include "install/FileTimes.h"

#include "win/Api.h"

namespace install {

bool ReadFileTime(const std::string& fileName, win::FILETIME& time) {
  time = {};
  win::WIN32_FIND_DATA found;
  const win::HANDLE search = win::FindFirstFile(fileName, found);
  if (search == win::INVALID_HANDLE_VALUE) return false;
  win::FindClose(search);
  if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) return false;
  time = found.ftLastWriteTime;
  return true;
}

}  // namespace install
