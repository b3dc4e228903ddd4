// InstallAllFiles: the file entries in setup-data order, external sources
// expanded into their matches, and the uninstaller program.
//
// The uninstaller program: a package names it with an entry of the
// uninstaller type. A package without one still gets {uninstallexe} when it
// asks for an uninstaller: the engine's own program file, with the
// uninstaller's messages appended as for a packaged uninstaller. That file
// is what the uninstall key's UninstallString names, so the entry in the
// list of installed programs never points at nothing, and the data file,
// messages and trailer a separate uninstaller reads are all in place; until
// that program exists (cvuninst), the copy only holds the place.
#include "install/Files.h"

#include "install/EntryErrorBox.h"
#include "install/WizardChoices.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"
#include "win/Modules.h"

namespace install {

namespace {

using package::TMessageId;

class TFileSearch {
 public:
  TFileSearch(const std::string& pattern, win::WIN32_FIND_DATA& found) : Handle(win::FindFirstFile(pattern, found)) {}
  TFileSearch(const TFileSearch&) = delete;
  TFileSearch& operator=(const TFileSearch&) = delete;
  ~TFileSearch() {
    if (Found()) win::FindClose(Handle);
  }
  bool Found() const { return Handle != win::INVALID_HANDLE_VALUE; }
  bool Next(win::WIN32_FIND_DATA& found) { return win::FindNextFile(Handle, found); }

 private:
  win::HANDLE Handle;
};

// An external source: every file the pattern matches, each to its own target.
void InstallExternalFile(TInstallRun& run, const package::TFileEntry& entry, TLocationCache& locationCache) {
  const std::string source = startup::ExpandConstant(entry.SourcePath);
  for (;;) {
    bool found = false;
    win::WIN32_FIND_DATA match;
    TFileSearch search(source, match);
    for (bool more = search.Found(); more; more = search.Next(match)) {
      if (match.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
      found = true;
      std::string dest = startup::ExpandConstant(entry.DestName);
      // NOTE: the directory of the target may be given with or without its
      // final backslash.
      if (!entry.Options.Contains(package::foDestIsFullName)) dest = sysops::AddBackslash(dest) + match.cFileName;
      const std::uint64_t size = static_cast<std::uint64_t>(match.nFileSizeHigh) << 32 | match.nFileSizeLow;
      InstallOneFile(run, entry, sysops::ExtractFilePath(source) + match.cFileName, dest, size, locationCache);
    }
    if (found || entry.Options.Contains(package::foSkipMissingSource)) return;
    const std::string text = package::MessageTable[TMessageId::OperationOpenSource] + "\r\n" +
                             sysops::AddPeriod(package::FmtMsg1(TMessageId::SourceFileMissing, source));
    if (!AbortRetryIgnoreBox(text, TMessageId::FileAbortRetryIgnore)) return;
  }
}

std::string EngineProgramFile() {
  char path[2048];
  const win::DWORD length = win::GetModuleFileName(0, path, sizeof path);
  return length < sizeof path ? std::string(path, length) : std::string();
}

bool PackageHasUninstaller() {
  for (const package::TFileEntry& entry : package::FileEntries)
    if (entry.FileType == package::ftUninstallerExe) return true;
  return false;
}

}  // namespace

void InstallAllFiles(TInstallRun& run) {
  TLocationCache locationCache(package::FileLocationEntries.size());
  for (const package::TFileEntry& entry : package::FileEntries) {
    if (!ShouldProcessEntry(entry)) continue;
    if (entry.LocationIndex != -1)
      InstallOneFile(run, entry, "", "", 0, locationCache);
    else
      InstallExternalFile(run, entry, locationCache);
  }

  if (!package::SetupHeader.Options.Contains(package::shMakeUninstaller) || startup::UninstallExeFilename.empty() ||
      PackageHasUninstaller())
    return;
  // Its size is in no progress total, so it adds nothing to the bar.
  package::TFileEntry uninstaller;
  uninstaller.FileType = package::ftUninstallerExe;
  InstallOneFile(run, uninstaller, EngineProgramFile(), "", 0, locationCache);
}

}  // namespace install
