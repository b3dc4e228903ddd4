// Path resolution through the prefix file system: 10,000 files in a few
// hundred directories, each found and stat'ed with GetFileAttributes, once
// with a cold name cache and once warm, spelled as on the host and spelled
// in another case (which needs the case-insensitive lookup).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win/Types.h"
#include "win/prefix/FileSystem.h"

namespace {

// Builds a prefix by hand, with its drive links and a tree of one-byte files, and keeps the
// Windows path of each file in two spellings. For each spelling a new FileSystem resolves the
// whole list twice through Pass, so the first pass fills the name cache that the second one uses.
// Failed lookups from all passes add up in one counter, which decides the exit code.
constexpr int TopDirectories = 20;
constexpr int SubDirectories = 15;
constexpr int FilesPerDirectory = 34;  // 20 * 15 * 34 = 10,200 files in 300 directories

// Changes ASCII letters only, which is enough for the names made here: C:\Program Files\App 3
// becomes C:\PROGRAM FILES\APP 3.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Returns the milliseconds for the whole list and adds to failures without resetting it.
double Pass(win::prefix::FileSystem& files, const std::vector<std::string>& paths, int& failures) {
  auto start = std::chrono::steady_clock::now();
  for (const std::string& path : paths)
    if (files.GetFileAttributes(path) == win::INVALID_FILE_ATTRIBUTES) ++failures;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvbench-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  std::filesystem::path prefix = name.data();
  std::filesystem::create_directories(prefix / "drive_c" / "Program Files");
  std::filesystem::create_directories(prefix / "dosdevices");
  // The link is relative to dosdevices, so ../drive_c leads to the prefix's own drive_c.
  std::filesystem::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
  std::filesystem::create_symlink("/", prefix / "dosdevices" / "z:");

  std::vector<std::string> exact;
  for (int top = 0; top < TopDirectories; ++top) {
    for (int sub = 0; sub < SubDirectories; ++sub) {
      // Slashes serve for creating the directory on the host; the loop below turns them into
      // backslashes for the Windows path.
      std::string relative = "Program Files/App " + std::to_string(top) + "/Module" + std::to_string(sub);
      std::filesystem::create_directories(prefix / "drive_c" / relative);
      for (int file = 0; file < FilesPerDirectory; ++file) {
        std::string fileName = "Resource" + std::to_string(file) + ".dat";
        std::ofstream(prefix / "drive_c" / relative / fileName) << "x";
        std::string windowsPath = "C:\\" + relative + "\\" + fileName;
        for (char& c : windowsPath)
          if (c == '/') c = '\\';
        exact.push_back(windowsPath);
      }
    }
  }
  std::vector<std::string> otherCase;
  for (const std::string& path : exact) otherCase.push_back(Upper(path));

  int failures = 0;
  std::printf("%zu files in %d directories\n", exact.size(), TopDirectories * SubDirectories);
  // The pairs hold pointers, so neither list of paths is copied.
  for (const auto& [label, paths] : {std::pair{"host case ", &exact}, std::pair{"upper case", &otherCase}}) {
    // A new object for each spelling starts with an empty name cache. The kernel's caches are not
    // dropped, so cold refers to the FileSystem object alone.
    win::prefix::FileSystem files(win::prefix::PrefixLayout{prefix.string(), "bench"}, win::prefix::CodePage(1252),
                                  true);
    double cold = Pass(files, *paths, failures);
    double warm = Pass(files, *paths, failures);
    // Milliseconds times 1000 over the number of paths gives microseconds: 51 ms for 10,200 paths
    // is 5.00 us each.
    std::printf("%s  cold %8.1f ms (%5.2f us/path)   warm %8.1f ms (%5.2f us/path)\n", label, cold,
                1000 * cold / static_cast<double>(paths->size()), warm, 1000 * warm / static_cast<double>(paths->size()));
  }
  // With an error_code a failed clean-up does not throw, so the result still depends on the
  // lookups alone.
  std::error_code ignored;
  std::filesystem::remove_all(prefix, ignored);
  // A path is counted once per pass, so one missing file can add up to four.
  if (failures) {
    std::printf("%d paths were not found\n", failures);
    return 1;
  }
  return 0;
}
