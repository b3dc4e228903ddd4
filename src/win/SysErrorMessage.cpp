// The English system texts of the error codes in ErrorCodes.h, as Windows'
// message table holds them. Inserts such as %1 stay, as they do when the
// engine asks the system with inserts ignored; texts of two sentences keep the
// line break Windows puts between them.
#include "win/SysErrorMessage.h"

#include <algorithm>
#include <iterator>

#include "win/ErrorCodes.h"

namespace win {

namespace {

// One row of the table that SysErrorMessage searches. Both members are constant expressions, so
// the whole table can be built and checked by the compiler, and nothing has to be set up before
// the first lookup.
struct SystemText {
  // The key of the row. A new row goes where its number belongs, not where its name would:
  // ERROR_NOT_ENOUGH_MEMORY is 8 and so follows ERROR_INVALID_HANDLE, which is 6. A code may have
  // one row only, because the lookup stops at the first that matches.
  DWORD Code;
  // Points to a string literal, which lives as long as the program, so nobody frees it. It must
  // not be null, since SysErrorMessage makes a std::string from it. Long texts are written as
  // adjacent literals that the compiler joins, so the space between two words has to stand inside
  // one of them. The texts end at their full stop, without the line break that FormatMessage puts
  // after a message.
  const char* Text;
};

// Sorted by code.
constexpr SystemText SystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_CRC, "Data error (cyclic redundancy check)."},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NETPATH, "The network path was not found."},
    {ERROR_NETWORK_ACCESS_DENIED, "Network access is denied."},
    {ERROR_BAD_NET_NAME, "The network name cannot be found."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_PATH_BUSY, "The path specified cannot be used at this time."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_PARTIAL_COPY, "Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_ARITHMETIC_OVERFLOW, "Arithmetic result exceeded 32 bits."},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_NOACCESS, "Invalid access to memory location."},
    {ERROR_INVALID_FLAGS, "Invalid flags."},
    {ERROR_UNRECOGNIZED_VOLUME,
     "The volume does not contain a recognized file system.\r\n"
     "Please make sure that all required file system drivers are loaded and that the volume is not corrupted."},
    {ERROR_FILE_INVALID,
     "The volume for a file has been externally altered so that the opened file is no longer valid."},
    {ERROR_NO_TOKEN, "An attempt was made to reference a token that does not exist."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT, "The configuration registry database is corrupt."},
    {ERROR_REGISTRY_IO_FAILED,
     "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or write "
     "out, or flush, one of the files that contain the system's image of the registry."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_CHILD_MUST_BE_VOLATILE, "Cannot create a stable subkey under a volatile parent key."},
    {ERROR_SERVICE_DOES_NOT_EXIST, "The specified service does not exist as an installed service."},
    {ERROR_MESSAGE_SYNC_ONLY, "The message can be used only with synchronous operations."},
    {ERROR_BAD_DEVICE, "The specified device name is invalid."},
    {ERROR_NO_NET_OR_BAD_PATH,
     "The network path was either typed incorrectly, does not exist, or the network provider is not currently "
     "available. Please try retyping the path or contact your network administrator."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_NOT_ALL_ASSIGNED, "Not all privileges or groups referenced are assigned to the caller."},
    {ERROR_INVALID_OWNER, "This security ID may not be assigned as the owner of this object."},
    {ERROR_NO_SUCH_PRIVILEGE, "A specified privilege does not exist."},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client."},
    {ERROR_INVALID_SID, "The security ID structure is invalid."},
    {ERROR_BAD_IMPERSONATION_LEVEL,
     "Either a required impersonation level was not provided, or the provided impersonation level is invalid."},
    {ERROR_NO_SUCH_DOMAIN, "The specified domain either does not exist or could not be contacted."},
    {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable."},
    {ERROR_DISK_CORRUPT, "The disk structure is corrupted and unreadable."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file."},
    {ERROR_NOT_A_REPARSE_POINT, "The file or directory is not a reparse point."},
};

// Being constexpr, it can run inside the static_assert below, so the check costs nothing when the
// program runs. Comparing neighbours is enough: if each code is greater than the one before it,
// the whole table is in ascending order.
constexpr bool SortedByCode() {
  // Starts at 1 because each step looks back at the row before; a table of one row would pass
  // without a comparison.
  for (std::size_t i = 1; i < std::size(SystemTexts); ++i) {
    // Equal codes fail as well as falling ones: 2 then 3 passes, while 3 then 2 and 5 then 5 are
    // both refused.
    if (SystemTexts[i - 1].Code >= SystemTexts[i].Code) return false;
  }
  return true;
}
// A row in the wrong place stops the build here. Without this the mistake would show only at run
// time: the binary search could miss codes that are in the table, and the second of two rows with
// one code would never be returned.
static_assert(SortedByCode(), "SystemTexts must be sorted by code, without duplicates");

}  // namespace

// The text for code, or an empty string when the table has no row for it, so a caller that must
// show something has to test for empty. The last error is neither read nor changed; the code comes
// from the caller.
std::string SysErrorMessage(DWORD code) {
  // Finds the first row whose code is not below the wanted one, by halving the range, which is why
  // the order of the table matters. The comparison takes the row first and the number second, as
  // std::lower_bound calls it.
  auto found = std::lower_bound(std::begin(SystemTexts), std::end(SystemTexts), code,
                                [](const SystemText& entry, DWORD wanted) { return entry.Code < wanted; });
  // The row found may belong to a larger code: 7 has no row, so the search stops at 8 and the
  // codes differ. For a code above the last row the search gives the end, which must be tested
  // first because there is no row to read there.
  if (found == std::end(SystemTexts) || found->Code != code) return {};
  // The text is copied into the returned string, so the caller may change it or add to it without
  // touching the table.
  return found->Text;
}

}  // namespace win
