// FindFirstFile/FindNextFile over a prefix: masks, the `.` and `..` entries,
// what a search reports per entry, and its errors.
#include <gtest/gtest.h>

#include <set>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace {

using namespace win;

// Searches one known directory through the prefix's find calls and compares names, attributes,
// sizes and error codes with the Windows results. The constructor writes the entries straight to
// the host, so each test starts from the same tree. Find runs a whole search, from the first entry
// to the close, for tests that care only about names; tests that check one entry's data hold the
// search handle themselves. Failures are told apart through GetLastError, which has to be read
// before the next prefix call.
class FileFindTest : public ::testing::Test {
 protected:
  FileFindTest() {
    Prefix.MakeHostDirectory("drive_c/dir");
    Prefix.MakeHostDirectory("drive_c/dir/Sub");
    Prefix.MakeHostFile("drive_c/dir/readme", "12345");
    Prefix.MakeHostFile("drive_c/dir/Setup.exe", "MZ");
    Prefix.MakeHostFile("drive_c/dir/notes.txt", "");
    Prefix.MakeHostFile("drive_c/dir/caf\xc3\xa9.txt", "");  // café
    Prefix.MakeHostFile("drive_c/dir/\xe2\x82\xac.txt", "");  // €: in 1252 too
    Prefix.MakeHostFile("drive_c/dir/\xe6\x97\xa5.txt", "");  // 日: not in 1252
  }

  // Stores an error only when the search cannot start; after a search that ran, `error` keeps its
  // old value. The set drops order and would hide an entry reported twice.
  std::set<std::string> Find(const std::string& pattern, DWORD* error = nullptr) {
    std::set<std::string> names;
    WIN32_FIND_DATA data;
    HANDLE search = Prefix->FindFirstFile(pattern, data);
    if (search == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return names;
    }
    // FindFirstFile has already filled `data` with the first entry, so it is inserted before the
    // first FindNextFile.
    do names.insert(data.cFileName);
    while (Prefix->FindNextFile(search, data));
    // FindNextFile returns false for a failure as well as for the end, so the error shows that the
    // listing is complete.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(Prefix->FindClose(search));
    return names;
  }

  cvtest::PrefixFiles Prefix;
};

TEST_F(FileFindTest, MasksSelectAsOnWindows) {
  using Names = std::set<std::string>;
  // Names come back in code page 1252: the UTF-8 bytes c3 a9 become e9, e2 82 ac become 80, and
  // the character that 1252 lacks becomes a question mark.
  const Names all = {".", "..", "Sub", "readme", "Setup.exe", "notes.txt", "caf\xe9.txt", "\x80.txt", "?.txt"};
  EXPECT_EQ(Find("C:\\dir\\*"), all);
  // `*.*` also selects names without a dot, such as Sub and readme.
  EXPECT_EQ(Find("C:\\DIR\\*.*"), all);
  // A mask ending in a dot selects only names without an extension, and the two dot entries count
  // among them.
  EXPECT_EQ(Find("C:\\dir\\*."), (Names{".", "..", "Sub", "readme"}));
  EXPECT_EQ(Find("c:/dir/*.TXT"), (Names{"notes.txt", "caf\xe9.txt", "\x80.txt", "?.txt"}));
  EXPECT_EQ(Find("C:\\dir\\SETUP.EXE"), (Names{"Setup.exe"}));
  // c9 is the capital of e9 in 1252, so case folding must reach beyond ASCII.
  EXPECT_EQ(Find("C:\\dir\\CAF\xc9.*"), (Names{"caf\xe9.txt"}));
}

TEST_F(FileFindTest, DriveRootsHaveNoDotEntries) {
  std::set<std::string> names = Find("C:\\*");
  EXPECT_EQ(names, (std::set<std::string>{"dir"}));
}

TEST_F(FileFindTest, RelativePatternsUseTheCurrentDirectory) {
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:\\dir"));
  EXPECT_EQ(Find("*.exe"), (std::set<std::string>{"Setup.exe"}));
  // A pattern without wildcards finds one entry and reports it as stored, not as asked for.
  EXPECT_EQ(Find("sub"), (std::set<std::string>{"Sub"}));
}

TEST_F(FileFindTest, ReportsAttributesTimesAndSizes) {
  WIN32_FIND_DATA data;
  HANDLE search = Prefix->FindFirstFile("C:\\dir\\readme", data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_NE(data.ftLastWriteTime, FILETIME{});
  EXPECT_TRUE(data.cAlternateFileName.empty());
  // An exact name matches a single entry, so the second step already ends the search.
  EXPECT_FALSE(Prefix->FindNextFile(search, data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(Prefix->FindClose(search));
  EXPECT_FALSE(Prefix->FindClose(search));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  search = Prefix->FindFirstFile("C:\\dir\\sub", data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.cFileName, "Sub");
  Prefix->FindClose(search);
}

TEST_F(FileFindTest, ReportsLargeSizesInBothHalves) {
  HANDLE file = Prefix->CreateFile("C:\\dir\\big.bin", GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 0x100000005 is 1 * 2^32 + 5, hence a high half of 1 and a low half of 5 below.
  ASSERT_TRUE(Prefix->SetFilePointerEx(file, 0x100000005LL, nullptr, FILE_BEGIN));
  ASSERT_TRUE(Prefix->SetEndOfFile(file));  // sparse on the host
  ASSERT_TRUE(Prefix->CloseHandle(file));
  WIN32_FIND_DATA data;
  HANDLE search = Prefix->FindFirstFile("C:\\dir\\big.bin", data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeHigh, 1u);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  Prefix->FindClose(search);
}

TEST_F(FileFindTest, FailuresSayWhatWasMissing) {
  DWORD error = 0;
  // The directory exists and only the mask finds nothing, which gives "file not found"; a missing
  // directory, or a file used as one, gives "path not found" below.
  EXPECT_TRUE(Find("C:\\dir\\*.zip", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find("C:\\missing\\*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(Find("C:\\dir\\readme\\*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(Find("C:\\dir\\", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find("\\\\server\\share\\*", &error).empty());
  EXPECT_EQ(error, ERROR_BAD_NETPATH);
  WIN32_FIND_DATA data;
  EXPECT_FALSE(Prefix->FindNextFile(0x1234, data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileFindTest, SearchHandlesAreNotFileHandles) {
  WIN32_FIND_DATA data;
  HANDLE search = Prefix->FindFirstFile("C:\\dir\\*", data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The refused CloseHandle must also leave the search open, or the FindClose after it would fail.
  EXPECT_FALSE(Prefix->CloseHandle(search));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(Prefix->FindClose(search));
}

}  // namespace
