// What the package writer raises: a definition it cannot write, a source
// file it cannot read, an output file it cannot make. The text names the
// field or the file and is meant for the package author.
#pragma once

#include <stdexcept>

namespace packbuild {

class EPackageWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace packbuild
