// The host over a prefix: routes each call to the part of the prefix that
// owns it and answers the questions about the system itself.
#include "win/prefix/PrefixHost.h"

#include <time.h>
#include <unistd.h>

#include <cctype>
#include <iostream>
#include <stdexcept>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/EnvironmentBlock.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/FontFiles.h"
#include "win/prefix/FreshPrefix.h"
#include "win/prefix/HostLocale.h"
#include "win/prefix/HostModules.h"
#include "win/prefix/KeyValuesLookup.h"
#include "win/prefix/Mutexes.h"
#include "win/prefix/NamedSecurity.h"
#include "win/prefix/PendingRenames.h"
#include "win/prefix/PrefixBoot.h"
#include "win/prefix/PrivateDirectory.h"
#include "win/prefix/Processes.h"
#include "win/prefix/Profiles.h"
#include "win/prefix/Registry.h"
#include "win/prefix/ShellExecute.h"
#include "win/prefix/ShellFolders.h"
#include "win/prefix/ShellLinkFile.h"
#include "win/prefix/VirtualMemory.h"
#include "win/prefix/WindowSockets.h"
#include "win/prefix/WindowsVersion.h"

namespace win::prefix {

namespace {

constexpr const char* WindowsDirectory = "C:\\windows";
constexpr const char* SystemDirectory = "C:\\windows\\system32";
// A FILETIME tick is 100 nanoseconds, hence ten million to the second.
constexpr ULONGLONG TicksPerSecond = 10'000'000;
// The ticks from 1601, where FILETIME starts, to 1970, where Unix time starts: 11,644,473,600
// seconds times TicksPerSecond.
constexpr ULONGLONG UnixEpochTicks = 116'444'736'000'000'000ULL;

// CheckTokenMembership compares SIDs as text, so a caller has to use exactly this spelling to
// match a group.
constexpr const char* AdministratorsSid = "S-1-5-32-544";
constexpr const char* UsersSid = "S-1-5-32-545";
constexpr const char* EveryoneSid = "S-1-1-0";
constexpr const char* AuthenticatedUsersSid = "S-1-5-11";
// SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED
constexpr DWORD EnabledGroup = 0x7;

// The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
// undefined.
ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The inverse of Ticks. The low half comes first, as in the FILETIME struct.
FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Windows converts with the bias in force now, not the one of the date converted.
LONGLONG CurrentLocalBiasTicks() {
  time_t now = ::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC and includes daylight saving time. One hour east gives
  // 3600 * 10,000,000 = 36,000,000,000 ticks; zones west of UTC give a negative number.
  return static_cast<LONGLONG>(local.tm_gmtoff) * static_cast<LONGLONG>(TicksPerSecond);
}

// Wine names the computer after the host, upper-cased, at most 15 characters.
std::string HostComputerName() {
  char name[256] = {};
  // One byte less than the array is offered, so the zero-filled last byte ends the name even if
  // gethostname cuts it without a terminator. A failed call or an empty name falls back to a fixed
  // one.
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "WINEHOST";
  std::string computerName(name);
  // The domain goes before the length is cut: workstation-seven.lan ends up as WORKSTATION-SEV.
  // Without a dot, find gives npos and substr keeps the whole name.
  computerName = computerName.substr(0, computerName.find('.'));
  // toupper is undefined for negative values other than EOF, so the char passes through unsigned
  // char first.
  for (char& c : computerName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return computerName.substr(0, 15);
}

// Owns the parts of one open prefix and connects them through callbacks that capture this, so the
// object has to stay at one address for as long as it lives. Methods that do more than pass a call
// on choose between parts, map a path first, or answer from facts gathered in the constructor.
class PrefixHost final : public Host {
 public:
  // Builds the parts in the order in which they need each other: the registry tells whether the
  // prefix is 64-bit, the file system has to know that, and the environment, the folders and the
  // processes draw on what was built before them. Moving a step up can make it use a part that is
  // still null.
  PrefixHost(const PrefixLayout& layout, const PrefixHostOptions& options)
      : Layout(layout),
        Options(options),
        UserLocale(HostUserLocale()),
        UILocale(HostUILocale()),
        Ansi(UserLocale.AnsiCodePage),
        UserName(Ansi.Utf8ToAnsi(Layout.UserName)),
        ComputerName(HostComputerName()) {
    Reg = std::make_unique<Registry>(Layout, Ansi, Options.ThirtyTwoBitProcess);
    // A 32-bit process runs under WOW64 only on a 64-bit prefix; on a 32-bit prefix it is native.
    bool wow64 = Options.ThirtyTwoBitProcess && Reg->IsWin64();
    Files = std::make_unique<FileSystem>(Layout, Ansi, wow64);
    Ini = std::make_unique<Profiles>(
        Ansi, WindowsDirectory, [this](const std::string& windowsPath) { return Files->ToHostPath(windowsPath); },
        [](const std::string& diagnostic) { std::cerr << diagnostic << '\n'; });
    // Shared by the environment and the version decision, so both read the registry in the same
    // view. It goes through Reg, which therefore has to exist by now.
    KeyValuesLookup nativeValues = [this](HKEY root, const std::string& subKey) { return ReadValues(root, subKey); };
    Environment = BuildEnvironment(
        ReadHostEnvironment(Ansi), nativeValues,
        EnvironmentFacts{UserName, ComputerName, Ansi.Utf8ToAnsi(Layout.Directory), Reg->IsWin64(),
                         Options.ThirtyTwoBitProcess});
    Folders = std::make_unique<ShellFolders>(
        *Reg, ShellFolders::Places{UserName, WindowsDirectory, SystemDirectory, wow64},
        [this](const std::string& text) { return Environment.Expand(text); },
        [this](const std::string& path) {
          // A missing path must be ruled out first, because INVALID_FILE_ATTRIBUTES has the
          // directory bit set as well.
          DWORD attributes = Files->GetFileAttributes(path);
          return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        },
        [this](const std::string& path) { return Files->CreateDirectory(path); });
    // Decided once. A program that changes version values in the registry later does not alter
    // what GetVersionEx answers from this object.
    Version = DecideWindowsVersion(nativeValues);
    // Whatever a program started now may read of the registry is saved first;
    // when that fails (a Wine session of an earlier program still runs) the
    // changes stay queued for a later save. What a Wine session wrote is read
    // in when it ends; a file it left damaged is reported and not taken.
    Programs = std::make_unique<Processes>(
        *Files, Ansi,
        Processes::Settings{Layout.Directory, SystemDirectory, WindowsDirectory,
                            [this] { return Environment.Get("PATH"); }, [this] { Reg->Flush(); },
                            [this] {
                              if (Reg->Refresh() != static_cast<LONG>(ERROR_SUCCESS))
                                std::cerr << Reg->FlushErrorMessage() << '\n';
                            }});
    Named = std::make_unique<Mutexes>(Layout.Directory, Ansi);
  }

  // Last chance to save queued registry changes. The members are still alive while this body runs,
  // so Reg can be used; a failure can only be printed, since a destructor has no result to return.
  ~PrefixHost() override {
    if (Reg->Flush() != static_cast<LONG>(ERROR_SUCCESS)) std::cerr << Reg->FlushErrorMessage() << '\n';
  }

  // The handle comes from Files, so the read, write, size and time calls below must go to the same
  // object.
  HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                    DWORD flagsAndAttributes) override {
    return Files->CreateFile(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
  }
  BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) override {
    return Files->ReadFile(file, buffer, bytesToRead, bytesRead);
  }
  BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) override {
    return Files->WriteFile(file, buffer, bytesToWrite, bytesWritten);
  }
  BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) override {
    return Files->SetFilePointerEx(file, distance, newPosition, moveMethod);
  }
  BOOL GetFileSizeEx(HANDLE file, LONGLONG* size) override { return Files->GetFileSizeEx(file, size); }
  BOOL SetEndOfFile(HANDLE file) override { return Files->SetEndOfFile(file); }
  BOOL FlushFileBuffers(HANDLE file) override { return Files->FlushFileBuffers(file); }
  BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) override {
    return Files->GetFileTime(file, creation, lastAccess, lastWrite);
  }
  BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                   const FILETIME* lastWrite) override {
    return Files->SetFileTime(file, creation, lastAccess, lastWrite);
  }
  // Handles from three parts end here. Processes and Mutexes recognise their own through Owns;
  // what neither claims goes to Files, unknown values included. Registry keys and file searches do
  // not come this way: they have RegCloseKey and FindClose.
  BOOL CloseHandle(HANDLE object) override {
    if (Programs->Owns(object)) return Programs->CloseHandle(object);
    if (Named->Owns(object)) return Named->CloseHandle(object);
    return Files->CloseHandle(object);
  }
  DWORD GetFileAttributes(const std::string& fileName) override { return Files->GetFileAttributes(fileName); }
  BOOL SetFileAttributes(const std::string& fileName, DWORD attributes) override {
    return Files->SetFileAttributes(fileName, attributes);
  }
  BOOL CreateDirectory(const std::string& pathName) override { return Files->CreateDirectory(pathName); }
  BOOL CreatePrivateDirectory(const std::string& pathName) override {
    // The directory is made by a host call that needs a host path, so a name Files cannot map ends
    // in FALSE with nothing created.
    std::optional<std::string> hostPath = Files->ToHostPath(pathName);
    return hostPath ? CreatePrivateHostDirectory(*hostPath) : FALSE;
  }
  BOOL RemoveDirectory(const std::string& pathName) override { return Files->RemoveDirectory(pathName); }
  BOOL DeleteFile(const std::string& fileName) override { return Files->DeleteFile(fileName); }

  BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) override {
    // With the delay flag nothing is moved now. The pair is added to a registry value, and
    // ExitWindowsEx carries it out later through BootPrefix. The queue uses the same Reg as the
    // registry calls below, so a program can read back what it queued.
    if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT)) return Files->MoveFileEx(existingFileName, newFileName, flags);
    return QueuePendingRename(*Files, *Reg, existingFileName, newFileName, flags);
  }

  BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists) override {
    return Files->CopyFile(existingFileName, newFileName, failIfExists);
  }
  HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) override {
    return Files->FindFirstFile(fileName, findData);
  }
  BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) override {
    return Files->FindNextFile(findFile, findData);
  }
  BOOL FindClose(HANDLE findFile) override { return Files->FindClose(findFile); }
  BOOL GetFullPathName(const std::string& fileName, std::string& fullPath) override {
    return Files->GetFullPathName(fileName, fullPath);
  }
  BOOL GetShortPathName(const std::string& longPath, std::string& shortPath) override {
    return Files->GetShortPathName(longPath, shortPath);
  }
  BOOL GetCurrentDirectory(std::string& path) override { return Files->GetCurrentDirectory(path); }
  BOOL SetCurrentDirectory(const std::string& path) override { return Files->SetCurrentDirectory(path); }
  BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                          ULONGLONG* totalFreeBytes) override {
    return Files->GetDiskFreeSpaceEx(directoryName, freeBytesAvailable, totalBytes, totalFreeBytes);
  }
  std::string GetWindowsDirectory() override { return WindowsDirectory; }
  // A 32-bit process gets system32 here too, as on Windows, and not syswow64.
  std::string GetSystemDirectory() override { return SystemDirectory; }

  // As in the Windows API, the registry calls hand back their error code as the result, so callers
  // check that rather than GetLastError.
  LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY& result) override {
    return Reg->RegOpenKeyEx(key, subKey, options, desired, result);
  }
  LONG RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className, DWORD options,
                      REGSAM desired, HKEY& result, DWORD* disposition) override {
    return Reg->RegCreateKeyEx(key, subKey, className, options, desired, result, disposition);
  }
  LONG RegCloseKey(HKEY key) override { return Reg->RegCloseKey(key); }
  LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) override {
    return Reg->RegQueryValueEx(key, valueName, type, data);
  }
  LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size) override {
    return Reg->RegSetValueEx(key, valueName, type, data, size);
  }
  LONG RegDeleteValue(HKEY key, const std::string& valueName) override { return Reg->RegDeleteValue(key, valueName); }
  LONG RegDeleteKey(HKEY key, const std::string& subKey) override { return Reg->RegDeleteKey(key, subKey); }
  LONG RegEnumKeyEx(HKEY key, DWORD index, std::string& name) override { return Reg->RegEnumKeyEx(key, index, name); }
  LONG RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type, std::vector<BYTE>* data) override {
    return Reg->RegEnumValue(key, index, valueName, type, data);
  }
  LONG RegQueryInfoKey(HKEY key, REG_KEY_INFO& info) override { return Reg->RegQueryInfoKey(key, info); }
  // Flushing any key saves the whole registry: the hives are written as wholes.
  LONG RegFlushKey(HKEY) override { return Reg->Flush(); }

  // Ini received Files->ToHostPath in the constructor, so the INI calls find their files by the
  // same name mapping as the file calls.
  std::vector<std::string> GetProfileSectionNames(const std::string& fileName) override {
    return Ini->GetProfileSectionNames(fileName);
  }
  std::vector<std::string> GetProfileKeyNames(const std::string& fileName, const std::string& section) override {
    return Ini->GetProfileKeyNames(fileName, section);
  }
  std::optional<std::string> GetProfileValue(const std::string& fileName, const std::string& section,
                                             const std::string& key) override {
    return Ini->GetProfileValue(fileName, section, key);
  }
  BOOL WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                         const std::optional<std::string>& key, const std::optional<std::string>& value) override {
    return Ini->WriteProfileValue(fileName, section, key, value);
  }

  std::string GetCommandLine() override { return Options.CommandLine; }
  // Reads the block that SetEnvironmentVariable changes. The PATH callback given to Processes and
  // the expansion used by ShellFolders look at the same block, so a change is seen there from the
  // next call on.
  std::optional<std::string> GetEnvironmentVariable(const std::string& name) override {
    return Environment.Get(name);
  }
  // Removing a variable that does not exist succeeds, as on Windows.
  BOOL SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) override {
    // An absent value removes the variable, while an empty string is handed to Set like other
    // values.
    if (!value) {
      Environment.Remove(name);
      return TRUE;
    }
    if (Environment.Set(name, *value)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  BOOL GetVersionEx(OSVERSIONINFOEX& info) override {
    // The struct is replaced as a whole, including a size the caller may have stored in it.
    info = Version;
    return TRUE;
  }
  BOOL GetComputerName(std::string& name) override {
    // Taken from the host once, in the constructor, so the name stays the same for the life of
    // this object.
    name = ComputerName;
    return TRUE;
  }
  BOOL GetUserName(std::string& name) override {
    name = UserName;
    return TRUE;
  }
  LANGID GetUserDefaultLangID() override { return UserLocale.Language; }
  LANGID GetUserDefaultUILanguage() override { return UILocale.Language; }
  // No separate system locale is kept, so the user's language answers here too. GetACP fits with
  // it, since Ansi was built from the same locale.
  LANGID GetSystemDefaultLangID() override { return UserLocale.Language; }
  UINT GetACP() override { return Ansi.Number(); }

  // Without a display of its own the prefix reports the desktop Wine would
  // open when none is configured.
  int GetSystemMetrics(int index) override {
    // Zero is also what Windows returns on failure, so a caller cannot tell a metric that is not
    // listed from one that is really zero.
    switch (index) {
      case SM_CXSCREEN: return 1024;
      case SM_CYSCREEN: return 768;
      case SM_CYVSCROLL: return 16;
      default: return 0;
    }
  }

  // The return value says that the check could be made, isMember what it found: without
  // Options.Administrator, asking for S-1-5-32-544 returns TRUE with isMember FALSE. The answer is
  // derived from GetTokenGroups, so the two calls cannot disagree.
  BOOL CheckTokenMembership(const std::string& sid, BOOL& isMember) override {
    std::vector<SID_AND_ATTRIBUTES> groups;
    GetTokenGroups(groups);
    isMember = FALSE;
    for (const SID_AND_ATTRIBUTES& group : groups)
      if (group.Sid == sid && (group.Attributes & SE_GROUP_ENABLED) && !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY))
        isMember = TRUE;
    return TRUE;
  }

  BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups) override {
    // The assignment discards what the caller had in groups. Without the option the administrators
    // group is left out altogether, not listed as disabled.
    groups = {{EveryoneSid, EnabledGroup}, {UsersSid, EnabledGroup}, {AuthenticatedUsersSid, EnabledGroup}};
    if (Options.Administrator) groups.push_back({AdministratorsSid, EnabledGroup});
    return TRUE;
  }

  HRESULT SHGetFolderPath(int csidl, DWORD flags, std::string& path) override {
    return Folders->SHGetFolderPath(csidl, flags, path);
  }

  // Empty when no drive of the prefix holds the file.
  std::string GetModuleFileName() override {
    // A program file named in the options wins over the executable that is really running.
    std::string hostPath = Options.ProgramFile.empty() ? RunningProgramFile() : Options.ProgramFile;
    return Files->ToWindowsPath(hostPath).value_or(std::string());
  }
  std::unique_ptr<HostLibrary> LoadHostLibrary(const std::string& fileName) override {
    // The loader takes a host path, so the Windows name is mapped first. A name without a host
    // path gives null and sets the error here, before the loader is reached.
    std::optional<std::string> hostPath = Files->ToHostPath(fileName);
    if (!hostPath) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return LoadHostSharedObject(*hostPath);
  }

  BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                     DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO& startupInfo,
                     PROCESS_INFORMATION& processInformation) override {
    // The handles in processInformation are issued by Programs, so waiting, exit codes and closing
    // have to go back to it.
    return Programs->CreateProcess(applicationName, commandLine, inheritHandles, creationFlags, currentDirectory,
                                   startupInfo, processInformation);
  }
  DWORD WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds) override {
    return Programs->WaitForMultipleObjects(handles, waitAll, milliseconds);
  }
  BOOL GetExitCodeProcess(HANDLE process, DWORD& exitCode) override {
    return Programs->GetExitCodeProcess(process, exitCode);
  }
  DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) override {
    return Programs->WaitForInputIdle(process, milliseconds);
  }
  HANDLE CreateMutex(const std::string& name) override { return Named->CreateMutex(name); }
  HANDLE OpenMutex(DWORD desiredAccess, const std::string& name) override {
    return Named->OpenMutex(desiredAccess, name);
  }
  DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                     const std::string& directory, int showCmd) override {
    // The braces fill the request by position, so their order has to follow the members of the
    // struct they initialise.
    return ShellExecuteOnPrefix(*Files, *Programs, Ansi, Layout.Directory, SystemDirectory,
                                {operation, file, parameters, directory, showCmd});
  }
  HRESULT SaveShellLink(const SHELL_LINK& link, const std::string& fileName) override {
    return SaveShellLinkFile(*Files, Ansi, link, fileName);
  }
  int AddFontResource(const std::string& fileName) override {
    return AddPrefixFontResource(*Files, WindowsDirectory, fileName);
  }
  BOOL RemoveFontResource(const std::string& fileName) override {
    return RemovePrefixFontResource(*Files, WindowsDirectory, fileName);
  }
  DWORD GetNamedSecurityInfo(const std::string& objectName, DWORD objectType, std::vector<ACCESS_ACE>& dacl) override {
    return GetPrefixSecurityInfo(*Files, *Reg, objectName, objectType, dacl);
  }
  DWORD SetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                             const std::vector<ACCESS_ACE>& dacl) override {
    return SetPrefixSecurityInfo(*Files, *Reg, objectName, objectType, dacl);
  }
  // A prefix restarts by doing now what its next boot would do.
  BOOL ExitWindowsEx(UINT flags, DWORD) override {
    // Force is masked out before the comparison, so a reboot is accepted with or without it.
    // Logging off, shutting down, or a reboot combined with another flag is refused, and nothing
    // has been applied by then.
    if ((flags & ~EWX_FORCE) != EWX_REBOOT) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Runs to completion before returning, including the wait for the RunOnce programs, and the
    // calling program stays alive afterwards. The parts are given by position, in the order of
    // PrefixBootParts; the temporary lives until the call ends, which is as long as Boot refers to
    // it. Steps that fail show up on cerr and leave the result TRUE.
    BootPrefix({*Files, *Reg, *Programs, WindowsDirectory, [](const std::string& text) { std::cerr << text << '\n'; }});
    return TRUE;
  }

  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) override {
    return Memory.VirtualAlloc(address, size, allocationType, protect);
  }
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override {
    return Memory.VirtualFree(address, size, freeType);
  }

  void GetSystemTimeAsFileTime(FILETIME& time) override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Both parts of the clock are brought to ticks of 100 nanoseconds. With tv_sec 1 and tv_nsec
    // 500,000,000 the sum is the epoch plus 10,000,000 plus 5,000,000.
    time = FromTicks(UnixEpochTicks + static_cast<ULONGLONG>(now.tv_sec) * TicksPerSecond +
                     static_cast<ULONGLONG>(now.tv_nsec) / 100);
  }
  BOOL FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime) override {
    // A negative bias turns into a large unsigned number, and the addition wraps modulo 2^64 to
    // the same result as subtracting its magnitude. Signed and unsigned values can therefore be
    // mixed here without a branch for zones west of UTC.
    localFileTime = FromTicks(Ticks(fileTime) + static_cast<ULONGLONG>(CurrentLocalBiasTicks()));
    return TRUE;
  }
  BOOL LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime) override {
    // Undoes FileTimeToLocalFileTime exactly as long as the bias is the same at both calls; a
    // change to or from daylight saving time in between leaves a difference.
    fileTime = FromTicks(Ticks(localFileTime) - static_cast<ULONGLONG>(CurrentLocalBiasTicks()));
    return TRUE;
  }
  DWORD GetTickCount() override {
    timespec now{};
    // The monotonic clock does not jump when the time of day is set, so differences between two
    // calls stay usable as durations.
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The sum is formed in 64 bits and then cut to 32, so the count wraps to 0 after 4,294,967,296
    // ms, about 49.7 days, as on Windows. Unsigned subtraction of two counts still gives the right
    // distance across one wrap.
    return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000);
  }
  void Sleep(DWORD milliseconds) override {
    // 1500 ms becomes 1 second and 500,000,000 nanoseconds; the remainder keeps the nanoseconds
    // below one second, as nanosleep requires.
    timespec delay{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
    // When a signal interrupts the sleep, nanosleep writes the remaining time back into delay, so
    // the next round sleeps for the rest and not for the full time again.
    while (nanosleep(&delay, &delay) != 0) {
    }
  }

 private:
  // System facts are read as Wine's own 64-bit kernel reads them.
  std::vector<KeyValueData> ReadValues(HKEY root, const std::string& subKey) {
    std::vector<KeyValueData> values;
    HKEY key = 0;
    // A key that cannot be opened gives an empty list, which looks the same to the caller as a key
    // without values.
    if (Reg->RegOpenKeyEx(root, subKey, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key) != static_cast<LONG>(ERROR_SUCCESS))
      return values;
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
    // name and data are reused from round to round, so their contents are copied into the result.
    // The bytes are kept as stored, and a string may still carry its terminating NUL.
    for (DWORD index = 0; Reg->RegEnumValue(key, index, name, &type, &data) == static_cast<LONG>(ERROR_SUCCESS);
         ++index)
      values.push_back({name, type, std::string(data.begin(), data.end())});
    Reg->RegCloseKey(key);
    return values;
  }

  // Members are constructed in the order declared here, whatever the order of the initialiser
  // list: Ansi needs UserLocale, and UserName needs both Layout and Ansi. Keep that order when
  // adding a member.
  PrefixLayout Layout;
  PrefixHostOptions Options;
  LocaleInfo UserLocale;
  LocaleInfo UILocale;
  // Files, Ini, Programs and Named are constructed with this object, so it stands before them and
  // is destroyed after them.
  CodePage Ansi;
  std::string UserName;
  std::string ComputerName;
  std::unique_ptr<Registry> Reg;
  std::unique_ptr<FileSystem> Files;
  std::unique_ptr<Profiles> Ini;
  EnvironmentBlock Environment;
  std::unique_ptr<ShellFolders> Folders;
  OSVERSIONINFOEX Version;
  VirtualMemory Memory;
  // Stands after Reg, Files and Environment, which its callbacks use, and so is destroyed before
  // them.
  std::unique_ptr<Processes> Programs;
  std::unique_ptr<Mutexes> Named;
};

}  // namespace

// Makes sure the prefix and the window transport are there, then builds the host. A missing prefix
// is created if the options allow it; otherwise the call throws and nothing has been changed.
std::unique_ptr<Host> OpenPrefixHost(const PrefixLayout& layout, const PrefixHostOptions& options) {
  if (!PrefixExists(layout)) {
    if (!options.CreateIfMissing) throw std::runtime_error("There is no prefix at " + layout.Directory + ".");
    // Has to happen before the host is built, because the constructor already reads the registry
    // of the prefix.
    CreateFreshPrefix(layout);
  }
  // The windows of the user's other processes belong to the same machine.
  if (!CurrentWindowTransport()) InstallWindowTransport(CreateSocketWindowTransport());
  return std::make_unique<PrefixHost>(layout, options);
}

}  // namespace win::prefix
