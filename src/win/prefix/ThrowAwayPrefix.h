// A fresh prefix in a temporary directory with a host installed for it, for
// tools that need the Windows layer without touching the user's own prefix
// (cvpack inspect reads packages through win::CreateFile; the gallery's
// controls ask for the code page and open links). A host file is reached
// through a link in the prefix's drive C:, so its host path needs no
// spelling in the ANSI code page.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "win/Host.h"

namespace win::prefix {

class TThrowAwayPrefix {
 public:
  TThrowAwayPrefix();
  TThrowAwayPrefix(const TThrowAwayPrefix&) = delete;
  TThrowAwayPrefix& operator=(const TThrowAwayPrefix&) = delete;
  // Drops the host and removes the prefix with everything in it.
  ~TThrowAwayPrefix();

  // The Windows path under which the host file appears in the prefix.
  std::string LinkHostFile(const std::filesystem::path& hostFile);

 private:
  std::filesystem::path Directory;
  std::unique_ptr<win::Host> Previous;
};

}  // namespace win::prefix
