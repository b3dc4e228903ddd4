// The files and directories of a prefix seen through Windows paths: drives
// from dosdevices/, case-insensitive resolution, ANSI names stored as UTF-8,
// DOS attributes, FILETIME times, share modes inside the process and locks
// across processes, and the redirection of system32 for 32-bit programs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "win/Host.h"
#include "win/Types.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/PrefixLayout.h"

namespace win::prefix {

class FileSystem {
 public:
  // redirectSystem32: C:\windows\system32 means syswow64 (a 32-bit process in a win64 prefix).
  FileSystem(const PrefixLayout& layout, const CodePage& codePage, bool redirectSystem32);
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  ~FileSystem();

  // Same contracts as the file methods of win::Host.
  HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                    DWORD flagsAndAttributes);
  BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
  BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten);
  BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod);
  BOOL GetFileSizeEx(HANDLE file, LONGLONG* size);
  BOOL SetEndOfFile(HANDLE file);
  BOOL FlushFileBuffers(HANDLE file);
  BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
  BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
  // False with ERROR_INVALID_HANDLE when the handle is not one of this file system's.
  BOOL CloseHandle(HANDLE object);
  DWORD GetFileAttributes(const std::string& fileName);
  BOOL SetFileAttributes(const std::string& fileName, DWORD attributes);
  BOOL CreateDirectory(const std::string& pathName);
  BOOL RemoveDirectory(const std::string& pathName);
  BOOL DeleteFile(const std::string& fileName);
  // Without MOVEFILE_DELAY_UNTIL_REBOOT; the host queues delayed operations itself.
  BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags);
  BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists);
  HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData);
  BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData);
  BOOL FindClose(HANDLE findFile);
  BOOL GetFullPathName(const std::string& fileName, std::string& fullPath);
  BOOL GetShortPathName(const std::string& longPath, std::string& shortPath);
  BOOL GetCurrentDirectory(std::string& path);
  BOOL SetCurrentDirectory(const std::string& path);
  BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                          ULONGLONG* totalFreeBytes);

  // The host path a Windows path names (existing components in their host
  // case, missing ones as given). Empty with the last error set when the path
  // cannot be mapped (no such drive, UNC path, invalid name).
  std::optional<std::string> ToHostPath(const std::string& windowsPath);
  // The Windows path of a host path inside a drive (Z: covers every host path).
  std::optional<std::string> ToWindowsPath(const std::string& hostPath);

 private:
  struct State;
  std::unique_ptr<State> State_;
};

}  // namespace win::prefix
