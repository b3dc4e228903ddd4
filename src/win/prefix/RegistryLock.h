// The lock that makes a registry save of one process atomic with respect to
// every other process using the same prefix: a lock file in the prefix,
// locked with an open-file-description lock, so that two Registry objects of
// one process exclude each other too.
#pragma once

#include <string>

namespace win::prefix {

class RegistryLock {
 public:
  enum class Mode { Shared, Exclusive };

  // Waits for the lock. Held() tells whether it was taken; Error() why not.
  // A shared lock is not taken while the lock file does not exist: a reader
  // does not create it.
  RegistryLock(const std::string& prefixDirectory, Mode mode);
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  ~RegistryLock();

  bool Held() const { return Descriptor >= 0; }
  const std::string& Error() const { return Error_; }

  static constexpr const char* FileName = ".cv-registry.lock";

 private:
  int Descriptor = -1;
  std::string Error_;
};

}  // namespace win::prefix
