/*
 * Sets up a prefix in a new temporary directory, installs a host for it and keeps the host that
 * was installed before. The destructor undoes this in reverse, so objects of this type must be
 * destroyed in the opposite order of their creation.
 */
#include "win/prefix/ThrowAwayPrefix.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "win/prefix/PrefixHost.h"

namespace win::prefix {

namespace fs = std::filesystem;

namespace {

// create_directory returns false for a name already taken, and the next random name is tried.
fs::path MakeTemporaryDirectory() {
  std::mt19937_64 generator{std::random_device{}()};
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path directory = base / ("cvpack-" + std::to_string(generator() % 1000000000));
    std::error_code error;
    if (fs::create_directory(directory, error)) {
      fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, error);
      return directory;
    }
  }
  throw std::runtime_error("cannot create a temporary directory in " + base.string());
}

}  // namespace

TThrowAwayPrefix::TThrowAwayPrefix() : Directory(MakeTemporaryDirectory()) {
  try {
    win::prefix::PrefixHostOptions options;
    options.CommandLine = "cvpack.exe";
    Previous = win::InstallHost(
        win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{(Directory / "prefix").string(), "cvpack"}, options));
  } catch (...) {
    // The destructor does not run when the constructor throws, so the directory is removed here.
    std::error_code ignored;
    fs::remove_all(Directory, ignored);
    throw;
  }
}

TThrowAwayPrefix::~TThrowAwayPrefix() {
  win::InstallHost(std::move(Previous));
  std::error_code ignored;
  fs::remove_all(Directory, ignored);
}

std::string TThrowAwayPrefix::LinkHostFile(const fs::path& hostFile) {
  std::error_code error;
  // The target is made absolute because a relative one would be resolved from drive_c. The link's
  // name is fixed, so a second call throws.
  fs::create_symlink(fs::absolute(hostFile), Directory / "prefix" / "drive_c" / "package", error);
  if (error) throw std::runtime_error("cannot link " + hostFile.string() + " into the inspect prefix: " + error.message());
  return "C:\\package";
}

}  // namespace win::prefix
