// The Windows the engine sees, made of a Wine-compatible prefix and the host
// it lives on: files, registry, INI files, environment and system facts.
#pragma once

#include <memory>
#include <string>

#include "win/Host.h"
#include "win/prefix/PrefixLayout.h"

namespace win::prefix {

struct PrefixHostOptions {
  // The engine is a 32-bit program: in a win64 prefix it sees the 32-bit views.
  bool ThirtyTwoBitProcess = true;
  bool CreateIfMissing = true;
  // What GetCommandLine returns.
  std::string CommandLine;
  // The host path of the program's own file, which GetModuleFileName gives as
  // a Windows path; empty for the running program's file.
  std::string ProgramFile;
  // Whether the user counts as a member of the Administrators group. On a
  // prefix the user owns everything, as Wine reports it.
  bool Administrator = true;
};

// Opens (and, if asked, first creates) the prefix. Throws std::runtime_error
// with a text for the user when the prefix cannot be used. Also installs the
// window transport over local sockets (WindowSockets.h) when the process has
// none yet: the windows of the user's other processes are part of the machine.
std::unique_ptr<Host> OpenPrefixHost(const PrefixLayout& layout, const PrefixHostOptions& options);

}  // namespace win::prefix
