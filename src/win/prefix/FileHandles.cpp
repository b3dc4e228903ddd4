/*
 * Keeps open files and searches in two maps that own them, with handle numbers drawn from one
 * counter. Adding hands ownership to the map, looking up lends a pointer, and removing gives
 * ownership back to the caller. The sharing check walks the files only.
 */
#include "win/prefix/FileHandles.h"

#include <unistd.h>

#include "win/prefix/FileSearch.h"
#include "win/prefix/HandleRanges.h"

namespace win::prefix {

OpenFile::~OpenFile() {
  if (Fd >= 0) close(Fd);
}

// Defined here because destroying the search map needs the complete FileSearch type, which the
// header only declares.
FileHandles::FileHandles() = default;
FileHandles::~FileHandles() = default;

HANDLE FileHandles::Allocate() {
  for (;;) {
    HANDLE handle = Next;
    // After the last handle the numbering starts over, so numbers still in use in either map must
    // be skipped.
    Next = Next >= LastFileHandle ? FirstFileHandle : Next + HandleStep;
    if (!Files.count(handle) && !Searches.count(handle)) return handle;
  }
}

HANDLE FileHandles::AddFile(std::unique_ptr<OpenFile> file) {
  HANDLE handle = Allocate();
  Files.emplace(handle, std::move(file));
  return handle;
}

OpenFile* FileHandles::File(HANDLE handle) const {
  auto it = Files.find(handle);
  return it == Files.end() ? nullptr : it->second.get();
}

// The descriptor stays open until the caller drops the result; an unknown handle gives null.
std::unique_ptr<OpenFile> FileHandles::RemoveFile(HANDLE handle) {
  auto it = Files.find(handle);
  if (it == Files.end()) return nullptr;
  std::unique_ptr<OpenFile> file = std::move(it->second);
  Files.erase(it);
  return file;
}

HANDLE FileHandles::AddSearch(std::unique_ptr<FileSearch> search) {
  HANDLE handle = Allocate();
  Searches.emplace(handle, std::move(search));
  return handle;
}

FileSearch* FileHandles::Search(HANDLE handle) const {
  auto it = Searches.find(handle);
  return it == Searches.end() ? nullptr : it->second.get();
}

std::unique_ptr<FileSearch> FileHandles::RemoveSearch(HANDLE handle) {
  auto it = Searches.find(handle);
  if (it == Searches.end()) return nullptr;
  std::unique_ptr<FileSearch> search = std::move(it->second);
  Searches.erase(it);
  return search;
}

bool FileHandles::SharingAllows(const FileIdentity& file, const FileAccess& requested) const {
  for (const auto& [handle, open] : Files)
    if (open->Identity == file && !win::prefix::SharingAllows(open->Access, requested)) return false;
  return true;
}

}  // namespace win::prefix
