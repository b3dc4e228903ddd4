// The exception for a hive that cannot be read or written safely.
#pragma once

#include <stdexcept>

namespace win::prefix {

// The text names the host file and, for a damaged file, the line.
class ERegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace win::prefix
