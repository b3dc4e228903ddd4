// The command line of cvload: its own options, the package, and the
// switches that go on to the engine as they are.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cvload {

struct TLoaderArguments {
  bool Help = false;
  bool Verbose = false;
  // The engine to start; empty: cvsetup beside cvload, else on PATH.
  std::string Cvsetup;
  std::string Package;
  std::vector<std::string> Switches;
};

// A command line cvload cannot run; the text says what is wrong.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options come before the package; everything after it is the engine's, so
// that "./setup.bin --help" reaches the engine and not cvload.
TLoaderArguments ParseLoaderArguments(const std::vector<std::string>& arguments);

}  // namespace cvload
