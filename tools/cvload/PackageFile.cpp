/*
 * Prepares a package file for the engine: its offsets are decoded from the table in the last
 * bytes, and its host path is turned into a Windows path. Both functions report failure as
 * EPackageError with a text fit for the user.
 */
#include "PackageFile.h"

#include <fstream>
#include <optional>

#include "win/prefix/CodePage.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/HostLocale.h"

namespace cvload {

namespace fs = std::filesystem;

package::TPackageOffsets ReadPackageOffsets(const fs::path& package) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(package, error);
  if (error) throw EPackageError("cannot read " + package.string() + ": " + error.message());
  std::ifstream in(package, std::ios::binary);
  std::string trailer(package::OffsetTableSize, '\0');
  // A file shorter than the table is not read at all; the unsigned subtraction below would wrap
  // round for it.
  if (size >= trailer.size()) {
    in.seekg(static_cast<std::streamoff>(size - trailer.size()));
    in.read(trailer.data(), static_cast<std::streamsize>(trailer.size()));
  }
  // Catches a file that did not open as well as a seek or read that fell short, since each leaves
  // the stream in a failed state.
  if (!in) throw EPackageError("cannot read " + package.string());
  std::optional<package::TPackageOffsets> offsets = package::DecodeOffsetTable(trailer, size);
  if (!offsets)
    throw EPackageError(package.string() +
                        " is no single package file: it does not end with an offset table (a package in slices "
                        "starts from its SETUP.0 with cvsetup)");
  return *offsets;
}

std::string PackageWindowsPath(const win::prefix::PrefixLayout& prefix, const fs::path& package) {
  const win::prefix::CodePage ansi(win::prefix::HostUserLocale().AnsiCodePage);
  win::prefix::FileSystem files(prefix, ansi, false);
  // Relative names are completed from the current directory and "a/../b" is shortened to "b" by
  // text alone, without following links.
  const std::string hostPath = fs::absolute(package).lexically_normal().string();
  std::optional<std::string> windowsPath = files.ToWindowsPath(hostPath);
  if (!windowsPath)
    throw EPackageError(hostPath + " lies on no drive of the prefix " + prefix.Directory +
                        " (it has no drive Z: for /)");
  // A character the code page lacks became '?', which no Windows name holds.
  if (windowsPath->find('?') != std::string::npos)
    throw EPackageError("the name " + hostPath + " cannot be written in the prefix's code page " +
                        std::to_string(ansi.Number()) + "; rename the package or link it under a plain name");
  // The path was made in the prefix's ANSI code page, but the command line carries UTF-8.
  return ansi.AnsiToUtf8(*windowsPath);
}

}  // namespace cvload
