// InstallOneFile: the decisions and the writing of one target file. A pass
// is repeated as a whole when the user retries an error (or, in the silent
// modes, up to 20 times without asking); what the first pass saw of the
// target (ExistedBefore) holds for every pass.
#include <optional>

#include "install/Attributes.h"
#include "install/EnsureDirectory.h"
#include "install/EntryErrorBox.h"
#include "install/FileTimes.h"
#include "install/FileVersions.h"
#include "install/Files.h"
#include "install/RegisterFiles.h"
#include "install/UninstallerMessages.h"
#include "package/FileExtractor.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "startup/UniqueName.h"
#include "sysops/FileHelpers.h"
#include "sysops/FileNames.h"
#include "sysops/MsgBox.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/RestartReplace.h"
#include "sysops/SharedCounts.h"
#include "sysops/StringHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {

namespace {

using package::TFileEntry;
using package::TMessageId;

// Installs one target file. Install repeats Pass until it succeeds or the user gives up; Pass
// works out the target, compares the old and new file, writes the data to a temporary file beside
// the target, moves it into place, logs it and queues its registration. The steps report failure
// by throwing, and they share their state through members that Pass resets at its start, so their
// order is fixed. The uninstall log, the registration queue and the location cache belong to the
// caller and carry results on to later entries.
constexpr int SilentRetries = 20;
// In milliseconds: 20 retries of 250 add up to about 5 seconds of waiting before the user is asked
// after all.
constexpr win::DWORD SilentRetryDelay = 250;
constexpr win::DWORD CopyBlockSize = 65536;

// Owns one handle. Close resets it to INVALID_HANDLE_VALUE, so closing early does not make the
// destructor close it a second time.
class THandle {
 public:
  explicit THandle(win::HANDLE handle) : Handle(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  win::HANDLE Get() const { return Handle; }
  bool Valid() const { return Handle != win::INVALID_HANDLE_VALUE; }
  void Close() {
    if (Valid()) win::CloseHandle(Handle);
    Handle = win::INVALID_HANDLE_VALUE;
  }

 private:
  win::HANDLE Handle;
};

// A temporary file marked for deletion: it goes unless it is kept (moved
// into place, or left to wait for the restart).
class TTempFile {
 public:
  TTempFile() = default;
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() { Delete(); }
  // Does not delete a file named earlier; Delete has to come first, as Pass does it.
  void Set(const std::string& name) { Name_ = name; }
  const std::string& Name() const { return Name_; }
  void Keep() { Name_.clear(); }
  void Delete() {
    if (!Name_.empty()) win::DeleteFile(Name_);
    Name_.clear();
  }

 private:
  std::string Name_;
};

// When the buffer is too small the system returns the size it needs, which is at least sizeof
// buffer; the name is then used as it was given.
std::string FullPathName(const std::string& fileName) {
  char buffer[win::MAX_PATH + 1];
  const win::DWORD length = win::GetFullPathName(fileName, sizeof buffer, buffer);
  return length == 0 || length >= sizeof buffer ? fileName : std::string(buffer, length);
}

// Versions compare part by part, each as a signed 32-bit number.
int CompareVersions(win::DWORD leftMS, win::DWORD leftLS, win::DWORD rightMS, win::DWORD rightLS) {
  const auto signedLeftMS = static_cast<win::LONG>(leftMS), signedRightMS = static_cast<win::LONG>(rightMS);
  if (signedLeftMS != signedRightMS) return signedLeftMS < signedRightMS ? -1 : 1;
  const auto signedLeftLS = static_cast<win::LONG>(leftLS), signedRightLS = static_cast<win::LONG>(rightLS);
  if (signedLeftLS != signedRightLS) return signedLeftLS < signedRightLS ? -1 : 1;
  return 0;
}

std::string Message(TMessageId id) { return package::MessageTable[id]; }

// What the new file is: its date and version as the rules compare them.
struct TNewFile {
  // Empty when the source's time cannot be read or converted. The target then keeps the time of
  // its writing, and a time comparison ends in not writing.
  std::optional<win::FILETIME> Date;
  std::optional<std::pair<win::DWORD, win::DWORD>> Version;
};

// One object handles one target file over all its passes. It holds references to the caller's
// arguments, so it must not outlive the call that made it.
class TOneFileInstall {
 public:
  TOneFileInstall(TInstallRun& run, const TFileEntry& entry, const std::string& sourceFile,
                  const std::string& destFileOverride, std::uint64_t sourceSize, TLocationCache& locationCache)
      : Run(run),
        Entry(entry),
        SourceFile(sourceFile),
        DestFileOverride(destFileOverride),
        SourceSize(sourceSize),
        LocationCache(locationCache) {}

  void Install();

 private:
  bool Has(package::TFileOption option) const { return Entry.Options.Contains(option); }
  bool Packaged() const { return Entry.LocationIndex != -1; }
  const package::TFileLocationEntry& Location() const {
    return package::FileLocationEntries.at(static_cast<std::size_t>(Entry.LocationIndex));
  }

  void Pass();
  bool DetermineTarget();
  TNewFile NewFile() const;
  bool ShouldWrite(const TNewFile& newFile);
  bool KeepsNewerExistingFile();
  void WriteTempFile(const TNewFile& newFile);
  void CopySourceInto(win::HANDLE temp, const std::string& source);
  void PrepareFont();
  void ReplaceTarget();
  void LogWrittenFile();
  void RegisterAndCount();
  bool AskRetry(const std::string& errorText);
  void ResetProgressToRestartPoint() const;

  TInstallRun& Run;
  const TFileEntry& Entry;
  const std::string& SourceFile;
  const std::string& DestFileOverride;
  const std::uint64_t SourceSize;
  TLocationCache& LocationCache;

  // These two are set by the first pass that finds its target and are not reset by Pass, unlike
  // the members below.
  bool TargetExamined = false;
  bool ExistedBefore = false;
  // State of one pass
  std::uint32_t UndoFlags = 0;
  // The progress position at the start of the pass, to which the bar goes back before a retry.
  std::uint64_t RestartPoint = 0;
  std::string CurrentAction;
  std::string DestFile;
  std::string FullDestFile;
  bool DestExists = false;
  // True once all data is in the temporary file; Install reads it to decide whether the file's
  // size must still be added to the bar.
  bool DataWritten = false;
  // True only while the written file holds exactly the unpacked data of its location, which is the
  // condition for recording it in LocationCache.
  bool FromPackage = false;
  bool ReplacedOnRestart = false;
  std::string StayedTempFile;  // the new file when it stays under its temporary name
  std::string FontFileRef;
  TTempFile Temp;
};

void TOneFileInstall::Install() {
  int silentRetries = 0;
  for (;;) {
    // The queue may already hold registrations of earlier entries, so a retry cuts it back to this
    // length instead of clearing it.
    const std::size_t queuedBefore = Run.RegisterFilesList.size();
    try {
      Pass();
      break;
    } catch (const win::EAbort&) {
      // Caught ahead of the general handler, so that Abort ends the installation and is not
      // offered for retry.
      throw;
    } catch (const std::exception& error) {
      const std::string errorText = error.what();
      Temp.Delete();
      // ReplaceTarget has released this file from Temp with Keep, so it must be deleted by name
      // here, and the run must forget it along with the written state.
      if (Entry.FileType == package::ftUninstallerExe && !Run.UninstallExeTempFile.empty()) {
        win::DeleteFile(Run.UninstallExeTempFile);
        Run.UninstallExeTempFile.clear();
        Run.UninstallerWritten = uwNotWritten;
      }
      bool retry = false;
      // Outside the normal mode the first 20 failures are retried unasked; the next one brings up
      // the box even there.
      if (package::SetupHeader.InstallMode != package::imNormal && silentRetries < SilentRetries) {
        ++silentRetries;
        ResetProgressToRestartPoint();
        win::Sleep(SilentRetryDelay);
        PollUserEvents();
        retry = true;
      } else {
        retry = AskRetry(errorText);
        if (retry) ResetProgressToRestartPoint();
      }
      if (!retry) break;
      // A pass that failed after queueing its registration queues it again.
      Run.RegisterFilesList.resize(queuedBefore);
    }
  }
  // A file that was skipped or ignored still counts with its full size, so that the bar can reach
  // its end. With DataWritten set, the copy has dealt with the bar already.
  if (!DataWritten) AdvanceProgress64(Packaged() ? Location().OriginalSize : SourceSize);
  PollUserEvents();
  ShowFileNameLine("", false);
  Temp.Delete();
}

// One complete attempt. Nothing of a failed pass may leak into the next, so flags, names and the
// temporary file are cleared before the target is looked at.
void TOneFileInstall::Pass() {
  UndoFlags = 0;
  if (Has(package::foRegisterAsServer)) UndoFlags |= uninstlog::rfRegServer;
  if (Has(package::foRegisterAsTypeLib)) UndoFlags |= uninstlog::rfRegTypeLib;
  if (Has(package::foUninstallDeleteAtRestart)) UndoFlags |= uninstlog::rfDeleteAtRestart;
  if (Has(package::foUninstallClearReadOnly)) UndoFlags |= uninstlog::rfClearReadOnly;
  RestartPoint = ProgressDone;
  CurrentAction.clear();
  DataWritten = false;
  ReplacedOnRestart = false;
  StayedTempFile.clear();
  FontFileRef.clear();
  Temp.Delete();

  // Leaving here also skips registration and counting; Install then advances the bar for the
  // unwritten file.
  if (!DetermineTarget()) return;
  const TNewFile newFile = NewFile();
  ShowFileNameLine(DestFile, true);
  if (!Has(package::foNoCopy) && ShouldWrite(newFile)) {
    WriteTempFile(newFile);
    PrepareFont();
    ReplaceTarget();
    LogWrittenFile();
  }
  // Runs even when nothing was written: a target that was kept is still registered and still gets
  // its shared count.
  RegisterAndCount();
}

// False when the entry writes nothing at all: a register program that is
// not needed, or an uninstaller when the package makes none (its names were
// never chosen).
bool TOneFileInstall::DetermineTarget() {
  bool createdHere = false;
  switch (Entry.FileType) {
    case package::ftUninstallerExe:
      if (startup::UninstallExeFilename.empty()) return false;
      DestFile = startup::UninstallExeFilename;
      break;
    case package::ftRegisterExe:
      // Depends on the entries before this one, since they fill the queue and may set
      // RestartNeeded.
      if (Run.RegisterFilesList.empty() || !startup::RestartNeeded) return false;
      // Must be read before RegSvrExeName takes the name; afterwards a name made by this call
      // looks the same as one from an earlier pass.
      createdHere = Run.RegSvrExeFilename.empty();
      DestFile = RegSvrExeName(Run);
      break;
    default:
      DestFile = DestFileOverride.empty() ? startup::ExpandConstant(Entry.DestName) : DestFileOverride;
      break;
  }
  FullDestFile = FullPathName(DestFile);
  // Looked up again in each pass, because a failed pass may already have deleted the old file.
  DestExists = sysops::FileExists(DestFile);
  // What the first pass that got this far saw (one that failed earlier saw
  // nothing). NOTE: the register program's name is taken by creating an
  // empty file; that file is this run's own, not one that was there before.
  if (!TargetExamined) ExistedBefore = DestExists && !createdHere;
  TargetExamined = true;
  if (ExistedBefore) UndoFlags |= uninstlog::rfExistedBefore;
  return true;
}

TNewFile TOneFileInstall::NewFile() const {
  TNewFile newFile;
  if (Packaged()) {
    const package::TFileLocationEntry& location = Location();
    win::FILETIME date = location.TimeStamp;
    // A time stamp marked as UTC is used as it stands; any other is local time and counts only if
    // the conversion works.
    if (location.Flags.Contains(package::flTimeIsUTC) || win::LocalFileTimeToFileTime(location.TimeStamp, date))
      newFile.Date = date;
    if (location.Flags.Contains(package::flHasVersion))
      newFile.Version = {location.FileVersionMS, location.FileVersionLS};
  } else {
    win::FILETIME date;
    if (ReadFileTime(SourceFile, date)) newFile.Date = date;
    win::DWORD ms = 0, ls = 0;
    if (GetVersionNumbers(SourceFile, ms, ls)) newFile.Version = {ms, ls};
  }
  return newFile;
}

// The version and time rules, the questions, and the read-only target.
bool TOneFileInstall::ShouldWrite(const TNewFile& newFile) {
  // NOTE: decided by what the first pass saw, so that a target that appears
  // only by a retry does not count as existing.
  if (Has(package::foOnlyIfDestExists) && !ExistedBefore) return false;
  // From here on a target exists, and each rule below can only turn the write down.
  if (!DestExists) return true;
  if (Has(package::foOnlyIfDestMissing)) return false;
  CurrentAction = Message(TMessageId::OperationExamineTarget);

  // Says whether the times may be compared at all; foCompareTimes must be set as well for that to
  // happen.
  bool allowTimeStamp = Has(package::foNoVersionCheck);
  win::DWORD existingMS = 0, existingLS = 0;
  if (allowTimeStamp) {
    // Versions are not compared.
  } else if (GetVersionNumbers(DestFile, existingMS, existingLS)) {
    // An existing version beats a new file that has none. Existing 2.0 (MS 0x00020000) against new
    // 1.5 (MS 0x00010005) also gives 1, so the existing file counts as newer.
    const int order =
        newFile.Version ? CompareVersions(existingMS, existingLS, newFile.Version->first, newFile.Version->second) : 1;
    if (order > 0) {
      // When the user chooses to overwrite, the code goes on with allowTimeStamp still false, so
      // the same question is not asked again over the times.
      if (KeepsNewerExistingFile()) return false;
    } else if (order == 0) {
      if (Has(package::foReplaceSameVersion)) {
        // Replaced without comparing times.
      } else if (Has(package::foCompareTimes)) {
        allowTimeStamp = true;
      } else {
        return false;
      }
    }
  } else {
    // The existing file has no version. A new file with one wins without a look at the times; if
    // neither has one, the times may decide.
    allowTimeStamp = !newFile.Version;
  }

  // Equal or unknown times mean no write. An older existing file is replaced, and a newer one goes
  // through the same question as a newer version.
  if (allowTimeStamp && Has(package::foCompareTimes)) {
    win::FILETIME existingDate;
    if (!newFile.Date || !ReadFileTime(DestFile, existingDate) ||
        win::CompareFileTime(*newFile.Date, existingDate) == 0)
      return false;
    if (win::CompareFileTime(existingDate, *newFile.Date) > 0 && KeepsNewerExistingFile()) return false;
  }

  // Asked only after the rules have let the write through, so nobody is asked about a file that
  // would be kept anyway.
  if (Has(package::foAskBeforeOverwrite) &&
      sysops::MsgBox(DestFile + "\r\n\r\n" + Message(TMessageId::FileExistsOverwrite), "",
                     sysops::TMsgBoxType::mbConfirmation, win::MB_YESNO) != win::IDYES)
    return false;

  // The attributes are read again after each clearing, and the loop ends once the read-only bit is
  // gone. Without foReplaceReadOnly, Retry gives leave to clear the bit and Ignore keeps the file.
  for (;;) {
    const win::DWORD attributes = win::GetFileAttributes(DestFile);
    if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & win::FILE_ATTRIBUTE_READONLY)) break;
    if (!Has(package::foReplaceReadOnly) && !AbortRetryIgnoreBox(DestFile, TMessageId::ExistingFileReadOnly))
      return false;
    CurrentAction = Message(TMessageId::OperationClearReadOnly);
    // A failure here must not loop: it is an error of the pass.
    if (!win::SetFileAttributes(DestFile, attributes & ~win::FILE_ATTRIBUTE_READONLY))
      sysops::RaiseFunctionFailedError("SetFileAttributes");
  }
  return true;
}

// The existing file is newer: kept, unless the entry asks and the user
// answers No.
bool TOneFileInstall::KeepsNewerExistingFile() {
  if (!Has(package::foAskIfOlder)) return true;
  return sysops::MsgBox(DestFile + "\r\n\r\n" + Message(TMessageId::ExistingFileNewer), "",
                        sysops::TMsgBoxType::mbError, win::MB_YESNO) == win::IDYES;
}

void TOneFileInstall::WriteTempFile(const TNewFile& newFile) {
  std::string source = SourceFile;
  if (Packaged()) {
    // A location already unpacked in this run is copied from its installed file instead of being
    // decompressed again. The existence check covers a file that has gone since; its data then
    // comes from the package.
    const std::string& cached = LocationCache.Find(Entry.LocationIndex);
    if (!cached.empty() && sysops::FileExists(cached)) source = cached;
  }
  FromPackage = Packaged() && source.empty();

  CurrentAction = Message(TMessageId::OperationCreateTempFile);
  // The temporary file goes into the target's own directory, so that the later MoveFile is a plain
  // rename on the same volume.
  const std::string dir = sysops::ExtractFilePath(FullDestFile);
  // Directories are logged here, before the file's own record, so an undo that runs newest first
  // removes the file before its directory.
  EnsureDirectory(Run, dir, 0);
  Temp.Set(startup::GenerateUniqueName(dir, ".tmp"));
  // Local to this method, so unwinding closes the handle before Install deletes the file; Windows
  // would refuse to delete it while it is open without sharing.
  THandle temp(win::CreateFile(Temp.Name(), win::GENERIC_WRITE, 0, win::CREATE_ALWAYS));
  if (!temp.Valid()) sysops::RaiseFunctionFailedError("CreateFile");

  CurrentAction = Message(TMessageId::OperationOpenSource);
  try {
    if (FromPackage) {
      package::TFileExtractor& extractor = package::FileExtractor();
      // The extractor is positioned at this entry's location before each decompression, also when
      // a retry starts it over.
      extractor.SeekTo(Location());
      CurrentAction = Message(TMessageId::OperationWriteData);
      extractor.DecompressFile(Location(), temp.Get(), [](win::DWORD bytes) {
        AdvanceProgress(bytes);
        PollUserEvents();
      });
    } else {
      CopySourceInto(temp.Get(), source);
    }
  } catch (...) {
    // Takes back what the partial copy added to the bar, so that an ignored file can be counted
    // once with its full size.
    SetProgressPosition(RestartPoint);
    throw;
  }
  DataWritten = true;

  // Creation and last-write time both get the source's date; the last-access time is left alone.
  if (newFile.Date && !win::SetFileTime(temp.Get(), &*newFile.Date, nullptr, &*newFile.Date))
    sysops::RaiseFunctionFailedError("SetFileTime");
  // The appended messages make the file differ from its packaged data, so FromPackage is dropped
  // and no later entry copies this file as that location.
  if (Entry.FileType == package::ftUninstallerExe && !startup::CmdDetachedMsg) {
    AppendUninstallMessages(temp.Get());
    FromPackage = false;
  }
  // Opened without sharing, the file could not be renamed while this handle is open.
  temp.Close();
}

void TOneFileInstall::CopySourceInto(win::HANDLE temp, const std::string& source) {
  THandle input(win::CreateFile(source, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING));
  if (!input.Valid()) sysops::RaiseFunctionFailedError("CreateFile");
  CurrentAction = Message(TMessageId::OperationWriteData);
  std::string buffer(CopyBlockSize, '\0');
  for (;;) {
    win::DWORD read = 0;
    // A read of 0 bytes is the end of the file: 150000 bytes arrive as 65536, 65536, 18928 and
    // then 0.
    if (!win::ReadFile(input.Get(), buffer.data(), CopyBlockSize, &read)) sysops::RaiseFunctionFailedError("ReadFile");
    if (read == 0) break;
    win::DWORD written = 0;
    // A short write counts as a failure too; otherwise a truncated file would be moved into place.
    if (!win::WriteFile(temp, buffer.data(), read, &written) || written != read)
      sysops::RaiseFunctionFailedError("WriteFile");
    if (Entry.ExternalSize != 0) AdvanceProgress(read);
    PollUserEvents();
  }
}

void TOneFileInstall::PrepareFont() {
  if (Entry.FontTitle.empty()) return;
  const std::string fontsDir = sysops::AddBackslash(startup::ExpandConstant("{fonts}"));
  // A file in the Fonts folder is referred to by its bare name, one elsewhere by its full path.
  // The same reference serves for unloading, registering and the uninstall record.
  FontFileRef = sysops::SameText(sysops::ExtractFilePath(FullDestFile), fontsDir)
                    ? sysops::ExtractFileName(FullDestFile)
                    : FullDestFile;
  // The old font is unloaded before its file is replaced.
  if (ExistedBefore) win::RemoveFontResource(FontFileRef);
}

void TOneFileInstall::ReplaceTarget() {
  const bool uninstaller = Entry.FileType == package::ftUninstallerExe;
  // An existing uninstaller is not deleted here; its replacement stays under the temporary name,
  // which the run keeps in UninstallExeTempFile.
  if (DestExists && !uninstaller) {
    CurrentAction = Message(TMessageId::OperationDeleteTarget);
    if (!win::DeleteFile(DestFile)) {
      // Read at once, before another call can overwrite the error code.
      const win::DWORD error = win::GetLastError();
      // Only these two errors suggest a file in use, which a restart can cure; anything else fails
      // the pass even with foReplaceAtRestart.
      if (!Has(package::foReplaceAtRestart) ||
          (error != win::ERROR_ACCESS_DENIED && error != win::ERROR_SHARING_VIOLATION))
        sysops::RaiseFunctionFailedError("DeleteFile", error);
      CurrentAction = Message(TMessageId::OperationRegisterReplace);
      // Later register-program entries see this too: DetermineTarget installs them only when a
      // restart is needed.
      startup::RestartNeeded = true;
      sysops::RestartReplace(Temp.Name(), DestFile);
      ReplacedOnRestart = true;
    }
  }

  if (ReplacedOnRestart || (uninstaller && ExistedBefore)) {
    // The name must be copied before Keep, which clears it in Temp; without Keep the file would be
    // deleted at the end of Install.
    StayedTempFile = Temp.Name();
    if (uninstaller) Run.UninstallExeTempFile = StayedTempFile;
    Temp.Keep();
    if (FromPackage)
      LocationCache.Record(Entry.LocationIndex, StayedTempFile);
    else
      LocationCache.Forget(StayedTempFile);
    ApplyAttributes(StayedTempFile, Entry.Attribs);
    return;
  }
  CurrentAction = Message(TMessageId::OperationRenameTemp);
  // MoveFile does not overwrite, which is why the old target had to be deleted first.
  if (!win::MoveFile(Temp.Name(), DestFile)) sysops::RaiseFunctionFailedError("MoveFile");
  Temp.Keep();
  // NOTE: whatever was written, no location may keep the path: a later
  // entry would copy this data as its own.
  if (FromPackage)
    LocationCache.Record(Entry.LocationIndex, DestFile);
  else
    LocationCache.Forget(DestFile);
  // Applies only to a file that is in place; one waiting for the restart has returned above.
  if (Has(package::foRemoveAtEnd)) startup::DeleteFilesAtEnd.push_back(DestFile);
  ApplyAttributes(DestFile, Entry.Attribs);
}

void TOneFileInstall::LogWrittenFile() {
  if (!Entry.FontTitle.empty()) UndoFlags |= uninstlog::rfFont;
  CurrentAction.clear();
  if (Entry.FileType == package::ftUninstallerExe) {
    // An empty name means the uninstaller was moved to its final place; otherwise it still waits
    // under its temporary name.
    Run.UninstallerWritten = Run.UninstallExeTempFile.empty() ? uwWrittenFinal : uwWrittenTemp;
  } else if (!Has(package::foKeepOnUninstall) && !Has(package::foCountAsShared)) {
    // NOTE: logged before the font is loaded, whose box can abort: the
    // rollback then removes the file and the font's registration.
    Run.UninstLog.Add(uninstlog::utRemoveFile, {DestFile, StayedTempFile, Entry.FontTitle, FontFileRef}, UndoFlags);
  }
  // With a replacement at restart the target is still the old file, so the font is registered but
  // not loaded.
  if (!Entry.FontTitle.empty()) InstallFontFile(FontFileRef, Entry.FontTitle, !ReplacedOnRestart);
}

void TOneFileInstall::RegisterAndCount() {
  // The existence check matters because the write may have been skipped. The target's own name is
  // queued even when the new file waits for the restart.
  if ((Has(package::foRegisterAsServer) || Has(package::foRegisterAsTypeLib)) && sysops::FileExists(DestFile))
    Run.RegisterFilesList.push_back({DestFile, Has(package::foRegisterAsTypeLib), Has(package::foQuietRegisterErrors)});
  if (!Has(package::foCountAsShared)) return;
  // ExistedBefore tells the count whether the file was there before this run, whichever pass
  // succeeded.
  sysops::IncrementSharedCount(DestFile, ExistedBefore);
  if (Has(package::foKeepOnUninstall)) {
    // The file stays on uninstall, but its count must still go down, so only the decrement is
    // logged.
    Run.UninstLog.Add(uninstlog::utSharedCountDecrement, {DestFile}, 0);
  } else {
    // LogWrittenFile leaves shared files out, so this is their single record. It is added even
    // when the target was kept; the temporary name and font reference are then empty.
    UndoFlags |= uninstlog::rfCountAsShared;
    Run.UninstLog.Add(uninstlog::utRemoveFile, {DestFile, StayedTempFile, Entry.FontTitle, FontFileRef}, UndoFlags);
  }
}

bool TOneFileInstall::AskRetry(const std::string& errorText) {
  std::string text = DestFile + "\r\n\r\n";
  // Empty before the target is examined and again after the file is logged; the box then shows
  // only the target and the error.
  if (!CurrentAction.empty()) text += CurrentAction + "\r\n";
  return AbortRetryIgnoreBox(text + sysops::AddPeriod(errorText), TMessageId::FileAbortRetryIgnore);
}

void TOneFileInstall::ResetProgressToRestartPoint() const {
  if (ProgressDone != RestartPoint) SetProgressPosition(RestartPoint);
}

}  // namespace

void InstallOneFile(TInstallRun& run, const TFileEntry& entry, const std::string& sourceFile,
                    const std::string& destFileOverride, std::uint64_t sourceSize, TLocationCache& locationCache) {
  // The temporary object lives until Install returns, so the references it holds to these
  // arguments stay valid throughout.
  TOneFileInstall(run, entry, sourceFile, destFileOverride, sourceSize, locationCache).Install();
}

}  // namespace install
