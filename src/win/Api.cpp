// The Win32-shaped calls over the installed Host. The buffer rules of Windows
// live here once, so every backend answers a too-small buffer the same way.
#include "win/Api.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace win {

namespace {

// Asks CurrentHost() on each call instead of keeping a reference, so this layer stores no Host of
// its own. Plain calls below pass the Host's result through unchanged; the others add only null
// checks, buffer rules and last-error codes that the Host interface does not cover.
Host& H() { return CurrentHost(); }

// The rule of GetWindowsDirectory, GetEnvironmentVariable and their kin: the
// length without the terminator when it fits, else the size needed with it.
DWORD CopyToBuffer(const std::string& text, char* buffer, DWORD size) {
  // Nothing is written when the text does not fit, so the buffer may be null if size is 0.
  // Example: a text of 10 characters gives 11 for a size of 10, and 10 for a size of 11. A caller
  // therefore knows it has the text when the result is below the size it passed.
  if (text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// The rule of the profile functions: as much as fits, always terminated.
DWORD CopyTruncated(const std::string& text, char* buffer, DWORD size) {
  // size must be at least 1, since size - 1 would wrap for 0. GetPrivateProfileString turns 0 away
  // first, and SHGetFolderPath passes MAX_PATH.
  DWORD length = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}

// A list of names as the profile functions return it: each name terminated,
// one more terminator at the end; a list that does not fit is cut, its last
// name terminated twice, and the result is size - 2.
DWORD CopyNameList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  // Example: the names "ab" and "cd" make a list of 6 characters with their terminators. A size of
  // 7 takes it whole and returns 6. A size of 5 takes 3 characters, writes two terminators after
  // them and returns 3.
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  // size - 2 below would wrap for a size of 0 or 1, so these are answered here, with a terminator
  // where there is room for one.
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// Keeps a null pointer apart from an empty string on the way to the Host. The test is also needed
// because a std::string must not be built from a null pointer.
std::optional<std::string> OptionalText(const char* text) {
  if (!text) return std::nullopt;
  return std::string(text);
}

// Atomic so that SetErrorMode can swap in the new mode and hand back the previous one in a single
// step, even with several threads calling it.
std::atomic<UINT> ProcessErrorMode{0};

}  // namespace

HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                  DWORD flagsAndAttributes) {
  return H().CreateFile(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  return H().ReadFile(file, buffer, bytesToRead, bytesRead);
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) {
  return H().WriteFile(file, buffer, bytesToWrite, bytesWritten);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  // With a high half, the two parts form one signed 64-bit distance. The low part goes through
  // DWORD so that its top bit is not extended over the high half: high 0 and low 0x80000000 mean 2
  // GiB forward, high -1 and low -1 mean one byte back. Without a high half, distance is an
  // ordinary signed 32-bit value.
  LONGLONG move = distanceHigh
                      ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                              static_cast<DWORD>(distance))
                      : distance;
  LONGLONG position = 0;
  if (!H().SetFilePointerEx(file, move, &position, moveMethod)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) {
    *distanceHigh = static_cast<LONG>(position >> 32);
  } else if (position > 0xFFFFFFFFLL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  DWORD low = static_cast<DWORD>(position & 0xFFFFFFFFu);
  // A valid position can have a low half equal to the failure value, for example 0x1FFFFFFFF.
  // Clearing the last error lets a caller who sees that value tell success from failure with
  // GetLastError.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) {
  return H().SetFilePointerEx(file, distance, newPosition, moveMethod);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  LONGLONG size = 0;
  if (!H().GetFileSizeEx(file, &size)) return 0xFFFFFFFFu;
  // A size of 5 GiB is 0x140000000, so the high part is 1 and the low part 0x40000000. A caller
  // that passes null for sizeHigh gets the low part alone.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size) >> 32);
  DWORD low = static_cast<DWORD>(size & 0xFFFFFFFFu);
  // The same ambiguity as in SetFilePointer: this low half is also the failure value, so the last
  // error has to say that the call succeeded.
  if (low == 0xFFFFFFFFu) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL GetFileSizeEx(HANDLE file, LONGLONG* size) { return H().GetFileSizeEx(file, size); }
BOOL SetEndOfFile(HANDLE file) { return H().SetEndOfFile(file); }
BOOL FlushFileBuffers(HANDLE file) { return H().FlushFileBuffers(file); }

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  return H().GetFileTime(file, creation, lastAccess, lastWrite);
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  return H().SetFileTime(file, creation, lastAccess, lastWrite);
}

BOOL CloseHandle(HANDLE object) { return H().CloseHandle(object); }
DWORD GetFileAttributes(const std::string& fileName) { return H().GetFileAttributes(fileName); }
BOOL SetFileAttributes(const std::string& fileName, DWORD attributes) {
  return H().SetFileAttributes(fileName, attributes);
}
BOOL CreateDirectory(const std::string& pathName) { return H().CreateDirectory(pathName); }
BOOL CreatePrivateDirectory(const std::string& pathName) { return H().CreatePrivateDirectory(pathName); }
BOOL RemoveDirectory(const std::string& pathName) { return H().RemoveDirectory(pathName); }
BOOL DeleteFile(const std::string& fileName) { return H().DeleteFile(fileName); }

// MoveFile moves a file to another drive as well, as on Windows.
BOOL MoveFile(const std::string& existingFileName, const std::string& newFileName) {
  return H().MoveFileEx(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) {
  return H().MoveFileEx(existingFileName, newFileName, flags);
}

BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists) {
  return H().CopyFile(existingFileName, newFileName, failIfExists);
}

HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) {
  return H().FindFirstFile(fileName, findData);
}
BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) { return H().FindNextFile(findFile, findData); }
BOOL FindClose(HANDLE findFile) { return H().FindClose(findFile); }

DWORD GetFullPathName(const std::string& fileName, DWORD bufferLength, char* buffer) {
  std::string fullPath;
  // 0 means failure here. A path that is merely too long for the buffer gives the size needed
  // instead, which is above 0.
  if (!H().GetFullPathName(fileName, fullPath)) return 0;
  return CopyToBuffer(fullPath, buffer, bufferLength);
}

DWORD GetShortPathName(const std::string& longPath, char* buffer, DWORD bufferLength) {
  std::string shortPath;
  if (!H().GetShortPathName(longPath, shortPath)) return 0;
  return CopyToBuffer(shortPath, buffer, bufferLength);
}

DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer) {
  std::string path;
  if (!H().GetCurrentDirectory(path)) return 0;
  return CopyToBuffer(path, buffer, bufferLength);
}

BOOL SetCurrentDirectory(const std::string& path) { return H().SetCurrentDirectory(path); }

BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes) {
  return H().GetDiskFreeSpaceEx(directoryName, freeBytesAvailable, totalBytes, totalFreeBytes);
}

UINT GetWindowsDirectory(char* buffer, UINT size) { return CopyToBuffer(H().GetWindowsDirectory(), buffer, size); }
UINT GetSystemDirectory(char* buffer, UINT size) { return CopyToBuffer(H().GetSystemDirectory(), buffer, size); }

// The error mode only keeps Windows from showing its own boxes; nothing here
// shows any, so it is just remembered.
UINT SetErrorMode(UINT mode) { return ProcessErrorMode.exchange(mode); }

LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY* result) {
  // The Host writes the key through a reference, so a null pointer has to be refused before it is
  // dereferenced.
  if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  return H().RegOpenKeyEx(key, subKey, options, desired, *result);
}

// The unnamed DWORD is the reserved parameter of the Win32 call; its value is ignored and not
// passed on. disposition goes to the Host as the pointer it is, while result must not be null.
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, DWORD, const std::string& className, DWORD options,
                    REGSAM desired, HKEY* result, DWORD* disposition) {
  if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  return H().RegCreateKeyEx(key, subKey, className, options, desired, *result, disposition);
}

LONG RegCloseKey(HKEY key) { return H().RegCloseKey(key); }

LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* dataSize) {
  // Without a size there is no way to know how much the data buffer holds.
  if (data && !dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::vector<BYTE> value;
  // The Host is asked for the bytes only when the caller gave a size; otherwise the call reports
  // just the type and whether the value can be read.
  LONG result = H().RegQueryValueEx(key, valueName, type, dataSize ? &value : nullptr);
  if (result != static_cast<LONG>(ERROR_SUCCESS) || !dataSize) return result;
  // The capacity has to be saved before *dataSize is overwritten with the real size. Example: 4
  // bytes offered for a value of 10 leave *dataSize at 10 and return ERROR_MORE_DATA, with data
  // untouched, so the caller can allocate 10 bytes and ask again.
  DWORD available = *dataSize;
  *dataSize = static_cast<DWORD>(value.size());
  // Null data is the size query: it succeeds, with the size already stored.
  if (!data) return result;
  if (available < value.size()) return static_cast<LONG>(ERROR_MORE_DATA);
  std::copy(value.begin(), value.end(), data);
  return result;
}

LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  return H().RegSetValueEx(key, valueName, type, data, dataSize);
}

LONG RegDeleteValue(HKEY key, const std::string& valueName) { return H().RegDeleteValue(key, valueName); }
LONG RegDeleteKey(HKEY key, const std::string& subKey) { return H().RegDeleteKey(key, subKey); }

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize) {
  if (!name || !nameSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::string subKey;
  LONG result = H().RegEnumKeyEx(key, index, subKey);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) return result;
  // The size given must include room for the terminator, but the size handed back leaves it out.
  // For "Run", 4 goes in and 3 comes out, so a loop must set *nameSize again before each call.
  // When the name does not fit, name and *nameSize stay as they were; RegQueryInfoKey can supply
  // the longest length beforehand.
  if (subKey.size() + 1 > *nameSize) return static_cast<LONG>(ERROR_MORE_DATA);
  std::memcpy(name, subKey.c_str(), subKey.size() + 1);
  *nameSize = static_cast<DWORD>(subKey.size());
  return result;
}

LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
  if (!valueName || !valueNameSize || (data && !dataSize)) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::string name;
  std::vector<BYTE> value;
  LONG result = H().RegEnumValue(key, index, name, type, dataSize ? &value : nullptr);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) return result;
  // The name is checked before the data. If it does not fit, neither size is changed, so
  // ERROR_MORE_DATA with an unchanged *dataSize does not show how large the data is.
  if (name.size() + 1 > *valueNameSize) return static_cast<LONG>(ERROR_MORE_DATA);
  std::memcpy(valueName, name.c_str(), name.size() + 1);
  *valueNameSize = static_cast<DWORD>(name.size());
  if (!dataSize) return result;
  // From here on the name has been delivered, and the data follows the rule of RegQueryValueEx:
  // *dataSize receives the real size even when the copy is refused.
  DWORD available = *dataSize;
  *dataSize = static_cast<DWORD>(value.size());
  if (!data) return result;
  if (available < value.size()) return static_cast<LONG>(ERROR_MORE_DATA);
  std::copy(value.begin(), value.end(), data);
  return result;
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen, FILETIME* lastWriteTime) {
  // The Host fills a local structure and the caller's variables are set only after success, so a
  // failed call leaves them alone. Each output may be null when it is not wanted.
  REG_KEY_INFO info;
  LONG result = H().RegQueryInfoKey(key, info);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) return result;
  if (subKeys) *subKeys = info.SubKeys;
  if (maxSubKeyLen) *maxSubKeyLen = info.MaxSubKeyLen;
  if (values) *values = info.Values;
  if (maxValueNameLen) *maxValueNameLen = info.MaxValueNameLen;
  if (maxValueLen) *maxValueLen = info.MaxValueLen;
  if (lastWriteTime) *lastWriteTime = info.LastWriteTime;
  return result;
}

LONG RegFlushKey(HKEY key) { return H().RegFlushKey(key); }

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const std::string& fileName) {
  if (!buffer || size == 0) return 0;
  // The section is tested before the key: with a null section the key is not looked at, and the
  // answer is the list of sections.
  if (!section) return CopyNameList(H().GetProfileSectionNames(fileName), buffer, size);
  if (!key) return CopyNameList(H().GetProfileKeyNames(fileName, section), buffer, size);
  // A key that exists with an empty value counts as found and gives an empty string; the default
  // is for a missing value only.
  if (std::optional<std::string> value = H().GetProfileValue(fileName, section, key))
    return CopyTruncated(*value, buffer, size);
  // Windows drops the trailing blanks of the default.
  std::string fallback = defaultValue ? defaultValue : "";
  // For "abc  " the last non-blank is at 2, so erasing starts at 3. When there is none, npos + 1
  // wraps to 0 and the whole text goes, which is right for a default made of blanks alone.
  fallback.erase(fallback.find_last_not_of(' ') + 1);
  return CopyTruncated(fallback, buffer, size);
}

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, "");
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const std::string& fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value = H().GetProfileValue(fileName, section, key);
  // The default stands in for a missing or empty value only. Text that does not start with a
  // number, such as "abc", gives 0 from the loop below.
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  const std::string& text = *value;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  unsigned base = 10;
  // Both characters of the prefix must be there before they are read. "0x1F" continues at "1F" in
  // base 16 and gives 1 * 16 + 15 = 31.
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }
  UINT number = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    // 99 lies above both bases, so a character that is no digit ends the number just as a digit
    // too large for the base does: "12abc" gives 12 in base 10. Too many digits wrap around in the
    // unsigned arithmetic.
    unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                     : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                     : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                            : 99u;
    if (digit >= base) break;
    number = number * base + digit;
  }
  // The sign is applied by unsigned wrap-around: "-12" returns 0xFFFFFFF4, which reads as -12 when
  // the caller converts it to int.
  return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName) {
  // A null section is accepted only when key and value are null too. The other null arguments
  // carry a meaning of their own and reach the Host as absent values, not as empty strings.
  if (!section && (key || value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return H().WriteProfileValue(fileName, OptionalText(section), OptionalText(key), OptionalText(value));
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, "");
}

std::string GetCommandLine() { return H().GetCommandLine(); }

DWORD GetEnvironmentVariable(const std::string& name, char* buffer, DWORD size) {
  std::optional<std::string> value = H().GetEnvironmentVariable(name);
  // A variable that is defined but empty also returns 0 when the buffer has room. This function
  // sets the error code only for the undefined one, so a caller who must tell them apart clears
  // the last error first.
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyToBuffer(*value, buffer, size);
}

BOOL SetEnvironmentVariable(const std::string& name, const char* value) {
  return H().SetEnvironmentVariable(name, OptionalText(value));
}

// %NAME% is replaced when NAME is defined and kept as written when it is not;
// either way the scan goes on after the closing '%'.
DWORD ExpandEnvironmentStrings(const std::string& source, char* buffer, DWORD size) {
  std::string expanded;
  std::size_t at = 0;
  while (at < source.size()) {
    std::size_t open = source.find('%', at);
    if (open == std::string::npos) {
      expanded.append(source, at, std::string::npos);
      break;
    }
    // Text before the '%' is copied as it stands. Inserted values go straight into the result and
    // are not scanned again, so a '%' inside a value cannot start another replacement.
    expanded.append(source, at, open - at);
    std::size_t close = source.find('%', open + 1);
    // A '%' without a partner is ordinary text, and so is all that follows it.
    if (close == std::string::npos) {
      expanded.append(source, open, std::string::npos);
      break;
    }
    std::string name = source.substr(open + 1, close - open - 1);
    // "%%" has an empty name, is not looked up, and stays as two percent signs.
    std::optional<std::string> value = name.empty() ? std::nullopt : H().GetEnvironmentVariable(name);
    if (value)
      expanded += *value;
    else
      expanded.append(source, open, close - open + 1);
    // The closing '%' is used up even when the name was unknown. In "%A%B%" with A undefined,
    // "%A%" is kept and the scan goes on at "B%", so B is not looked up even if it is defined.
    at = close + 1;
  }
  // The result counts the terminator on success as well, unlike CopyToBuffer, so the text fits
  // when the result is not above size. A null or too small buffer is left untouched.
  DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  if (buffer && needed <= size) std::memcpy(buffer, expanded.c_str(), needed);
  return needed;
}

BOOL GetVersionEx(OSVERSIONINFOEX& info) { return H().GetVersionEx(info); }

BOOL GetComputerName(char* buffer, DWORD* size) {
  std::string name;
  if (!size || !H().GetComputerName(name)) return FALSE;
  // Example with the name "PC": a size of 2 fails and sets *size to 3, the room needed with the
  // terminator. A size of 3 succeeds and sets *size to 2, the length alone.
  if (name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

// Unlike GetComputerName, the size given back counts the terminator.
BOOL GetUserName(char* buffer, DWORD* size) {
  std::string name;
  if (!size || !H().GetUserName(name)) return FALSE;
  // The error code differs from the one in GetComputerName, so code that retries with a larger
  // buffer has to test for the right one of the two.
  if (name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

LANGID GetUserDefaultLangID() { return H().GetUserDefaultLangID(); }
LANGID GetUserDefaultUILanguage() { return H().GetUserDefaultUILanguage(); }
LANGID GetSystemDefaultLangID() { return H().GetSystemDefaultLangID(); }
UINT GetACP() { return H().GetACP(); }
int GetSystemMetrics(int index) { return H().GetSystemMetrics(index); }

BOOL CheckTokenMembership(const std::string& sid, BOOL* isMember) {
  if (!isMember) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return H().CheckTokenMembership(sid, *isMember);
}

BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups) { return H().GetTokenGroups(groups); }

HRESULT SHGetFolderPath(int csidl, DWORD flags, char* path) {
  std::string folder;
  HRESULT result = H().SHGetFolderPath(csidl, flags, folder);
  // path must have room for MAX_PATH characters, as no size is passed. On failure it receives an
  // empty string, so a caller that ignores the result does not read an uninitialised buffer.
  if (path) CopyTruncated(SUCCEEDED(result) ? folder : std::string(), path, MAX_PATH);
  return result;
}

BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                   DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO& startupInfo,
                   PROCESS_INFORMATION& processInformation) {
  return H().CreateProcess(applicationName, commandLine, inheritHandles, creationFlags, currentDirectory, startupInfo,
                           processInformation);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return H().WaitForMultipleObjects({handle}, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  // The vector below is built from a pointer range, so the pointer and count have to be valid
  // before it is made.
  if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return H().WaitForMultipleObjects(std::vector<HANDLE>(handles, handles + count), waitAll, milliseconds);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD) {
  // The count must be at least 1 here too, because the check in WaitForMultipleObjects applies.
  // The unnamed last parameter is the wake mask, which has no effect.
  return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return H().GetExitCodeProcess(process, *exitCode);
}

DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) { return H().WaitForInputIdle(process, milliseconds); }

HANDLE CreateMutex(const std::string& name) { return H().CreateMutex(name); }

HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, const std::string& name) {
  // The Host's call has no parameter for inheritance, so a request for an inheritable handle is
  // refused rather than quietly answered with a different kind.
  if (inheritHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return H().OpenMutex(desiredAccess, name);
}

DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showCmd) {
  return H().ShellExecute(operation, file, parameters, directory, showCmd);
}

HRESULT SaveShellLink(const SHELL_LINK& link, const std::string& fileName) { return H().SaveShellLink(link, fileName); }

int AddFontResource(const std::string& fileName) { return H().AddFontResource(fileName); }
BOOL RemoveFontResource(const std::string& fileName) { return H().RemoveFontResource(fileName); }

DWORD GetNamedSecurityInfo(const std::string& objectName, DWORD objectType, DWORD securityInfo,
                           std::vector<ACCESS_ACE>& dacl) {
  // The match is exact: a request that combines the DACL with other parts is refused as a whole.
  // The error is the return value and the last error is not set here.
  if (securityInfo != DACL_SECURITY_INFORMATION) return ERROR_INVALID_PARAMETER;
  return H().GetNamedSecurityInfo(objectName, objectType, dacl);
}

DWORD SetEntriesInAcl(const std::vector<EXPLICIT_ACCESS>& entries, const std::vector<ACCESS_ACE>* oldAcl,
                      std::vector<ACCESS_ACE>& newAcl) {
  // All changes are made on a copy. An invalid entry halfway through the list returns without
  // touching newAcl, and oldAcl may point to the same vector as newAcl.
  std::vector<ACCESS_ACE> acl = oldAcl ? *oldAcl : std::vector<ACCESS_ACE>();
  for (const EXPLICIT_ACCESS& entry : entries) {
    if (entry.Trustee.TrusteeForm != TRUSTEE_IS_SID || entry.Trustee.Sid.empty()) return ERROR_INVALID_PARAMETER;
    // Only the two flags that pass an entry on to files and to folders are kept; other bits of
    // grfInheritance are dropped without an error.
    const BYTE flags = static_cast<BYTE>(entry.grfInheritance & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
    const std::string& sid = entry.Trustee.Sid;
    // Inherited entries do not match, so setting or revoking a trustee's rights leaves in place
    // what comes from the parent object.
    auto explicitOf = [&sid](const ACCESS_ACE& ace) { return ace.Sid == sid && !(ace.AceFlags & INHERITED_ACE); };
    switch (entry.grfAccessMode) {
      case GRANT_ACCESS: {
        // Rights are merged only when the inheritance flags are equal, since one entry has a
        // single set of flags for its whole mask. An entry with mask 0x1 that is granted 0x2
        // becomes 0x3; with different flags a second entry is added. Denying entries of the
        // trustee stay.
        auto allowing = std::find_if(acl.begin(), acl.end(), [&](const ACCESS_ACE& ace) {
          return explicitOf(ace) && ace.AceType == ACCESS_ALLOWED_ACE_TYPE && ace.AceFlags == flags;
        });
        if (allowing != acl.end())
          allowing->Mask |= entry.grfAccessPermissions;
        else
          acl.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, entry.grfAccessPermissions, sid});
        break;
      }
      case SET_ACCESS:
        // Removes the trustee's explicit entries of both kinds, allowing and denying, whatever
        // their flags, before the one new entry goes in.
        std::erase_if(acl, explicitOf);
        acl.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, entry.grfAccessPermissions, sid});
        break;
      // Always a new entry, with no merging and no removal of the trustee's allowing entries. It
      // takes effect through the ordering below, which puts it ahead of them.
      case DENY_ACCESS: acl.push_back({ACCESS_DENIED_ACE_TYPE, flags, entry.grfAccessPermissions, sid}); break;
      case REVOKE_ACCESS: std::erase_if(acl, explicitOf); break;
      default: return ERROR_INVALID_PARAMETER;
    }
  }
  // Windows reads a DACL from the front, so an explicit denial must come before the entries that
  // allow. Inherited denials are not moved, and the stable partition keeps the order within both
  // groups: allow A, inherited deny B, deny C becomes deny C, allow A, inherited deny B.
  std::stable_partition(acl.begin(), acl.end(), [](const ACCESS_ACE& ace) {
    return ace.AceType == ACCESS_DENIED_ACE_TYPE && !(ace.AceFlags & INHERITED_ACE);
  });
  newAcl = std::move(acl);
  return ERROR_SUCCESS;
}

DWORD SetNamedSecurityInfo(const std::string& objectName, DWORD objectType, DWORD securityInfo,
                           const std::vector<ACCESS_ACE>& dacl) {
  if (securityInfo != DACL_SECURITY_INFORMATION) return ERROR_INVALID_PARAMETER;
  return H().SetNamedSecurityInfo(objectName, objectType, dacl);
}

BOOL ExitWindowsEx(UINT flags, DWORD reason) { return H().ExitWindowsEx(flags, reason); }

void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) {
  return H().VirtualAlloc(address, size, allocationType, protect);
}

BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) { return H().VirtualFree(address, size, freeType); }

// Depends on the code page the Host reports at the time of the call. In 932 the lead bytes form
// two ranges, and 0xA0 to 0xDF between them are single-byte characters. Every code page not listed
// is treated as single-byte.
BOOL IsDBCSLeadByte(BYTE testChar) {
  switch (GetACP()) {
    case 932: return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC);
    case 936:
    case 949:
    case 950: return testChar >= 0x81 && testChar <= 0xFE;
    default: return FALSE;
  }
}

std::size_t CharNext(const std::string& s, std::size_t at) {
  if (at >= s.size()) return s.size();
  // A lead byte at the very end of the string has no second byte and counts as one, so the result
  // never goes past s.size(). The cast to BYTE matters because char may be signed, and lead bytes
  // are above 0x7F.
  std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(s[at])) && at + 1 < s.size() ? 2 : 1;
  return at + step;
}

// A double-byte string cannot be walked backwards, so scan from the start.
std::size_t CharPrev(const std::string& s, std::size_t at) {
  std::size_t previous = 0;
  // Example in code page 932 with the bytes 0x83 0x5C 0x41: the characters start at 0 and 2, so
  // CharPrev gives 2 for position 3 and 0 for position 2. The 0x5C is the second half of a
  // character, not a backslash, which a plain step back would miss. Position 0 gives 0. Each call
  // costs a scan up to `at`, so walking a long string backwards this way is slow.
  for (std::size_t i = 0; i < at && i < s.size(); i = CharNext(s, i)) previous = i;
  return previous;
}

}  // namespace win
