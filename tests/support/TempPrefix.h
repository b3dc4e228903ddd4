// A fresh prefix in a temporary directory with a prefix host installed for it
// (win::CurrentHost()), for the duration of one test. The previous host comes
// back when it ends.
#pragma once

#include <memory>
#include <string>

#include "support/TempDirectory.h"
#include "win/Host.h"

namespace cvtest {

struct TempPrefixOptions {
  bool ThirtyTwoBitProcess = true;  // the engine; cvprefix is a 64-bit tool
  std::string CommandLine = "\"C:\\cvsetup.exe\"";
};

class TempPrefix {
 public:
  explicit TempPrefix(TempPrefixOptions options = {});
  TempPrefix(const TempPrefix&) = delete;
  TempPrefix& operator=(const TempPrefix&) = delete;
  ~TempPrefix();

  // Host path of the prefix directory, and of a path relative to it ("drive_c/x").
  const std::string& Directory() const { return Directory_; }
  std::string HostPath(const std::string& relative) const { return Directory_ + "/" + relative; }

  // Flushes and drops the installed host, then installs a new one on the same
  // prefix: what a second run of the engine would see.
  void Reopen();

 private:
  TempDirectory Root;
  std::string Directory_;
  TempPrefixOptions Options;
  std::unique_ptr<win::Host> Previous;
};

}  // namespace cvtest
