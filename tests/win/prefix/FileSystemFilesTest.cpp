// CreateFile and the handle calls: the five dispositions and their results,
// access checks on handles, read-only files refused even to root, times at
// full precision.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace {

using namespace win;

// Each test runs on a new object of this fixture, so it starts from a prefix with one directory
// and one file of known content. Calls through Prefix-> go to the Windows side under test; calls
// through Prefix. prepare or inspect the host files behind it, which checks results independently.
class FileSystemFilesTest : public ::testing::Test {
 protected:
  FileSystemFilesTest() {
    Prefix.MakeHostDirectory("drive_c/dir");
    Prefix.MakeHostFile("drive_c/dir/existing.txt", "old content");
  }
  cvtest::PrefixFiles Prefix;
};

// Path and Disposition go to CreateFile; the rest is what is expected. A nullptr ContentAfter is
// checked for new.txt alone: the C:\dir rows make no claim about existing.txt.
struct DispositionCase {
  const char* Path;
  DWORD Disposition;
  bool Succeeds;
  DWORD LastError;
  const char* ContentAfter;  // of the host file; nullptr: must not exist
};

TEST_F(FileSystemFilesTest, DispositionsGiveTheirWindowsResults) {
  // CREATE_ALWAYS and OPEN_ALWAYS succeed on a file that is there and report ERROR_ALREADY_EXISTS,
  // which is how a caller learns that the file was there before. For failures the missing part
  // decides: a missing last name gives ERROR_FILE_NOT_FOUND, a parent that is missing or is itself
  // a file gives ERROR_PATH_NOT_FOUND.
  const DispositionCase cases[] = {
      {"C:\\dir\\existing.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old content"},
      {"C:\\DIR\\EXISTING.TXT", CREATE_NEW, false, ERROR_FILE_EXISTS, "old content"},
      {"C:\\dir\\existing.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"C:\\dir\\existing.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old content"},
      {"C:\\dir\\existing.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old content"},
      {"C:\\dir\\existing.txt", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {"C:\\dir\\new.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"C:\\dir\\new.txt", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"C:\\dir\\new.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"C:\\dir\\new.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"C:\\dir\\new.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"C:\\missing\\new.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"C:\\missing\\new.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"C:\\dir\\existing.txt\\x", OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"C:\\dir", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
      {"C:\\dir", CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, nullptr},
      {"C:\\dir\\new.txt", 0, false, ERROR_INVALID_PARAMETER, nullptr},
      {"C:\\dir\\bad>name", CREATE_ALWAYS, false, ERROR_INVALID_NAME, nullptr},
      {"\\\\server\\share\\x", OPEN_EXISTING, false, ERROR_BAD_NETPATH, nullptr},
  };
  for (const DispositionCase& c : cases) {
    // Rows change the file, so each needs its own prefix: the CREATE_ALWAYS row empties
    // existing.txt, and the OPEN_EXISTING row after it expects the old content again.
    cvtest::PrefixFiles prefix;
    prefix.MakeHostDirectory("drive_c/dir");
    prefix.MakeHostFile("drive_c/dir/existing.txt", "old content");
    // A marker that no row expects. A successful call has to set ERROR_SUCCESS itself; if it left
    // the last error alone, 0xDEAD would show up in the comparison.
    SetLastError(0xDEAD);
    HANDLE file = prefix->CreateFile(c.Path, GENERIC_READ | GENERIC_WRITE, 0, c.Disposition, FILE_ATTRIBUTE_NORMAL);
    std::string what = std::string(c.Path) + " disposition " + std::to_string(c.Disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.Succeeds) << what;
    EXPECT_EQ(GetLastError(), c.LastError) << what;
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(prefix->CloseHandle(file));
    }
    std::string name = std::string(c.Path).find("new.txt") != std::string::npos ? "new.txt" : "existing.txt";
    if (c.ContentAfter) {
      EXPECT_EQ(prefix.HostContent("drive_c/dir/" + name), c.ContentAfter) << what;
    } else if (name == "new.txt") {
      EXPECT_FALSE(prefix.HostExists("drive_c/dir/new.txt")) << what;
    }
  }
}

TEST_F(FileSystemFilesTest, ReadsWritesSeeksAndTruncates) {
  HANDLE file = Prefix->CreateFile("C:\\dir\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(Prefix->WriteFile(file, "hello world", 11, &done));
  EXPECT_EQ(done, 11u);
  LONGLONG position = -1;
  // The file has 11 bytes, so five back from the end is 11 - 5 = 6, the offset of the w in world.
  ASSERT_TRUE(Prefix->SetFilePointerEx(file, -5, &position, FILE_END));
  EXPECT_EQ(position, 6);
  char buffer[32] = {};
  ASSERT_TRUE(Prefix->ReadFile(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(Prefix->ReadFile(file, buffer, sizeof buffer, &done));  // at the end: success, nothing read
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(Prefix->SetFilePointerEx(file, -1, &position, FILE_BEGIN));
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // SetEndOfFile cuts at the file pointer, so the pointer is put to 5 first; the reads above had
  // moved it to the end.
  ASSERT_TRUE(Prefix->SetFilePointerEx(file, 5, &position, FILE_BEGIN));
  ASSERT_TRUE(Prefix->SetEndOfFile(file));
  LONGLONG size = 0;
  ASSERT_TRUE(Prefix->GetFileSizeEx(file, &size));
  EXPECT_EQ(size, 5);
  ASSERT_TRUE(Prefix->SetFilePointerEx(file, 0x100000000LL, &position, FILE_BEGIN));  // past 4 GB: 64-bit offsets
  EXPECT_EQ(position, 0x100000000LL);
  EXPECT_TRUE(Prefix->FlushFileBuffers(file));
  ASSERT_TRUE(Prefix->CloseHandle(file));
  // Seeking past the end does not grow the file by itself: with no write at that offset, the host
  // file still ends after five bytes.
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/data.bin"), "hello");
}

TEST_F(FileSystemFilesTest, HandlesRefuseWhatTheyWereNotOpenedFor) {
  // The host file itself is writable, so the refusals below must come from the access the handle
  // was opened with. Changing the size or the times counts as writing.
  HANDLE reader = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_FALSE(Prefix->WriteFile(reader, "x", 1, &done));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Prefix->SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  FILETIME time{1, 1};
  EXPECT_FALSE(Prefix->SetFileTime(reader, nullptr, nullptr, &time));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Prefix->CloseHandle(reader));

  HANDLE writer = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_WRITE, 0, OPEN_EXISTING, 0);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4];
  EXPECT_FALSE(Prefix->ReadFile(writer, buffer, sizeof buffer, &done));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Prefix->CloseHandle(writer));

  // Zero, a number not handed out, INVALID_HANDLE_VALUE and the handle just closed get the same
  // answer. No file is opened after the writer is closed, so its number cannot have passed to
  // another file.
  for (HANDLE unknown : {HANDLE{0}, HANDLE{0x12345678}, INVALID_HANDLE_VALUE, writer}) {
    EXPECT_FALSE(Prefix->ReadFile(unknown, buffer, sizeof buffer, &done));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(Prefix->CloseHandle(unknown));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST_F(FileSystemFilesTest, HandlesAreDistinctWindowsStyleNumbers) {
  HANDLE first = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  HANDLE second = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_NE(first, second);
  EXPECT_GE(first, 0x100u);
  // Windows handles are multiples of four: 0x100 and 0x104 would pass, 0x102 would not.
  EXPECT_EQ(first % 4, 0u);
  EXPECT_LT(second, 0x80000000u);  // never a predefined registry key
}

TEST_F(FileSystemFilesTest, ReadOnlyFilesRefuseWritingEvenToRoot) {
  // Root may open a file for writing whatever its mode, so a plain host open would succeed here
  // for root. The refusal has to come from a look at the write bits, which 0444 clears.
  ASSERT_EQ(chmod(Prefix.Host("drive_c/dir/existing.txt").c_str(), 0444), 0);
  for (DWORD disposition : {CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_WRITE, 0, disposition, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << disposition;
  }
  // CREATE_ALWAYS and TRUNCATE_EXISTING must be refused before they empty the file, not after.
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/existing.txt"), "old content");
  HANDLE reader = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
}

TEST_F(FileSystemFilesTest, ANewReadOnlyFileIsWritableThroughItsHandle) {
  // The read-only attribute binds later opens; the handle that creates the file keeps the write
  // access it asked for.
  HANDLE file = Prefix->CreateFile("C:\\dir\\ro.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(Prefix->WriteFile(file, "data", 4, &done));
  EXPECT_TRUE(Prefix->CloseHandle(file));
  EXPECT_EQ(Prefix.HostMode("drive_c/dir/ro.txt") & 0222, 0u);
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/ro.txt"), "data");
}

TEST_F(FileSystemFilesTest, OverwritingAHiddenFileNeedsItsAttributes) {
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\dir\\existing.txt", FILE_ATTRIBUTE_HIDDEN));
  // Replacing a hidden file requires the caller to pass the hidden attribute again;
  // FILE_ATTRIBUTE_NORMAL does not match, so the call is refused.
  EXPECT_EQ(Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE file = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
}

TEST_F(FileSystemFilesTest, ASymlinkToNothingIsNoFile) {
  Prefix.Link("/nonexistent/cvtest", "drive_c/dir/dangling");
  // The link's name exists but its target does not. OPEN_ALWAYS and CREATE_ALWAYS would create a
  // name that is absent; here they must fail instead of creating the target through the link.
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS}) {
    EXPECT_EQ(Prefix->CreateFile("C:\\dir\\dangling", GENERIC_WRITE, 0, disposition, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << disposition;
  }
  EXPECT_TRUE(Prefix->DeleteFile("C:\\dir\\DANGLING"));  // the link itself goes
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/dangling"));
}

TEST_F(FileSystemFilesTest, TimesKeepTheirFullPrecision) {
  HANDLE file = Prefix->CreateFile("C:\\dir\\existing.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME write{0x12345679u, 0x01d8f0c0u};  // 2022, with 100 ns digits
  // A FILETIME counts units of 100 ns, low half first. This one does not fall on a whole
  // microsecond, so a path that kept microseconds would lose its last digit.
  FILETIME access{0x00000001u, 0x01d00000u};
  FILETIME creation{0x11111111u, 0x01c00000u};
  ASSERT_TRUE(Prefix->SetFileTime(file, &creation, &access, &write));
  FILETIME gotCreation, gotAccess, gotWrite;
  ASSERT_TRUE(Prefix->GetFileTime(file, &gotCreation, &gotAccess, &gotWrite));
  EXPECT_EQ(gotWrite, write);
  EXPECT_EQ(gotAccess, access);
  EXPECT_EQ(gotCreation, write);  // the host keeps no creation time; it was accepted and dropped

  FILETIME later{0x00000000u, 0x01e00000u};
  ASSERT_TRUE(Prefix->SetFileTime(file, nullptr, nullptr, &later));  // the others stay as they are
  ASSERT_TRUE(Prefix->GetFileTime(file, nullptr, &gotAccess, &gotWrite));
  EXPECT_EQ(gotWrite, later);
  EXPECT_EQ(gotAccess, access);
}

TEST_F(FileSystemFilesTest, DiskFreeSpaceComesFromTheHost) {
  // The host's disk gives different numbers on different machines, so the relations are tested:
  // what the caller may use is at most what is free, and that at most the total.
  ULONGLONG available = 0, total = 0, free = 0;
  ASSERT_TRUE(Prefix->GetDiskFreeSpaceEx("C:\\", &available, &total, &free));
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, free);
  EXPECT_LE(free, total);
  EXPECT_TRUE(Prefix->GetDiskFreeSpaceEx("C:\\DIR\\", &available, nullptr, nullptr));
  EXPECT_FALSE(Prefix->GetDiskFreeSpaceEx("C:\\missing\\", &available, &total, &free));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Prefix->GetDiskFreeSpaceEx("\\\\server\\share\\", &available, &total, &free));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

}  // namespace
