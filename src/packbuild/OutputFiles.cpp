// Temporaries are named ".<final name>.<random>.tmp" beside their final file
// and created exclusively, so that two builds into one directory never share
// one. Commit syncs each file before its rename and each directory after.
#include "packbuild/OutputFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "packbuild/PackageWriteError.h"
#include "win/prefix/HostFileSync.h"

namespace packbuild {

namespace fs = std::filesystem;

namespace {

// Writes the files of a build under temporary names and moves them to their final names at the
// end. TOutputFiles owns the TOutputFile objects, each of which wraps one stdio stream and tracks
// its size. Create and CreateScratch make the directories and open the files, the caller writes
// and patches them, and Commit closes, syncs and renames them. The Committed flag decides what the
// cleanup removes: everything the build made, or just the scratch files.
constexpr std::size_t ReadBackPieceSize = 1 << 20;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string ErrnoText() { return std::strerror(errno); }

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string suffix;
  std::uint64_t bits = generator();
  // Takes the low 48 bits, four at a time from the lowest, as 12 hex digits: bits ending in 0xA3
  // give a suffix starting "3a".
  for (int i = 0; i < 12; ++i, bits >>= 4) suffix += digits[bits & 0xF];
  return suffix;
}

}  // namespace

TOutputFile::TOutputFile(std::FILE* file, fs::path path, fs::path target)
    : File(file), Path_(std::move(path)), Target_(std::move(target)) {}

TOutputFile::~TOutputFile() {
  if (File) std::fclose(File);
}

void TOutputFile::Fail(const char* what) const {
  // A scratch file has no final name, so its temporary path is shown. The text comes from errno,
  // so Fail must directly follow the call that failed.
  const fs::path& shown = Target_.empty() ? Path_ : Target_;
  throw EPackageWriteError(std::string("cannot ") + what + " " + Quoted(shown) + ": " + ErrnoText());
}

void TOutputFile::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  if (!File) throw std::logic_error("write to a closed output file");
  if (std::fwrite(data, 1, size, File) != size) Fail("write");
  Size_ += size;
}

void TOutputFile::Seek(std::uint64_t offset) {
  if (std::fseek(File, static_cast<long>(offset), SEEK_SET) != 0) Fail("seek in");
}

// Only bytes already written can be replaced, and Size_ does not change: with 100 bytes written,
// four bytes at offset 96 are accepted and at 97 refused. The last seek returns to the end so that
// the next Write appends.
void TOutputFile::Patch(std::uint64_t offset, std::string_view bytes) {
  if (!File || offset + bytes.size() > Size_) throw std::logic_error("patch outside an output file");
  Seek(offset);
  if (std::fwrite(bytes.data(), 1, bytes.size(), File) != bytes.size()) Fail("write");
  Seek(Size_);
}

void TOutputFile::ReadBackInto(std::string& piece, std::uint64_t offset) {
  if (!File) throw std::logic_error("read from a closed output file");
  // Flushed once before the first piece, so buffered data that cannot be written is reported as a
  // write error and not as a failed read.
  if (offset == 0 && std::fflush(File) != 0) Fail("write");
  Seek(offset);
  // The last piece is cut to what remains: 2,500,000 bytes come as two pieces of 1,048,576 and one
  // of 402,848.
  piece.resize(std::min<std::uint64_t>(ReadBackPieceSize, Size_ - offset));
  if (std::fread(piece.data(), 1, piece.size(), File) != piece.size()) Fail("read back");
}

void TOutputFile::Abandon() noexcept {
  if (File) std::fclose(File);
  File = nullptr;
}

void TOutputFile::Close() {
  if (!File) return;
  std::FILE* file = File;
  // Cleared before fclose because the stream is gone even when closing fails; otherwise the
  // destructor would close it a second time.
  File = nullptr;
  if (std::fclose(file) != 0) Fail("write");
}

TOutputFiles::~TOutputFiles() {
  if (!Committed) RemoveTemporaries();
}

TOutputFile& TOutputFiles::Create(const fs::path& target) {
  for (const auto& file : Files) {
    if (!file->Target().empty() && file->Target() == target)
      throw EPackageWriteError("the build writes " + Quoted(target) + " twice");
  }
  MakeDirectories(target.parent_path());
  return Open(target.parent_path(), target);
}

TOutputFile& TOutputFiles::CreateScratch(const fs::path& directory) {
  MakeDirectories(directory);
  return Open(directory, fs::path());
}

TOutputFile& TOutputFiles::Open(const fs::path& directory, const fs::path& target) {
  const std::string stem = target.empty() ? std::string("cvpack-scratch") : target.filename().string();
  for (int attempt = 0;; ++attempt) {
    fs::path path = directory / ("." + stem + "." + RandomSuffix() + ".tmp");
    // "x": created exclusively, never an existing file.
    if (std::FILE* file = std::fopen(path.c_str(), "w+bx")) {
      // The vector holds pointers, so references returned earlier stay valid when it grows.
      Files.push_back(std::make_unique<TOutputFile>(file, path, target));
      return *Files.back();
    }
    // Only a name collision is worth another random suffix, up to 101 tries in all; other errors
    // end the loop at once.
    if (errno != EEXIST || attempt == 100)
      throw EPackageWriteError("cannot create a file in " + Quoted(directory) + ": " + ErrnoText());
  }
}

void TOutputFiles::MakeDirectories(const fs::path& directory) {
  if (directory.empty()) return;
  std::error_code error;
  if (fs::is_directory(directory, error)) return;
  // Parents are made first: with only "a" present, "a/b/c" records "a/b" and then "a/b/c". The
  // recursion ends at an existing directory or an empty path.
  MakeDirectories(directory.parent_path());
  if (!fs::create_directory(directory, error) && !fs::is_directory(directory))
    throw EPackageWriteError("cannot create the directory " + Quoted(directory) + ": " + error.message());
  CreatedDirectories.push_back(directory);
}

void TOutputFiles::Commit() {
  for (const auto& file : Files) file->Close();
  std::vector<fs::path> directories;
  for (const auto& file : Files) {
    if (file->Target().empty()) continue;
    if (!win::prefix::SyncHostPath(file->Path()))
      throw EPackageWriteError("cannot write " + Quoted(file->Target()) + ": " + ErrnoText());
    if (std::find(directories.begin(), directories.end(), file->Target().parent_path()) == directories.end())
      directories.push_back(file->Target().parent_path());
  }
  // A loop of its own, so that no final name is touched until every file has been closed and
  // synced.
  for (const auto& file : Files) {
    if (file->Target().empty()) continue;
    std::error_code error;
    fs::rename(file->Path(), file->Target(), error);
    if (error) throw EPackageWriteError("cannot replace " + Quoted(file->Target()) + ": " + error.message());
  }
  // Set before the cleanup, which then spares the renamed files and the created directories.
  Committed = true;
  RemoveTemporaries();
  // An empty parent path means the target lies in the current directory, hence ".". The result is
  // not checked, as the files are already in place.
  for (const fs::path& directory : directories) win::prefix::SyncHostPath(directory.empty() ? "." : directory.string());
}

void TOutputFiles::RemoveTemporaries() noexcept {
  std::error_code ignored;
  for (const auto& file : Files) {
    // After a commit only the scratch files are still temporaries.
    if (Committed && !file->Target().empty()) continue;
    file->Abandon();
    fs::remove(file->Path(), ignored);
  }
  if (Committed) return;
  // Innermost first, since remove deletes a directory only when it is empty. One that holds other
  // files stays.
  for (auto directory = CreatedDirectories.rbegin(); directory != CreatedDirectories.rend(); ++directory)
    fs::remove(*directory, ignored);
}

}  // namespace packbuild
