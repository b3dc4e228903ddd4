/*
 * Moves a hive between its file and the tree in memory. Load and Reload parse the file into a
 * separate key and swap its content into the root only when parsing succeeded. Changes made since
 * then wait in two journals, which Reload replays on the newer file. Save overwrites the file
 * without comparing it first, so the caller has to check ChangedOnDisk and Reload before it to
 * keep another process's changes.
 */
#include "win/prefix/RegistryHive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win/prefix/Descriptor.h"
#include "win/prefix/HostFileReplace.h"
#include "win/prefix/RegistryError.h"
#include "win/prefix/RegistryReader.h"
#include "win/prefix/RegistryWriter.h"

namespace win::prefix {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool RegistryHive::FileIdentity::operator==(const FileIdentity& other) const {
  if (Exists != other.Exists) return false;
  // Two missing files are equal whatever the other fields hold.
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
  // One load time is taken for the whole read, so keys without a time of their own get the same
  // one.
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
  // The status is taken from the open descriptor before reading, so a file replaced or modified
  // afterwards no longer matches this identity.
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
  // The order matters. If a saved key A and a volatile key A\B were both created here, replaying B
  // first would create A as volatile, and the later change would find A present and leave it so.
  Journal.ReplayOn(fresh);
  VolatileJournal.ReplayOn(fresh);
  Root_.ReplaceContent(fresh);
  Identity = identity;
}

void RegistryHive::Save(const std::string& arch) {
  struct stat written {};
  if (int error = ReplaceHostFile(FilePath_, WriteRegistryFile(Root_, RootLabel, arch), &written)) {
    // SystemError takes its text from errno.
    errno = error;
    throw ERegistryError(SystemError("Cannot save", FilePath_));
  }
  Identity = IdentityOf(written);
  // VolatileJournal is kept, since the file does not hold those changes and the next Reload needs
  // them.
  Journal.Clear();
}

}  // namespace win::prefix
