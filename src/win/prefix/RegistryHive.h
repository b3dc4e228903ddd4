// One hive file of the prefix (system.reg, user.reg or userdef.reg) and the
// key it is mounted on: reading it, knowing whether another process replaced
// it since, and saving it atomically with the changes recorded since the last
// save.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

#include "win/prefix/RegistryJournal.h"
#include "win/prefix/RegistryKey.h"

namespace win::prefix {

class RegistryHive {
 public:
  // rootLabel as in the file's second line ("REGISTRY\\\\Machine").
  RegistryHive(std::string filePath, std::string rootLabel, RegistryKey& root);
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;

  const std::string& FilePath() const { return FilePath_; }
  RegistryKey& Root() const { return Root_; }

  // Fills the root from the file (a missing file is an empty hive) and
  // returns the file's #arch. Throws ERegistryError.
  std::optional<std::string> Load(const std::optional<std::string>& expectedArch);
  // Whether the file was there when it was last read or written.
  bool FileExists() const { return Identity.Exists; }

  // Records a change already made in the tree. Changes to volatile keys are
  // never saved, but are made again whenever the tree is re-read.
  void Record(RegistryChange change);
  bool HasUnsavedChanges() const { return !Journal.Empty(); }

  // Whether the file is no longer the one last read or written.
  bool ChangedOnDisk() const;
  // Reads the file again and makes this process's changes on it. Throws
  // ERegistryError; the tree is unchanged then.
  void Reload(const std::string& arch);
  // Writes the tree to a temporary file, syncs it and renames it over the
  // hive file. Throws ERegistryError; the hive file is unchanged then.
  void Save(const std::string& arch);

 private:
  struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec ModificationTime{};
    bool operator==(const FileIdentity& other) const;
  };

  static FileIdentity IdentityOf(const struct stat& status);
  static FileIdentity IdentityOf(const std::string& path);
  // Reads the file into root and returns its identity and #arch.
  std::optional<std::string> ReadInto(RegistryKey& root, const std::optional<std::string>& expectedArch,
                                      FileIdentity& identity) const;

  std::string FilePath_;
  std::string RootLabel;
  RegistryKey& Root_;
  RegistryJournal Journal;
  RegistryJournal VolatileJournal;
  FileIdentity Identity;
};

}  // namespace win::prefix
