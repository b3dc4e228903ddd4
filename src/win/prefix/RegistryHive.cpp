#include "win/prefix/RegistryHive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "win/prefix/Descriptor.h"
#include "win/prefix/RegistryError.h"
#include "win/prefix/RegistryReader.h"
#include "win/prefix/RegistryWriter.h"

namespace win::prefix {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside path, created exclusively so that no other file is ever
// reused; its mode follows the umask like any new file.
std::string CreateTemporaryFile(const std::string& path, int& fd) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path + ".";
    for (int i = 0; i < 8; ++i) name += Letters[generator() % (sizeof Letters - 1)];
    name += ".tmp";
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return name;
    if (errno != EEXIST) throw ERegistryError(SystemError("Cannot create a temporary file for", path));
  }
  throw ERegistryError("Cannot create a temporary file for " + path + ": every name tried exists");
}

}  // namespace

bool RegistryHive::FileIdentity::operator==(const FileIdentity& other) const {
  if (Exists != other.Exists) return false;
  return !Exists || (Device == other.Device && Inode == other.Inode && Size == other.Size &&
                     ModificationTime.tv_sec == other.ModificationTime.tv_sec &&
                     ModificationTime.tv_nsec == other.ModificationTime.tv_nsec);
}

RegistryHive::RegistryHive(std::string filePath, std::string rootLabel, RegistryKey& root)
    : FilePath_(std::move(filePath)), RootLabel(std::move(rootLabel)), Root_(root) {}

RegistryHive::FileIdentity RegistryHive::IdentityOf(const struct stat& status) {
  return FileIdentity{true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

RegistryHive::FileIdentity RegistryHive::IdentityOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

std::optional<std::string> RegistryHive::ReadInto(RegistryKey& root, const std::optional<std::string>& expectedArch,
                                                  FileIdentity& identity) const {
  RegistryFileOptions options{FilePath_, CurrentRegistryTime(), expectedArch};
  identity = FileIdentity{};
  Descriptor file(open(FilePath_.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) {
      root.Time = options.LoadTime;
      return std::nullopt;
    }
    throw ERegistryError(SystemError("Cannot open", FilePath_));
  }
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) throw ERegistryError(SystemError("Cannot read", FilePath_));
  if (!S_ISREG(status.st_mode)) throw ERegistryError("Cannot read " + FilePath_ + ": not a regular file");
  std::string text;
  char buffer[65536];
  while (true) {
    ssize_t count = read(file.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw ERegistryError(SystemError("Cannot read", FilePath_));
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  std::optional<std::string> arch = ReadRegistryFile(text, root, options);
  identity = IdentityOf(status);
  return arch;
}

std::optional<std::string> RegistryHive::Load(const std::optional<std::string>& expectedArch) {
  RegistryKey fresh(Root_.Name());
  FileIdentity identity;
  std::optional<std::string> arch = ReadInto(fresh, expectedArch, identity);
  Root_.ReplaceContent(fresh);
  Identity = identity;
  Journal.Clear();
  VolatileJournal.Clear();
  return arch;
}

void RegistryHive::Record(RegistryChange change) {
  (change.IsVolatile ? VolatileJournal : Journal).Record(std::move(change));
}

bool RegistryHive::ChangedOnDisk() const { return !(IdentityOf(FilePath_) == Identity); }

void RegistryHive::Reload(const std::string& arch) {
  RegistryKey fresh(Root_.Name());
  FileIdentity identity;
  ReadInto(fresh, arch, identity);
  Journal.ReplayOn(fresh);
  VolatileJournal.ReplayOn(fresh);
  Root_.ReplaceContent(fresh);
  Identity = identity;
}

void RegistryHive::Save(const std::string& arch) {
  std::string text = WriteRegistryFile(Root_, RootLabel, arch);
  int fd = -1;
  std::string temporary = CreateTemporaryFile(FilePath_, fd);
  Descriptor file(fd);
  try {
    // Keep the permissions the hive file had.
    struct stat original {};
    if (stat(FilePath_.c_str(), &original) == 0 && fchmod(file.Get(), original.st_mode & 07777) != 0)
      throw ERegistryError(SystemError("Cannot set the permissions of", temporary));
    std::size_t written = 0;
    while (written < text.size()) {
      ssize_t count = write(file.Get(), text.data() + written, text.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw ERegistryError(SystemError("Cannot write", temporary));
      written += static_cast<std::size_t>(count);
    }
    if (fsync(file.Get()) != 0) throw ERegistryError(SystemError("Cannot write", temporary));
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) throw ERegistryError(SystemError("Cannot write", temporary));
    if (!file.Close()) throw ERegistryError(SystemError("Cannot write", temporary));
    if (rename(temporary.c_str(), FilePath_.c_str()) != 0)
      throw ERegistryError(SystemError("Cannot replace", FilePath_));
    Identity = IdentityOf(status);
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
  Journal.Clear();
  // The rename is durable only once the directory is.
  Descriptor directory(open(DirectoryOf(FilePath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) fsync(directory.Get());
}

}  // namespace win::prefix
