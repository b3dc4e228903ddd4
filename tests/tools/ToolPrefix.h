// A fresh prefix made by "cvprefix init" in a temporary directory, and the
// cvprefix commands run on it.
#pragma once

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {

class ToolPrefix {
 public:
  ToolPrefix();

  const std::string& Directory() const { return Directory_; }
  ProgramResult Run(const std::vector<std::string>& arguments, const std::string& input = "") const;
  // Runs a command that must succeed (throws std::runtime_error otherwise).
  void MustRun(const std::vector<std::string>& arguments) const;
  // The text of a registry file: "user.reg", "system.reg".
  std::string Hive(const std::string& fileName) const;

 private:
  TempDirectory Root;
  std::string Directory_;
};

// Whether text holds line as a whole line.
bool HasLine(const std::string& text, const std::string& line);

}  // namespace cvtest
