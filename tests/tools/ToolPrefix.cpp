/*
 * Runs cvprefix on a temporary prefix for the tests: construction fills the directory with "init",
 * later commands go through Run, which returns the result as it is, or MustRun, which turns a
 * nonzero exit code into an exception, and Hive reads back the files they leave.
 */
#include "ToolPrefix.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cvtest {

// Root has to be declared before Directory_, which is built from it. A failing "init" throws, so
// no half-made prefix reaches a test.
ToolPrefix::ToolPrefix() : Directory_(Root / "prefix") { MustRun({"init"}); }

ProgramResult ToolPrefix::Run(const std::vector<std::string>& arguments, const std::string& input) const {
  return RunCvprefix(arguments, Directory_, input);
}

void ToolPrefix::MustRun(const std::vector<std::string>& arguments) const {
  ProgramResult result = Run(arguments);
  if (result.ExitCode != 0) {
    std::string command;
    for (const std::string& argument : arguments) command += " " + argument;
    throw std::runtime_error("cvprefix" + command + " failed: " + result.Err);
  }
}

// A file that cannot be opened gives an empty string, not an error.
std::string ToolPrefix::Hive(const std::string& fileName) const {
  std::ifstream file(Directory_ + "/" + fileName, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string candidate; std::getline(lines, candidate);)
    if (candidate == line) return true;
  return false;
}

}  // namespace cvtest
