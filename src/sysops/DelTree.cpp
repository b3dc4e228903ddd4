/*
 * Deletes a file, the matches of a wildcard or a whole tree, and separately retries the deletion
 * of a single file. DelTree calls itself for subdirectories, so contents go before the directory
 * that holds them, and it hands onDeleteDir down so nested directories are removed the same way. A
 * failed file deletion affects the result only indirectly, when its directory then cannot be
 * removed.
 */
#include "sysops/DelTree.h"

#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"

namespace sysops {

bool DelTree(const std::string& path, bool isDir, bool deleteFiles, bool deleteSubdirsAlso,
             const TDeleteDirProc& onDeleteDir) {
  bool result = true;
  if (deleteFiles) {
    const std::string pattern = isDir ? AddBackslash(path) + "*" : path;
    const std::string basePath = isDir ? AddBackslash(path) : ExtractFilePath(path);
    win::WIN32_FIND_DATA findData;
    win::HANDLE search = win::FindFirstFile(pattern, findData);
    if (search != win::INVALID_HANDLE_VALUE) {
      do {
        const std::string& name = findData.cFileName;
        // The continue goes to the loop condition, so the search still advances; following "."
        // would delete the same directory again without end.
        if (name == "." || name == "..") continue;
        const std::string found = basePath + name;
        if (findData.dwFileAttributes & win::FILE_ATTRIBUTE_READONLY)
          win::SetFileAttributes(found, findData.dwFileAttributes & ~win::FILE_ATTRIBUTE_READONLY);
        if (!(findData.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY))
          win::DeleteFile(found);  // a file that stays is not an error of the tree
        else if (deleteSubdirsAlso && !DelTree(found, true, true, true, onDeleteDir))
          result = false;
      } while (win::FindNextFile(search, findData));
      // An open search handle can keep the directory from being removed, so it is closed first.
      win::FindClose(search);
    }
  }
  if (isDir) {
    bool removed = onDeleteDir ? onDeleteDir(path) : win::RemoveDirectory(path) != win::FALSE;
    if (!removed) result = false;
  }
  return result;
}

void DelayDeleteFile(const std::string& fileName, int tries) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    // Three tries sleep at most twice, 500 ms together; with tries at 0 nothing is attempted.
    if (attempt > 0) win::Sleep(250);
    if (win::DeleteFile(fileName)) return;
    win::DWORD error = win::GetLastError();
    if (error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND) return;
  }
}

}  // namespace sysops
