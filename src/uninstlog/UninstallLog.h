// The log of every change an installation makes, in the order made. On
// success it is saved to the uninstall data file; on failure UndoRecords
// plays it backwards and removes what this run created. Full-uninstall mode
// is what the separate uninstaller runs over a saved file.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "uninstlog/UninstallLogFile.h"
#include "uninstlog/UninstallRecords.h"

namespace uninstlog {

class TUninstallLog {
 public:
  TUninstallLog() = default;
  TUninstallLog(const TUninstallLog&) = delete;
  TUninstallLog& operator=(const TUninstallLog&) = delete;
  virtual ~TUninstallLog() = default;

  // Frees the records and empties AppId, AppName and Flags.
  void Clear();
  void AddRecord(std::uint16_t typ, std::string data, std::uint32_t extraValue);
  // Encodes the strings; raises Version to at least 7.
  void Add(std::uint16_t typ, const std::vector<std::string>& strings, std::uint32_t extraValue);

  // Writes a new file or appends to the one there (Windows path); the
  // records stay in memory. File errors are package::EInOutError.
  void Save(const std::string& fileName, bool append, bool renameApp);

  // Undoes every record, newest first, and empties the log; false when any
  // record could not be undone. The callback, when given, runs before the
  // directories left behind are tried once more.
  bool UndoRecords(bool fullUninstallMode, const std::function<void()>& deleteDataFilesCallback);

  const std::vector<TStoredRecord>& Records() const { return List; }
  std::int32_t Count() const { return static_cast<std::int32_t>(List.size()); }

  std::string AppId;
  std::string AppName;
  bool RestartPending = false;
  std::uint8_t Flags = 0;
  std::int32_t Version = 0;

 protected:
  virtual bool MayRemoveSharedFile(const std::string& fileName);
  virtual void ReportUndoError(const std::exception& error) = 0;
  virtual void UndoProgress(std::int32_t recordsAtStart, std::int32_t recordsLeft);
  // Keeps the user interface alive while full uninstall waits for a program.
  virtual void DispatchPendingMessages() {}

 private:
  friend class TUndoRun;
  std::vector<TStoredRecord> List;  // oldest first
};

// True when the file is an uninstall log of this format for appId
// (compared exactly). Never raises.
bool LogBelongsToApp(const std::string& fileName, const std::string& appId);

}  // namespace uninstlog
