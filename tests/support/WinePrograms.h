// Wine for the interop tests: where its programs are, and one prefix made by
// wineboot per build directory, shared by every test process of a run
// (wineboot takes long and its prefix is large).
#pragma once

#include <optional>
#include <string>

namespace cvtest {

struct WinePrograms {
  std::string Wine;
  std::string Server;
};

// "wine" (or "wine64") and "wineserver" on PATH or where Debian's wine64 package
// puts them; nothing when Wine is not installed.
std::optional<WinePrograms> FindWine();

// What keeps Wine's sessions in a test quiet: no menu entries in the home
// directory, no offers to install Mono or Gecko.
constexpr const char* WineTestDllOverrides = "mscoree,mshtml=;winemenubuilder.exe=d";

// The host path of a prefix as `wineboot -i` makes it. Made by the first test
// process that asks (under a lock) in the build directory, remade when the Wine
// version changes. Never change it: copy it with CopyWinePrefix first.
std::string WineBootedPrefix(const WinePrograms& wine);

// A copy of a prefix that Wine and the tests may change: the registry files and
// everything outside drive_c are copied, drive_c's files are hard links (Wine
// does not rewrite them in place), so a copy is quick and small.
void CopyWinePrefix(const std::string& from, const std::string& to);

}  // namespace cvtest
