// Deleting files and directory trees, and deleting a file that may still be
// in use for a moment.
#pragma once

#include <functional>
#include <string>

namespace sysops {

// Removes one directory in place of RemoveDirectory; false when it failed.
using TDeleteDirProc = std::function<bool(const std::string& dir)>;

// With deleteFiles, deletes what path names: everything in it when isDir,
// else the file or the files matching the wildcard path; read-only files are
// made writable first, files that cannot be deleted are skipped, and
// subdirectories are deleted as trees when deleteSubdirsAlso. With isDir the
// directory itself is removed last (by onDeleteDir when given). False when a
// directory could not be removed.
bool DelTree(const std::string& path, bool isDir, bool deleteFiles, bool deleteSubdirsAlso,
             const TDeleteDirProc& onDeleteDir = {});

// Deletes fileName, trying up to tries times 250 ms apart; a missing file or
// path counts as done.
void DelayDeleteFile(const std::string& fileName, int tries);

}  // namespace sysops
