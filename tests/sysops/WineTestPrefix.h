// A copy of the wineboot prefix of the build (support/WinePrograms.h) with a
// prefix host installed for it, for the tests that check what Wine makes of
// what the engine did. Wine() is empty when Wine is not installed: the test
// skips then.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "support/WinePrograms.h"
#include "win/Host.h"
#include "win/prefix/PrefixHost.h"

namespace sysopstest {

class WineTestPrefix {
 public:
  WineTestPrefix() : Wine_(cvtest::FindWine()) {
    if (!Wine_) return;
    Directory_ = Root / "prefix";
    cvtest::CopyWinePrefix(cvtest::WineBootedPrefix(*Wine_), Directory_);
    Open();
  }
  WineTestPrefix(const WineTestPrefix&) = delete;
  WineTestPrefix& operator=(const WineTestPrefix&) = delete;
  ~WineTestPrefix() {
    if (Previous) win::InstallHost(std::move(*Previous));
  }

  const std::optional<cvtest::WinePrograms>& Wine() const { return Wine_; }
  const std::string& Directory() const { return Directory_; }
  std::string HostPath(const std::string& relative) const { return Directory_ + "/" + relative; }

  // Saves and drops the host, so that Wine may have the prefix.
  void Close() { win::InstallHost(nullptr); }
  void Open() {
    win::prefix::PrefixHostOptions options;
    options.CreateIfMissing = false;
    win::prefix::PrefixLayout layout{Directory_, win::prefix::HostUserName()};
    std::unique_ptr<win::Host> previous = win::InstallHost(win::prefix::OpenPrefixHost(layout, options));
    if (!Previous) Previous = std::move(previous);
  }

  // Runs a Wine program on the prefix ("wineboot", "-r") and waits for its
  // session to end; the exit code.
  int RunWine(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{Wine_->Wine};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int code = Run(argv);
    Run({Wine_->Server, "-w"});
    return code;
  }

 private:
  int Run(const std::vector<std::string>& argv) const {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("WINEPREFIX", Directory_.c_str(), 1);
      setenv("WINEDEBUG", "-all", 1);
      setenv("WINEDLLOVERRIDES", cvtest::WineTestDllOverrides, 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::optional<cvtest::WinePrograms> Wine_;
  cvtest::TempDirectory Root;
  std::string Directory_;
  std::optional<std::unique_ptr<win::Host>> Previous;
};

}  // namespace sysopstest
