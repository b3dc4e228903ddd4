// The files one build writes, made under temporary names in their final
// directories and renamed into place only once every one of them is
// complete and on disk. Until then nothing of the build is visible under a
// final name; a build that fails or is abandoned leaves neither its
// temporaries nor the directories it created behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace packbuild {

// One open output file, written in order; Patch overwrites bytes already
// written. Failures raise EPackageWriteError naming the final file.
class TOutputFile {
 public:
  TOutputFile(std::FILE* file, std::filesystem::path path, std::filesystem::path target);
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  ~TOutputFile();

  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  void Patch(std::uint64_t offset, std::string_view bytes);
  std::uint64_t Size() const { return Size_; }
  // Reads the whole file back from the start, piece by piece.
  template <class Consumer>
  void ReadBack(Consumer&& consume);
  // Flushes and closes; nothing may be written afterwards.
  void Close();
  // Closes without asking whether the last writes arrived: the file is
  // about to be removed.
  void Abandon() noexcept;

  const std::filesystem::path& Path() const { return Path_; }
  const std::filesystem::path& Target() const { return Target_; }

 private:
  void Seek(std::uint64_t offset);
  void ReadBackInto(std::string& piece, std::uint64_t offset);
  [[noreturn]] void Fail(const char* what) const;

  std::FILE* File;
  std::filesystem::path Path_;    // the temporary
  std::filesystem::path Target_;  // its final name; empty for a scratch file
  std::uint64_t Size_ = 0;
};

template <class Consumer>
void TOutputFile::ReadBack(Consumer&& consume) {
  std::string piece;
  for (std::uint64_t offset = 0; offset < Size_; offset += piece.size()) {
    ReadBackInto(piece, offset);
    consume(piece.data(), piece.size());
  }
}

class TOutputFiles {
 public:
  TOutputFiles() = default;
  TOutputFiles(const TOutputFiles&) = delete;
  TOutputFiles& operator=(const TOutputFiles&) = delete;
  // Without Commit: removes every temporary and every directory it made.
  ~TOutputFiles();

  // A new temporary that Commit renames to target; target's directory is
  // created when missing. Raises EPackageWriteError when a file of the build
  // has that target already.
  TOutputFile& Create(const std::filesystem::path& target);
  // A temporary in directory that is removed in any case.
  TOutputFile& CreateScratch(const std::filesystem::path& directory);

  // Closes, flushes to disk and renames every file in the order created.
  void Commit();

 private:
  TOutputFile& Open(const std::filesystem::path& directory, const std::filesystem::path& target);
  void MakeDirectories(const std::filesystem::path& directory);
  void RemoveTemporaries() noexcept;

  std::vector<std::unique_ptr<TOutputFile>> Files;
  std::vector<std::filesystem::path> CreatedDirectories;  // outermost first
  bool Committed = false;
};

}  // namespace packbuild
