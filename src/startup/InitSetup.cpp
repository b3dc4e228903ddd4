// The start-up sequence. The order matters: each step may end the run, and
// each needs what the ones before it read.
#include "startup/InitSetup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "package/CompressedBlock.h"
#include "package/Crc32.h"
#include "package/FileExtractor.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/PackageLayout.h"
#include "package/RecordReader.h"
#include "package/RecordSource.h"
#include "package/SetupData.h"
#include "package/ZlibErrors.h"
#include "startup/BzipLibrary.h"
#include "startup/CommaText.h"
#include "startup/Constants.h"
#include "startup/DirectoryConstants.h"
#include "startup/EntryConditions.h"
#include "startup/LoaderNotifications.h"
#include "startup/RunState.h"
#include "startup/RunningApplication.h"
#include "startup/SettingsFile.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolderLibrary.h"
#include "startup/StartupHooks.h"
#include "startup/Switches.h"
#include "startup/VersionText.h"
#include "sysops/FileHelpers.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/Rights.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace startup {

namespace {

using package::TMessageId;

// The data file, open for reading while the setup data is read.
class TDataFile {
 public:
  // If the open fails the constructor throws and the destructor does not run, so CloseHandle is
  // not called on the invalid handle.
  explicit TDataFile(const std::string& fileName)
      : Handle(win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING)) {
    if (Handle == win::INVALID_HANDLE_VALUE) sysops::RaiseFunctionFailedError("CreateFile");
  }
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;
  ~TDataFile() { win::CloseHandle(Handle); }

  win::HANDLE Handle;
};

// The operation errors of sysops/ in the active language from here on.
void UseActiveLanguageForOperationMessages() {
  // The cast passes the number on unchanged, so the values of TOperationMessage must match those
  // of TMessageId.
  sysops::SetOperationMessageFormatter([](sysops::TOperationMessage id, const std::vector<std::string>& args) {
    return package::FmtMsg(static_cast<TMessageId>(id), args);
  });
}

void CheckIdentification(win::HANDLE file) {
  // SetFilePointer returns the low 32 bits of the new position, which may equal the failure value
  // on success; GetLastError tells the two apart.
  if (win::SetFilePointer(file, static_cast<win::LONG>(SetupDataOffset), nullptr, win::FILE_BEGIN) ==
          win::INVALID_SET_FILE_POINTER &&
      win::GetLastError() != win::ERROR_SUCCESS)
    sysops::RaiseFunctionFailedError("SetFilePointer");
  std::array<char, package::SetupDataIDSize> id{};
  win::DWORD read = 0;
  if (!win::ReadFile(file, id.data(), static_cast<win::DWORD>(id.size()), &read))
    sysops::RaiseFunctionFailedError("ReadFile");
  // At the end of a file ReadFile succeeds with fewer bytes than asked for, so the count is
  // checked as well as the bytes.
  if (read != id.size() || id != package::SetupDataID()) AbortStartup(TMessageId::SetupFilesCorruptedOrIncompatible);
}

void CheckSystem() {
  win::OSVERSIONINFOEX version;
  if (win::GetVersionEx(version) && version.dwPlatformId == win::VER_PLATFORM_WIN32s)
    AbortStartup(TMessageId::PlatformNotSupported, "Win32s");
  const package::TVersionRequirement& min = package::SetupHeader.MinVersion;
  const package::TVersionRequirement& below = package::SetupHeader.OnlyBelowVersion;
  // The cases after the first have no break: AbortStartup ends the run, so control does not reach
  // the next case.
  switch (InstallOnThisVersion(min, below)) {
    case package::irInstall: break;
    case package::irNotOnThisPlatform:
      AbortStartup(IsNT ? TMessageId::PlatformNotSupported : TMessageId::RequiresNTFamily, "Windows NT");
    case package::irVersionTooLow:
      if (IsNT) AbortStartup(TMessageId::WindowsVersionTooLow, "Windows NT", min.NTVersion, min.NTServicePack);
      AbortStartup(TMessageId::WindowsVersionTooLow, "Windows", min.WinVersion, 0);
    case package::irVersionTooHigh:
      if (IsNT) AbortStartup(TMessageId::WindowsVersionTooHigh, "Windows NT", below.NTVersion, below.NTServicePack);
      AbortStartup(TMessageId::WindowsVersionTooHigh, "Windows", below.WinVersion, 0);
  }
}

void CheckRights() {
  // StartScript can still turn this on when the script has a CheckPassword function, but does not
  // turn it off.
  NeedPassword = package::SetupHeader.Options.Contains(package::shPassword);
  if (package::SetupHeader.RequiredRights == package::rrPowerUser && !IsPowerUserOrAdmin)
    AbortStartup(TMessageId::PowerUserPrivilegesRequired);
  if (package::SetupHeader.RequiredRights == package::rrAdmin && !IsAdmin)
    AbortStartup(TMessageId::AdminPrivilegesRequired);
  RestartNeeded = package::SetupHeader.Options.Contains(package::shRestartAlways);
}

// NOTE: the record reader does not know how many locations block 2 will
// hold; an index that names none is damaged setup data like any other.
void CheckLocationIndexes() {
  // With 5 locations the indexes -1 to 4 pass. -1 marks a file without a location, whose size
  // FileSize takes from ExternalSize. FileSize indexes the list without a test of its own, so it
  // depends on this one.
  const auto count = static_cast<std::int64_t>(package::FileLocationEntries.size());
  for (const package::TFileEntry& entry : package::FileEntries)
    if (entry.LocationIndex < -1 || entry.LocationIndex >= count) package::RaiseDataError("zlib");
}

// Steps 6 to 9: the two blocks, and between them the language and the
// checks that need the header. Damaged data anywhere in them is message
// 138, in the active language once there is one.
void ReadSetupData(win::HANDLE file) {
  try {
    const package::TWindowsVersion running = RunningWindows();
    {
      package::TCompressedBlockReader reader;
      package::InitBlockRead(file, reader);
      package::TBlockRecordSource source(reader);
      package::ReadSetupHeaderLanguagesAndTypes(source, package::SetupData, running);
      // The language is chosen as soon as the header and languages are read, so that the messages
      // of the two checks below are in it. The checks come before the remaining entries, so a
      // system or user that does not qualify ends the run early.
      LanguageDialogWanted = package::ChooseLanguage(CmdLang);
      UseActiveLanguageForOperationMessages();
      CheckSystem();
      CheckRights();
      package::ReadRemainingEntriesAndImages(source, package::SetupData, running);
      package::EndBlockRead(reader);
    }
    package::TCompressedBlockReader reader;
    package::InitBlockRead(file, reader);
    package::TBlockRecordSource source(reader);
    package::ReadSetupBlock2(source, package::SetupData);
    package::EndBlockRead(reader);
    // Runs after both blocks, since it compares the entries of the first with the locations of the
    // second, and inside the try so that a bad index gives the same message as other damage.
    CheckLocationIndexes();
  } catch (const package::EZlibDataError&) {
    AbortStartup(TMessageId::SetupFilesCorrupted);
  }
}

void OfferLanguageDialog() {
  // The dialog is left out when there is no choice to make or a silent switch was given. The
  // switches are tested directly because SetInstallMode has not run yet.
  if (!LanguageDialogWanted || package::LanguageEntries.size() <= 1 || CmdSilent || CmdVerySilent) return;
  const std::function<bool()>& selectLanguage = StartupHooks().SelectLanguage;
  if (selectLanguage && !selectLanguage()) win::Abort();
}

// Long identifiers are cut to 48 characters and told apart by their CRC.
void SetUninstallKeyName() {
  const std::string& appId = package::SetupHeader.AppId;
  // 48 characters, "~" and 8 digits make 57, so a cut name is as long as the longest one kept
  // whole. An identifier of 58 characters thus becomes a name of 57.
  if (appId.size() <= 57) {
    UninstallKeyName = appId;
    return;
  }
  char crc[9];
  std::snprintf(crc, sizeof crc, "%.8x", package::GetCRC32(appId.data(), appId.size()));
  UninstallKeyName = appId.substr(0, 48) + "~" + crc;
}

void SetInstallMode(bool needPassword) {
  package::TSetupHeader& header = package::SetupHeader;
  // When a password is needed the silent switches have no effect; with both given, CmdSilent wins.
  if (!needPassword) {
    if (CmdSilent)
      header.InstallMode = package::imSilent;
    else if (CmdVerySilent)
      header.InstallMode = package::imVerySilent;
  }
  // Tests the resulting mode and not the switches, so a silent mode already in the header also
  // turns the background off.
  if (header.InstallMode != package::imNormal) header.Options.Exclude(package::shShowBackground);
}

void StartScript() {
  const std::string& compiledScript = package::SetupHeader.CompiledScript;
  const auto& createRunner = StartupHooks().CreateScriptRunner;
  if (compiledScript.empty() || !createRunner) {
    SetInstallMode(NeedPassword);
    return;
  }
  ScriptRunner = createRunner(compiledScript);
  // Must come before SetInstallMode: a script with a CheckPassword function makes a password
  // needed and so cancels the silent switches.
  if (!NeedPassword) NeedPassword = ScriptRunner->HasFunction("CheckPassword");
  SetInstallMode(NeedPassword);
  // InitializeSetup runs with the mode settled, and a false answer ends the run.
  if (!ScriptRunner->CallBooleanFunction("InitializeSetup", {}, false, true)) win::Abort();
}

template <class Entry>
void KeepEntriesThatApply(std::vector<Entry>& entries) {
  // Null selections and empty lists leave just Languages and Check to decide, since nothing has
  // been selected yet. Check functions need ScriptRunner, so StartScript must come first.
  std::erase_if(entries, [](const Entry& entry) {
    return !ShouldProcessEntry(nullptr, nullptr, "", "", entry.Languages, entry.Check);
  });
}

// Called after the filtering, so HasComponents and HasTasks are false when the last such entry was
// removed. InitSetup does not filter the icons.
void SetListFlags() {
  HasCustomType = std::any_of(package::TypeEntries.begin(), package::TypeEntries.end(), [](const package::TTypeEntry& t) {
    return t.Options.Contains(package::tyIsCustom);
  });
  HasComponents = !package::ComponentEntries.empty();
  HasTasks = !package::TaskEntries.empty();
  HasIcons = !package::IconEntries.empty();
  HasIconsWithTasks = std::any_of(package::IconEntries.begin(), package::IconEntries.end(),
                                  [](const package::TIconEntry& icon) { return !icon.Tasks.empty(); });
}

// The bytes of every file that matches the pattern, directories left out;
// a pattern that matches nothing, or cannot be searched, counts nothing.
std::uint64_t MatchingFilesSize(const std::string& pattern) {
  std::uint64_t total = 0;
  win::WIN32_FIND_DATA data;
  win::HANDLE search = win::FindFirstFile(pattern, data);
  if (search == win::INVALID_HANDLE_VALUE) return 0;
  do {
    // The size comes in two halves: high 1 and low 5 give 4294967296 + 5 = 4294967301 bytes.
    if (!(data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY))
      total += static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  } while (win::FindNextFile(search, data));
  win::FindClose(search);
  return total;
}

std::uint64_t FileSize(const package::TFileEntry& entry) {
  if (entry.LocationIndex == -1) return entry.ExternalSize;
  return package::FileLocationEntries[static_cast<std::size_t>(entry.LocationIndex)].OriginalSize;
}

std::uint64_t ComponentSize(const package::TComponentEntry& component) {
  std::uint64_t size = component.ExtraSpace;
  // A file with a task or a Check is left out, as its use is not known yet. One that names two
  // components adds its size to both.
  for (const package::TFileEntry& entry : package::FileEntries)
    if (entry.Tasks.empty() && entry.Check.empty() && ListContains(ParseCommaText(entry.Components), component.Name))
      size += FileSize(entry);
  return size;
}

std::uint64_t TypeSize(const package::TTypeEntry& type) {
  // For a custom type just the components marked coFixed count; for another type, each component
  // that names it.
  const bool custom = type.Options.Contains(package::tyIsCustom);
  std::uint64_t size = 0;
  for (const package::TComponentEntry& component : package::ComponentEntries)
    if (ListContains(ParseCommaText(component.Types), type.Name) &&
        (!custom || component.Options.Contains(package::coFixed)))
      size += component.Size;
  return size;
}

// The error mode is restored on every way out.
class TErrorModeScope {
 public:
  explicit TErrorModeScope(win::UINT mode) : Previous(win::SetErrorMode(mode)) {}
  TErrorModeScope(const TErrorModeScope&) = delete;
  TErrorModeScope& operator=(const TErrorModeScope&) = delete;
  ~TErrorModeScope() { win::SetErrorMode(Previous); }

 private:
  win::UINT Previous;
};

void ComputeSizes() {
  // A drive without a disk then makes the search fail quietly instead of opening a system message
  // box.
  TErrorModeScope errorMode(win::SEM_FAILCRITICALERRORS);
  // Ends as the least space needed: with 100 of extra space, 50 in files without conditions, and
  // types of 300 and 200, it is 100 + 50 + 200 = 350.
  BaseSpaceNeeded = package::SetupHeader.ExtraSpace;
  for (package::TFileEntry& entry : package::FileEntries) {
    // Comes first in the loop, as FileSize below and ComponentSize later read ExternalSize.
    if (entry.LocationIndex == -1) entry.ExternalSize = MatchingFilesSize(ExpandConstant(entry.SourcePath));
    if (entry.Components.empty() && entry.Tasks.empty() && entry.Check.empty()) BaseSpaceNeeded += FileSize(entry);
  }
  for (package::TComponentEntry& component : package::ComponentEntries) component.Size = ComponentSize(component);
  // Empty until a type has been seen, so a package without types adds nothing, and a type of size
  // 0 still counts as the smallest.
  std::optional<std::uint64_t> smallest;
  for (package::TTypeEntry& type : package::TypeEntries) {
    type.Size = TypeSize(type);
    if (!smallest || type.Size < *smallest) smallest = type.Size;
  }
  if (smallest) BaseSpaceNeeded += *smallest;
}

}  // namespace

// Prepares the run: command line and rights, then the setup data, then the directory constants,
// the script and the entry lists. The steps take few arguments and hand their results on through
// the shared variables of startup and package, so moving one changes what the later ones find.
void InitSetup() {
  ReadWindowsVersion();
  ParseCommandLine();
  if (LoaderMode) ConnectLoaderNotifications();
  IsAdmin = sysops::IsAdminLoggedOn();
  IsPowerUserOrAdmin = IsAdmin || sysops::IsPowerUserLoggedOn();
  if (!CmdLoadInf.empty()) LoadSettingsFile(CmdLoadInf);
  package::StoreBuiltInMessages();

  const std::string dataFile = LoaderMode ? SourceExeFilename : sysops::AddBackslash(SourceDir) + "SETUP.0";
  if (!LoaderMode && !sysops::FileExists(dataFile)) AbortStartup(TMessageId::SetupFileMissing, "SETUP.0");
  {
    TDataFile file(dataFile);
    CheckIdentification(file.Handle);
    ReadSetupData(file.Handle);
  }
  package::SetExtractionSource({SourceExeFilename, SourceDir, FileDataOffset, package::SetupHeader.SliceBaseName,
                                package::SetupHeader.DiskSliceCount,
                                package::SetupHeader.Options.Contains(package::shBzip2Data)});

  OfferLanguageDialog();
  WaitWhileApplicationRuns();
  // The callback runs with the header already read, so it can tell whether the bzip library is
  // needed, and with the temporary directory in place.
  InitDirectoryConstants([] {
    LoadShellFolderLibrary();
    if (package::SetupHeader.Options.Contains(package::shBzip2Data)) LoadBzipLibrary();
  });
  SetUninstallKeyName();
  StartScript();

  KeepEntriesThatApply(package::TypeEntries);
  KeepEntriesThatApply(package::ComponentEntries);
  KeepEntriesThatApply(package::TaskEntries);
  SetListFlags();
  // Comes last because it counts just the types and components that were kept, and because
  // expanding source paths needs the directory constants.
  ComputeSizes();
}

}  // namespace startup
