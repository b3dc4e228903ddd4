// The texts the engine puts into its error messages: one for every code it
// can meet, shaped as Windows gives them, and nothing made up for the rest.
#include <gtest/gtest.h>

#include <string>

#include "win/ErrorCodes.h"
#include "win/SysErrorMessage.h"

namespace {

using namespace win;

// Every code of ErrorCodes.h: a code added there without a text shows here.
constexpr DWORD KnownCodes[] = {
    ERROR_SUCCESS, ERROR_INVALID_FUNCTION, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_TOO_MANY_OPEN_FILES,
    ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_DATA, ERROR_OUTOFMEMORY,
    ERROR_INVALID_DRIVE, ERROR_CURRENT_DIRECTORY, ERROR_NOT_SAME_DEVICE, ERROR_NO_MORE_FILES, ERROR_WRITE_PROTECT,
    ERROR_NOT_READY, ERROR_CRC, ERROR_SEEK, ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_GEN_FAILURE,
    ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_HANDLE_EOF, ERROR_HANDLE_DISK_FULL, ERROR_NOT_SUPPORTED,
    ERROR_BAD_NETPATH, ERROR_NETWORK_ACCESS_DENIED, ERROR_BAD_NET_NAME, ERROR_FILE_EXISTS, ERROR_CANNOT_MAKE,
    ERROR_INVALID_PARAMETER, ERROR_BROKEN_PIPE, ERROR_OPEN_FAILED, ERROR_BUFFER_OVERFLOW, ERROR_DISK_FULL,
    ERROR_CALL_NOT_IMPLEMENTED, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_NAME, ERROR_MOD_NOT_FOUND,
    ERROR_PROC_NOT_FOUND, ERROR_NEGATIVE_SEEK, ERROR_DIR_NOT_EMPTY, ERROR_PATH_BUSY, ERROR_BAD_PATHNAME, ERROR_BUSY,
    ERROR_ALREADY_EXISTS, ERROR_BAD_EXE_FORMAT, ERROR_ENVVAR_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE, ERROR_MORE_DATA,
    ERROR_NO_MORE_ITEMS, ERROR_DIRECTORY, ERROR_NOT_OWNER, ERROR_PARTIAL_COPY, ERROR_INVALID_ADDRESS,
    ERROR_ARITHMETIC_OVERFLOW, ERROR_OPERATION_ABORTED, ERROR_NOACCESS, ERROR_CANTOPEN, ERROR_CANTREAD,
    ERROR_CANTWRITE, ERROR_REGISTRY_CORRUPT, ERROR_REGISTRY_IO_FAILED, ERROR_KEY_DELETED,
    ERROR_CHILD_MUST_BE_VOLATILE, ERROR_SERVICE_DOES_NOT_EXIST, ERROR_INVALID_FLAGS, ERROR_NO_TOKEN,
    ERROR_BAD_DEVICE, ERROR_NO_NET_OR_BAD_PATH, ERROR_CANCELLED, ERROR_NOT_ALL_ASSIGNED, ERROR_PRIVILEGE_NOT_HELD,
    ERROR_INVALID_OWNER, ERROR_NO_SUCH_PRIVILEGE, ERROR_INVALID_SID, ERROR_BAD_IMPERSONATION_LEVEL,
    ERROR_NO_SUCH_DOMAIN, ERROR_INVALID_WINDOW_HANDLE, ERROR_TIMEOUT, ERROR_FILE_CORRUPT, ERROR_DISK_CORRUPT,
    ERROR_UNRECOGNIZED_VOLUME, ERROR_FILE_INVALID, ERROR_MESSAGE_SYNC_ONLY, ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_NOT_A_REPARSE_POINT
};

// Checks only the shape that every text shares, so a code added to the table needs no new
// expectation here. The exact wording is checked for a few codes in the next test.
TEST(SysErrorMessage, EveryKnownCodeHasAWindowsShapedText) {
  for (DWORD code : KnownCodes) {
    // Adds the code to any failure below, which would otherwise not say which round of the loop
    // failed.
    SCOPED_TRACE(code);
    std::string text = SysErrorMessage(code);
    // This must stop the test on an empty text: back() and front() are undefined for an empty
    // string, and size() - 2 would wrap round to a huge position.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.');
    // The search starts at the last two characters, so a line break further inside is allowed. The
    // text for ERROR_SUCCESS has 37 characters, so only positions 35 and 36 are looked at.
    EXPECT_EQ(text.find_first_of("\r\n", text.size() - 2), std::string::npos) << "trailing line break";
    EXPECT_NE(text.front(), ' ');
  }
}

TEST(SysErrorMessage, GivesTheSystemsOwnWords) {
  struct Case {
    DWORD Code;
    const char* Text;
  } cases[] = {
      {ERROR_SUCCESS, "The operation completed successfully."},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
      {ERROR_ACCESS_DENIED, "Access is denied."},
      {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
      {ERROR_DISK_FULL, "There is not enough space on the disk."},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
      {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},  // inserts are not filled
      {ERROR_NOT_A_REPARSE_POINT, "The file or directory is not a reparse point."},
  };
  // The left side is a std::string, so this compares characters and not pointers. The code is
  // printed on failure to tell which row was wrong.
  for (const Case& c : cases) EXPECT_EQ(SysErrorMessage(c.Code), c.Text) << c.Code;
}

TEST(SysErrorMessage, KeepsTheLineBreakInsideATwoLineText) {
  // The counterpart of the trailing check above: only the break at the end has to go, and the CR
  // LF after the first sentence must survive.
  EXPECT_NE(SysErrorMessage(ERROR_UNRECOGNIZED_VOLUME).find(".\r\nPlease make sure"), std::string::npos);
}

TEST(SysErrorMessage, UnknownCodesHaveNoText) {
  // An empty string is the answer for an unknown code, not a placeholder. The 7 lies in a gap
  // between known codes, 4391 is one above ERROR_NOT_A_REPARSE_POINT, and 0xFFFFFFFF is the
  // largest DWORD.
  for (DWORD code : {DWORD(7), DWORD(999), DWORD(4391), DWORD(0xFFFFFFFFu)}) EXPECT_EQ(SysErrorMessage(code), "");
}

}  // namespace
