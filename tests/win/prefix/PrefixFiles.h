// A hand-made prefix for the file system tests: drive_c/, dosdevices/c: ->
// ../drive_c and z: -> /, in a temporary directory, with a FileSystem on it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/TempDirectory.h"
#include "win/prefix/FileSystem.h"

namespace cvtest {

// Builds a small prefix on disk and keeps a FileSystem open on it, so tests can act through
// Windows paths and inspect the outcome through host paths. The constructor makes the directories
// before the drive links inside them and opens the FileSystem last. Helpers taking a relative path
// resolve it against the prefix directory, bypassing the FileSystem.
class PrefixFiles {
 public:
  explicit PrefixFiles(bool redirectSystem32 = false, win::UINT codePage = 1252) : Prefix(Root / "prefix") {
    MakeHostDirectory("");
    MakeHostDirectory("drive_c");
    MakeHostDirectory("dosdevices");
    Link("../drive_c", "dosdevices/c:");
    Link("/", "dosdevices/z:");
    Open(redirectSystem32, codePage);
  }

  // A new FileSystem on the same prefix: what another run of the engine sees.
  void Open(bool redirectSystem32, win::UINT codePage = 1252) {
    // Destroys the old FileSystem before the new one is built, so two are not open on the prefix
    // at once. References taken from the old one end here.
    Files.reset();
    Files = std::make_unique<win::prefix::FileSystem>(win::prefix::PrefixLayout{Prefix, "tester"},
                                                      win::prefix::CodePage(codePage), redirectSystem32);
  }

  win::prefix::FileSystem& operator*() { return *Files; }
  win::prefix::FileSystem* operator->() { return Files.get(); }

  std::string Host(const std::string& relative) const { return Prefix + "/" + relative; }
  const std::string& Directory() const { return Prefix; }

  void MakeHostDirectory(const std::string& relative) const {
    // Makes one level only, so parents must come first; an existing name is accepted.
    if (mkdir(Host(relative).c_str(), 0755) != 0 && errno != EEXIST)
      throw std::runtime_error("mkdir " + Host(relative));
  }
  void MakeHostFile(const std::string& relative, const std::string& content = "") const {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  void Link(const std::string& target, const std::string& relative) const {
    if (symlink(target.c_str(), Host(relative).c_str()) != 0) throw std::runtime_error("symlink " + relative);
  }
  bool HostExists(const std::string& relative) const {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing.
    return lstat(Host(relative).c_str(), &st) == 0;
  }
  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  mode_t HostMode(const std::string& relative) const {
    struct stat st;
    // Follows links, and gives 0 when the file can't be examined.
    if (stat(Host(relative).c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
  }

 private:
  // Must stay the first member: Prefix is initialised from it, and it has to outlive Files.
  TempDirectory Root;
  std::string Prefix;
  std::unique_ptr<win::prefix::FileSystem> Files;
};

}  // namespace cvtest
