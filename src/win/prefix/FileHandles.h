// The handles of open files and of file searches. Handles are 32-bit numbers
// from 0x100 upwards in steps of 4, as Windows numbers them; file and search
// handles share the numbering, so one is never taken for the other.
#pragma once

#include <map>
#include <memory>

#include "win/Types.h"
#include "win/prefix/HandleRanges.h"
#include "win/prefix/InUseLocks.h"
#include "win/prefix/ShareModes.h"

namespace win::prefix {

class FileSearch;

struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  int Fd = -1;
  DWORD DesiredAccess = 0;
  FileAccess Access;
  FileIdentity Identity;
  InUseLocks::Level Lock = InUseLocks::Level::None;
};

class FileHandles {
 public:
  FileHandles();
  FileHandles(const FileHandles&) = delete;
  FileHandles& operator=(const FileHandles&) = delete;
  ~FileHandles();

  HANDLE AddFile(std::unique_ptr<OpenFile> file);
  OpenFile* File(HANDLE handle) const;
  std::unique_ptr<OpenFile> RemoveFile(HANDLE handle);

  HANDLE AddSearch(std::unique_ptr<FileSearch> search);
  FileSearch* Search(HANDLE handle) const;
  std::unique_ptr<FileSearch> RemoveSearch(HANDLE handle);

  // Do all our open handles of the file allow an open asking for `requested`?
  bool SharingAllows(const FileIdentity& file, const FileAccess& requested) const;

 private:
  HANDLE Allocate();

  HANDLE Next = FirstFileHandle;
  std::map<HANDLE, std::unique_ptr<OpenFile>> Files;
  std::map<HANDLE, std::unique_ptr<FileSearch>> Searches;
};

}  // namespace win::prefix
