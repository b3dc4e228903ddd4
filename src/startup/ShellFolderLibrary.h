// The shell-folder library of a run. The engine carries its own small
// stand-in for the redistributable library (what the resource "SHFOLDERDLL"
// holds): a DLL image with a version resource, written to {tmp}\_shfoldr.dll
// and used unless the system's shfolder.dll is at least as new. Either way
// SHGetFolderPathA comes from the module table.
#pragma once

#include <cstdint>
#include <string>

namespace startup {

// Version 1.0.0.0 of the stand-in: any system library with a version wins.
constexpr std::uint32_t ShellFolderLibraryVersionMS = 0x00010000u;
constexpr std::uint32_t ShellFolderLibraryVersionLS = 0x00000000u;

// The bytes of the stand-in, a PE image.
std::string ShellFolderLibraryImage();

// Writes the stand-in into TempDir, chooses the library by version, loads
// shell32.dll and the chosen library and takes SHGetFolderPathA from it.
// Raises the internal error "Failed to get version numbers of
// _shfoldr.dll", "Failed to load DLL \"name\"" or "Failed to get address
// of SHGetFolderPathA function".
void LoadShellFolderLibrary();
// Forgets the function, then frees the shell-folder library and shell32.
void FreeShellFolderLibrary();

}  // namespace startup
