/*
 * Puts the embedded library into TempDir, loads it or the system's own, and leaves two module
 * handles and the function pointer in the run state, where the folder lookup calls through that
 * pointer. TempDir must be set beforehand. A failure part-way raises and keeps what was loaded so
 * far, so the freeing function copes with either handle being 0.
 */
#include "startup/ShellFolderLibrary.h"

#include <optional>
#include <utility>

#include "startup/LibraryFiles.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"
#include "win/FileVersion.h"
#include "win/Modules.h"

namespace startup {

namespace {

constexpr const char* CopyName = "_shfoldr.dll";
constexpr const char* SystemName = "shfolder.dll";

// (MS, LS) of the file's version resource.
std::optional<std::pair<win::DWORD, win::DWORD>> FileVersion(const std::string& fileName) {
  std::string versionInfo;
  win::VS_FIXEDFILEINFO fixed;
  if (!win::GetFileVersionInfo(fileName, versionInfo) || !win::VerQueryValue(versionInfo, "\\", fixed))
    return std::nullopt;
  return std::make_pair(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
}

win::HMODULE LoadOrFail(const std::string& fileName) {
  win::HMODULE module = LoadLibraryQuiet(fileName);
  if (!module) InternalError("Failed to load DLL \"" + fileName + "\"");
  return module;
}

}  // namespace

void LoadShellFolderLibrary() {
  const std::string copy = sysops::AddBackslash(TempDir) + CopyName;
  WriteFileFromMemory(copy, ShellFolderLibraryImage());
  const std::optional<std::pair<win::DWORD, win::DWORD>> copyVersion = FileVersion(copy);
  if (!copyVersion) InternalError(std::string("Failed to get version numbers of ") + CopyName);
  const std::optional<std::pair<win::DWORD, win::DWORD>> systemVersion = FileVersion(SystemName);
  // Pairs compare MS first, then LS, and a tie goes to the system: 0x00050000 against 0x00010000
  // picks the bare name, while a system file without version information picks the copy.
  const std::string chosen = systemVersion && *systemVersion >= *copyVersion ? std::string(SystemName) : copy;

  Shell32Module = LoadOrFail("shell32.dll");
  ShellFolderModule = LoadOrFail(chosen);
  SHGetFolderPathFunc =
      reinterpret_cast<win::SHGetFolderPathAProc>(win::GetProcAddress(ShellFolderModule, "SHGetFolderPathA"));
  if (!SHGetFolderPathFunc) InternalError("Failed to get address of SHGetFolderPathA function");
}

void FreeShellFolderLibrary() {
  // The pointer goes first because the folder lookup tests it before calling; zeroed handles make
  // a second call do nothing.
  SHGetFolderPathFunc = nullptr;
  if (ShellFolderModule) win::FreeLibrary(ShellFolderModule);
  ShellFolderModule = 0;
  if (Shell32Module) win::FreeLibrary(Shell32Module);
  Shell32Module = 0;
}

}  // namespace startup
