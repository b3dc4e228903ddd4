/*
 * Locates an installed Wine and keeps one booted prefix as a template, since tests can copy it
 * instead of booting their own. WineBootedPrefix holds a file lock while it checks or rebuilds the
 * template, and reuses it only for the same Wine version. CopyWinePrefix then makes a prefix from
 * it, sharing the files of drive_c through hard links.
 */
#include "support/WinePrograms.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace cvtest {

namespace {

// Searches PATH in order and /usr/lib/wine last; empty parts of PATH are skipped.
std::optional<std::string> FindProgram(const std::string& name) {
  std::vector<std::string> directories;
  if (const char* path = std::getenv("PATH")) {
    std::istringstream parts(path);
    for (std::string directory; std::getline(parts, directory, ':');)
      if (!directory.empty()) directories.push_back(directory);
  }
  directories.push_back("/usr/lib/wine");
  for (const std::string& directory : directories) {
    std::string candidate = directory + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns what the command writes to standard output. Its exit status is dropped, so callers judge
// success by other signs; a pipe that cannot be opened gives an empty string.
std::string Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

// Only the menu builder is kept out of wineboot: without Gecko and Mono it
// leaves registrations out (no ".txt" class, for one).
std::string WinebootEnvironment(const std::string& prefix) {
  return "WINEPREFIX=" + Quoted(prefix) +
         " WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d DISPLAY= WAYLAND_DISPLAY= ";
}

std::string TemplateRoot() {
  const char* build = std::getenv("CV_BUILD_DIR");
  if (build && *build) return std::string(build) + "/wine-prefix";
  // The user ID keeps users who share the temporary directory apart.
  return std::filesystem::temp_directory_path().string() + "/cvtest-wine-prefix-" + std::to_string(getuid());
}

// Waits until no other process holds the lock. O_CLOEXEC matters: a started Wine process that
// inherited the descriptor would keep the lock after it is closed here.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::string& path) : Fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (Fd < 0 || flock(Fd, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path);
  }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  ~ExclusiveLock() { close(Fd); }

 private:
  int Fd;
};

}  // namespace

std::optional<WinePrograms> FindWine() {
  std::optional<std::string> wine = FindProgram("wine");
  if (!wine) wine = FindProgram("wine64");
  std::optional<std::string> server = FindProgram("wineserver");
  if (!wine || !server) return std::nullopt;
  return WinePrograms{*wine, *server};
}

std::string WineBootedPrefix(const WinePrograms& wine) {
  const std::string root = TemplateRoot();
  const std::string prefix = root + "/prefix";
  const std::string marker = root + "/made-by";
  // The lock file lies beside root, not in it, because root is removed during a rebuild.
  ExclusiveLock lock(root + ".lock");
  const std::string version = Run(Quoted(wine.Wine) + " --version 2>/dev/null");
  std::ifstream madeBy(marker);
  std::string recorded((std::istreambuf_iterator<char>(madeBy)), std::istreambuf_iterator<char>());
  if (recorded == version && std::filesystem::exists(prefix + "/system.reg")) return prefix;

  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::string output = Run(WinebootEnvironment(prefix) + Quoted(wine.Wine) + " wineboot -i 2>&1");
  // -w waits for the wineserver to end, by which time the registry files have been written.
  Run(WinebootEnvironment(prefix) + Quoted(wine.Server) + " -w 2>&1");
  if (!std::filesystem::exists(prefix + "/system.reg")) throw std::runtime_error("wineboot made no prefix: " + output);
  // Written last, so a build that broke off leaves no marker and is made anew next time.
  std::ofstream(marker) << version;
  return prefix;
}

void CopyWinePrefix(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::path target = fs::path(to) / entry.path().filename();
    // Hard links make the large tree cheap to copy but need both prefixes on one file system. The
    // other entries, the registry files among them, become real copies, so changes to them stay
    // out of the template.
    if (entry.path().filename() == "drive_c")
      fs::copy(entry.path(), target,
               fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::create_hard_links);
    else
      fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

}  // namespace cvtest
