// A fresh host directory for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace cvtest {

class TempDirectory {
 public:
  TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  const std::string& Path() const { return Path_; }
  std::string operator/(const std::string& relative) const { return Path_ + "/" + relative; }

 private:
  std::string Path_;
};

}  // namespace cvtest
