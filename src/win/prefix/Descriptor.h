// An owned host file descriptor, closed when it goes.
#pragma once

#include <unistd.h>

namespace win::prefix {

class Descriptor {
 public:
  explicit Descriptor(int fd) : Fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (Fd >= 0) close(Fd);
  }
  int Get() const { return Fd; }
  // Closes now, reporting a failure (a late write error shows up here).
  bool Close() {
    int fd = Fd;
    Fd = -1;
    return close(fd) == 0;
  }

 private:
  int Fd;
};

}  // namespace win::prefix
