// The Win32 semantics of the registry of a prefix: dispositions, error codes,
// rights, string conversions, deletion rules and the predefined roots, as a
// 64-bit process sees them (the 32-bit view has its own tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"
#include "win/prefix/RegistryTestFiles.h"

namespace {

using namespace win;
using win::prefix::CodePage;
using win::prefix::PrefixLayout;
using win::prefix::Registry;

// Checks the Win32-style calls of a Registry object by their return codes, their out parameters
// and the hive files they leave behind. The fixture opens one registry on an empty prefix, helpers
// create keys and move strings through it, and SavedFile flushes before reading a hive file as
// text. Strings enter and leave as code page 1252 bytes with the terminator counted, while the
// files spell non-ASCII characters as escapes. Within a test the steps build on each other,
// because later checks use the keys, values and handles made earlier.
constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);
// Gives the expected code the same signed type as the result, so EXPECT_EQ never compares signed
// with unsigned.
LONG Code(DWORD error) { return static_cast<LONG>(error); }

// googletest builds a new fixture for each TEST_F, so no key or handle passes from one test to the
// next.
class RegistryTest : public ::testing::Test {
 protected:
  // The member initializers run before this body, so Reg is constructed while the directory does
  // not exist yet and must cope with missing hive files. The directory is there by the time a test
  // body flushes.
  RegistryTest() { std::filesystem::create_directory(Prefix); }

  // Builds an independent registry on the same prefix. A test that replaces a hive file calls this
  // again to have the new file read.
  std::unique_ptr<Registry> Open() {
    return std::make_unique<Registry>(PrefixLayout{Prefix, "user"}, CodePage(1252), false);
  }

  // Also opens a key that already exists, since no disposition is asked for. EXPECT is used
  // because the fatal ASSERT macros need a function returning void; after a failure the test goes
  // on with whatever handle the call left.
  HKEY Create(HKEY root, const std::string& path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = 0;
    EXPECT_EQ(Reg->RegCreateKeyEx(root, path, "", 0, access, key, nullptr), Success) << path;
    return key;
  }

  // Counts the terminator that c_str() supplies, so "x" is passed as two bytes. The code is
  // returned for the caller to assert on.
  LONG SetString(HKEY key, const std::string& name, const std::string& text, DWORD type = REG_SZ) {
    return Reg->RegSetValueEx(key, name, type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
  }

  // Returns the bytes as they came, terminator included, which is why expected strings are built
  // with an explicit length: "two" is compared as four bytes.
  std::string QueryString(HKEY key, const std::string& name) {
    std::vector<BYTE> data;
    EXPECT_EQ(Reg->RegQueryValueEx(key, name, nullptr, &data), Success) << name;
    return std::string(data.begin(), data.end());
  }

  // Flushes first because changes reach the disk through Flush. A file that cannot be opened reads
  // as an empty string, so a check that some text is absent also holds when there is no file.
  std::string SavedFile(const std::string& name) {
    EXPECT_EQ(Reg->Flush(), Success) << Reg->FlushErrorMessage();
    return cvtest::ReadTextFile(Prefix + "/" + name);
  }

  // Declaration order matters: Prefix is built from Root, and Reg is opened on Prefix. Destruction
  // runs the other way, so the registry goes before the temporary directory.
  cvtest::TempDirectory Root;
  std::string Prefix = Root / "prefix";
  std::unique_ptr<Registry> Reg = Open();
};

TEST_F(RegistryTest, CreateTellsWhetherTheKeyIsNewAndMakesMissingParents) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(
      Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Deep\\Leaf", "", 0, KEY_ALL_ACCESS, key, &disposition),
      Success);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_NE(key, 0u);
  HKEY again = 0;
  // The same path in another case must reach the same key. The disposition variable still holds
  // REG_CREATED_NEW_KEY here, so the next check also shows that it is written again.
  ASSERT_EQ(
      Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\cvtest\\DEEP\\leaf", "", 0, KEY_READ, again, &disposition),
      Success);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Two opens of one key give two handles, each to be closed on its own.
  EXPECT_NE(again, key);
  HKEY parent = 0;
  // Deep was never created by name; it exists because the first call made the missing parents of
  // Leaf.
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Deep", KEY_READ, parent), Success);
  // A handle is a starting point like a root; separators may repeat.
  HKEY relative = 0;
  EXPECT_EQ(Reg->RegOpenKeyEx(parent, "Leaf\\", KEY_READ, relative), Success);
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\\\CvTest\\Deep\\\\Leaf", KEY_READ, relative), Success);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheCaseFirstGiven) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase\xC9");  // É in code page 1252
  ASSERT_EQ(SetString(key, "ValueName", "one"), Success);
  // Replaces the data of the existing value and leaves its name as first spelled, which the
  // enumeration below confirms.
  ASSERT_EQ(SetString(key, "VALUENAME", "two"), Success);
  HKEY lower = 0;
  // 0xE9 is the lower-case form of 0xC9 in code page 1252, so matching has to fold letters beyond
  // ASCII.
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_CURRENT_USER, "software\\mixedcase\xE9", KEY_READ, lower), Success);
  EXPECT_EQ(QueryString(lower, "valuename"), std::string("two\0", 4));
  std::string name;
  HKEY software = 0;
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE", KEY_READ, software), Success);
  // Index 0 is enough, since MixedCase is the one key this test makes below Software.
  ASSERT_EQ(Reg->RegEnumKeyEx(software, 0, name), Success);
  EXPECT_EQ(name, "MixedCase\xC9");
  ASSERT_EQ(Reg->RegEnumValue(lower, 0, name, nullptr, nullptr), Success);
  EXPECT_EQ(name, "ValueName");
  // A hive file doubles the backslashes between key names and writes the character as the four
  // characters \xc9, so both are escaped once more in this literal.
  EXPECT_NE(SavedFile("user.reg").find("[Software\\\\MixedCase\\xc9]"), std::string::npos);
}

TEST_F(RegistryTest, MissingKeysAndBadPathsFail) {
  // Starts nonzero so that the check for 0 shows a failed open clearing the handle.
  HKEY key = 0x1234;
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Missing", KEY_READ, key), Code(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(key, 0u);
  // A leading backslash is a malformed path, reported differently from a well-formed path whose
  // key is missing.
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "\\Software", KEY_READ, key), Code(ERROR_BAD_PATHNAME));
  EXPECT_EQ(Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "\\Software", "", 0, KEY_ALL_ACCESS, key, nullptr),
            Code(ERROR_BAD_PATHNAME));
  // Below HKCR, Windows takes one leading backslash.
  Create(HKEY_CLASSES_ROOT, ".cvtest");
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_CLASSES_ROOT, "\\.cvtest", KEY_READ, key), Success);
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_CLASSES_ROOT, "\\\\.cvtest", KEY_READ, key), Code(ERROR_BAD_PATHNAME));
}

TEST_F(RegistryTest, UnknownHandlesAreInvalid) {
  HKEY closed = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  ASSERT_EQ(Reg->RegCloseKey(closed), Success);
  // Covers a handle already closed, zero, an arbitrary number, and two predefined roots this
  // registry does not serve.
  for (HKEY bad : {closed, HKEY(0), HKEY(0x1234), HKEY_DYN_DATA, HKEY_PERFORMANCE_DATA}) {
    HKEY result = 0;
    std::string name;
    std::vector<BYTE> data;
    REG_KEY_INFO info;
    BYTE byte = 0;
    // No key or value "x" exists, so a lookup would answer ERROR_FILE_NOT_FOUND. The expected code
    // shows that the handle is judged before the name.
    EXPECT_EQ(Reg->RegOpenKeyEx(bad, "x", KEY_READ, result), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegCreateKeyEx(bad, "x", "", 0, KEY_READ, result, nullptr), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegQueryValueEx(bad, "x", nullptr, &data), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegSetValueEx(bad, "x", REG_BINARY, &byte, 1), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegDeleteValue(bad, "x"), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegDeleteKey(bad, "x"), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegEnumKeyEx(bad, 0, name), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegEnumValue(bad, 0, name, nullptr, nullptr), Code(ERROR_INVALID_HANDLE)) << bad;
    EXPECT_EQ(Reg->RegQueryInfoKey(bad, info), Code(ERROR_INVALID_HANDLE)) << bad;
  }
  // A handle can be closed once; the second close finds nothing.
  EXPECT_EQ(Reg->RegCloseKey(closed), Code(ERROR_INVALID_HANDLE));
  // Closing a predefined root succeeds although it was never opened.
  EXPECT_EQ(Reg->RegCloseKey(HKEY_LOCAL_MACHINE), Success);
}

TEST_F(RegistryTest, StringsAreStoredInUtf16AndReadInTheAnsiCodePage) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  // The space after \x80 ends the hex escape; a digit directly behind it would be read as part of
  // the same character. The text is eight bytes, nine with the terminator.
  ASSERT_EQ(SetString(key, "caf\xE9", "\x80 5 caf\xE9"), Success);  // € and é in 1252
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_EQ(Reg->RegQueryValueEx(key, "CAF\xC9", &type, &data), Success);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("\x80 5 caf\xE9\0", 9));
  std::string file = SavedFile("system.reg");
  // The file holds Unicode code points, not code page bytes: 0x80 becomes \x20ac, while 0xE9 keeps
  // its number as \xe9.
  EXPECT_NE(file.find("\"caf\\xe9\"=\"\\x20ac 5 caf\\xe9\"\n"), std::string::npos) << file;

  // A character the code page lacks comes back as '?'.
  cvtest::WriteTextFile(Prefix + "/system.reg",
                        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"
                        "\n[Software\\\\CvTest] 1797592061\n#time=1dd8ee000000000\n\"omega\"=str(2):\"\\x3a9!\"\n");
  // The file has to be written before this line, because the new registry is built from it and
  // then replaces the old object.
  Reg = Open();
  // The key is already in the file, so this opens it, and KEY_READ is enough for the query.
  HKEY reopened = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest", KEY_READ);
  ASSERT_EQ(Reg->RegQueryValueEx(reopened, "omega", &type, &data), Success);
  EXPECT_EQ(type, REG_EXPAND_SZ);
  // U+03A9 has no place in code page 1252 and turns into '?', while '!' survives. With the
  // terminator that makes three bytes.
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("?!\0", 3));
}

TEST_F(RegistryTest, SetValueStoresDataAsRegSetValueExADoes) {
  // Data holds the exact bytes passed to the call, and Line the whole line expected in the hive
  // file.
  struct Case {
    DWORD Type;
    std::string Data;
    std::string Line;
  };
  // A readable form is used where the data fits the type, and hex bytes otherwise. Four REG_DWORD
  // bytes 01 02 03 04 are read little-endian as 04030201, but three bytes stay hex(4). A string of
  // no bytes is hex(1):, while a lone terminator is "". In REG_MULTI_SZ the text omits one final
  // NUL: a,0,b,0,0 gives a\0b\0, and a,0,b first gains a terminator and gives a\0b. REG_LINK bytes
  // are kept unconverted.
  const Case cases[] = {
      {REG_SZ, std::string("abc\0", 4), "\"v\"=\"abc\""},
      // The terminator a caller left out is counted, as Windows does.
      {REG_SZ, "abc", "\"v\"=\"abc\""},
      {REG_SZ, "", "\"v\"=hex(1):"},
      {REG_SZ, std::string("\0", 1), "\"v\"=\"\""},
      {REG_EXPAND_SZ, std::string("%WINDIR%\\x\0", 11), "\"v\"=str(2):\"%WINDIR%\\\\x\""},
      {REG_MULTI_SZ, std::string("a\0b\0\0", 5), "\"v\"=str(7):\"a\\0b\\0\""},
      {REG_MULTI_SZ, std::string("a\0b", 3), "\"v\"=str(7):\"a\\0b\""},
      {REG_DWORD, std::string("\x01\x02\x03\x04", 4), "\"v\"=dword:04030201"},
      {REG_DWORD, std::string("\x01\x02\x03", 3), "\"v\"=hex(4):01,02,03"},
      {REG_BINARY, std::string("ab\0", 3), "\"v\"=hex:61,62,00"},
      {REG_QWORD, std::string("\x01\0\0\0\0\0\0\x80", 8), "\"v\"=hex(b):01,00,00,00,00,00,00,80"},
      {REG_LINK, std::string("\\\0R\0", 4), "\"v\"=hex(6):5c,00,52,00"},
      {REG_NONE, "", "\"v\"=hex(0):"},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  // All cases write the same value, so each pass also replaces the type and length of the one
  // before, and the file must be saved and checked within the pass.
  for (const Case& c : cases) {
    ASSERT_EQ(Reg->RegSetValueEx(key, "v", c.Type, reinterpret_cast<const BYTE*>(c.Data.data()),
                                 static_cast<DWORD>(c.Data.size())),
              Success);
    std::string file = SavedFile("system.reg");
    // The newlines on both sides anchor a full line. Without them the empty hex(1): would also
    // match a line with bytes after it.
    EXPECT_NE(file.find("\n" + c.Line + "\n"), std::string::npos) << c.Line << "\n" << file;
  }
}

TEST_F(RegistryTest, ValuesAreFoundByNameWithTheirType) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_EQ(Reg->RegQueryValueEx(key, "missing", &type, &data), Code(ERROR_FILE_NOT_FOUND));
  // The empty name stands for the default value of the key, which is missing until it is set.
  EXPECT_EQ(Reg->RegQueryValueEx(key, "", &type, &data), Code(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(SetString(key, "", "default"), Success);
  EXPECT_EQ(QueryString(key, ""), std::string("default\0", 8));
  // 42 is 0x2a: it comes back as the little-endian bytes 42, 0, 0, 0 and is saved as
  // dword:0000002a.
  DWORD number = 42;
  ASSERT_EQ(Reg->RegSetValueEx(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), Success);
  // The type alone, without the data.
  EXPECT_EQ(Reg->RegQueryValueEx(key, "N", &type, nullptr), Success);
  EXPECT_EQ(type, REG_DWORD);
  ASSERT_EQ(Reg->RegQueryValueEx(key, "n", nullptr, &data), Success);
  EXPECT_EQ(data, (std::vector<BYTE>{42, 0, 0, 0}));
  // A null pointer is refused when the size promises four bytes, but accepted with size 0, which
  // stores an empty value.
  EXPECT_EQ(Reg->RegSetValueEx(key, "x", REG_BINARY, nullptr, 4), Code(ERROR_NOACCESS));
  EXPECT_EQ(Reg->RegSetValueEx(key, "empty", REG_BINARY, nullptr, 0), Success);
  // The default value is written first as @ and the others follow by name, so "empty" precedes "n"
  // although it was set later.
  EXPECT_NE(SavedFile("system.reg").find("@=\"default\"\n\"empty\"=hex:\n\"n\"=dword:0000002a\n"), std::string::npos);
}

TEST_F(RegistryTest, DeletingAValue) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  ASSERT_EQ(SetString(key, "gone", "x"), Success);
  ASSERT_EQ(SetString(key, "kept", "y"), Success);
  EXPECT_EQ(Reg->RegDeleteValue(key, "GONE"), Success);
  EXPECT_EQ(Reg->RegDeleteValue(key, "gone"), Code(ERROR_FILE_NOT_FOUND));
  // With both out pointers null the query just tells whether the value exists.
  EXPECT_EQ(Reg->RegQueryValueEx(key, "gone", nullptr, nullptr), Code(ERROR_FILE_NOT_FOUND));
  std::string file = SavedFile("system.reg");
  EXPECT_EQ(file.find("gone"), std::string::npos);
  // Finding the kept value proves that the file was written, which the missing "gone" alone would
  // not.
  EXPECT_NE(file.find("\"kept\"=\"y\""), std::string::npos);
}

TEST_F(RegistryTest, OnlyKeysWithoutSubkeysCanBeDeleted) {
  // Despite its name, this handle refers to Child, as does the next one; the loop below needs two
  // handles to one key.
  HKEY parent = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Child");
  HKEY other = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Child");
  ASSERT_EQ(SetString(parent, "v", "x"), Success);
  // Refused because Child still exists. The same call succeeds further down once Child is gone.
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\CvTest"), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Missing"), Code(ERROR_FILE_NOT_FOUND));
  // Neither a value in the key nor open handles to it prevent the deletion.
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_LOCAL_MACHINE, "software\\cvtest\\child"), Success);
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\CvTest"), Success);

  // Every handle to a deleted key now names nothing; closing it still works.
  for (HKEY deleted : {parent, other}) {
    HKEY result = 0;
    std::string name;
    REG_KEY_INFO info;
    BYTE byte = 0;
    // ERROR_KEY_DELETED rather than ERROR_INVALID_HANDLE: the handle stays known until it is
    // closed, and only its key is gone.
    EXPECT_EQ(Reg->RegQueryValueEx(deleted, "v", nullptr, nullptr), Code(ERROR_KEY_DELETED));
    EXPECT_EQ(Reg->RegSetValueEx(deleted, "v", REG_BINARY, &byte, 1), Code(ERROR_KEY_DELETED));
    EXPECT_EQ(Reg->RegCreateKeyEx(deleted, "sub", "", 0, KEY_ALL_ACCESS, result, nullptr), Code(ERROR_KEY_DELETED));
    EXPECT_EQ(Reg->RegEnumValue(deleted, 0, name, nullptr, nullptr), Code(ERROR_KEY_DELETED));
    EXPECT_EQ(Reg->RegQueryInfoKey(deleted, info), Code(ERROR_KEY_DELETED));
    EXPECT_EQ(Reg->RegCloseKey(deleted), Success);
  }
  // A key of the same name made again is another key.
  HKEY again = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Child");
  // ERROR_FILE_NOT_FOUND means that the new key is live and merely lacks the value; nothing of the
  // deleted key carries over.
  EXPECT_EQ(Reg->RegQueryValueEx(again, "v", nullptr, nullptr), Code(ERROR_FILE_NOT_FOUND));

  // An empty name deletes the key of the handle itself.
  EXPECT_EQ(Reg->RegDeleteKey(again, ""), Success);
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Child", KEY_READ, again),
            Code(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SavedFile("system.reg").find("Child"), std::string::npos);
}

TEST_F(RegistryTest, RootsCannotBeDeletedOrExtendedBeyondTheHives) {
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_LOCAL_MACHINE, ""), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_CURRENT_USER, ""), Code(ERROR_ACCESS_DENIED));
  // This key is the root of a hive, so it is protected like the predefined roots even when reached
  // by name through HKEY_USERS.
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_USERS, ".Default"), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegDeleteKey(HKEY_USERS, ""), Code(ERROR_ACCESS_DENIED));
  HKEY key = 0;
  // HKEY_USERS lists the loaded hives and has no storage of its own, so it takes neither new keys
  // nor values.
  EXPECT_EQ(Reg->RegCreateKeyEx(HKEY_USERS, "S-1-5-18", "", 0, KEY_ALL_ACCESS, key, nullptr),
            Code(ERROR_ACCESS_DENIED));
  BYTE byte = 0;
  EXPECT_EQ(Reg->RegSetValueEx(HKEY_USERS, "v", REG_BINARY, &byte, 1), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegDeleteValue(HKEY_USERS, "v"), Code(ERROR_ACCESS_DENIED));
}

TEST_F(RegistryTest, EnumeratesInNameOrderUntilNoMoreItems) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  // Created out of order, and each name is used for a subkey and a value, so one expected list
  // serves both enumerations.
  for (const char* name : {"b", "_u", "A", "c\xE9"}) {
    Create(key, name);
    SetString(key, name, "x");
  }
  // This is the order of the lower-cased names: '_' is 0x5F, below 'a' at 0x61 but above 'A' at
  // 0x41. Comparing raw or upper-cased names would put "A" first.
  const std::vector<std::string> expected = {"_u", "A", "b", "c\xE9"};
  for (DWORD i = 0; i < expected.size(); ++i) {
    std::string keyName, valueName;
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Reg->RegEnumKeyEx(key, i, keyName), Success);
    EXPECT_EQ(keyName, expected[i]);
    ASSERT_EQ(Reg->RegEnumValue(key, i, valueName, &type, &data), Success);
    EXPECT_EQ(valueName, expected[i]);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(data, (std::vector<BYTE>{'x', 0}));
  }
  std::string name;
  // The first index past the end, 4 here, ends an enumeration; callers loop until they see this
  // code.
  EXPECT_EQ(Reg->RegEnumKeyEx(key, static_cast<DWORD>(expected.size()), name), Code(ERROR_NO_MORE_ITEMS));
  EXPECT_EQ(Reg->RegEnumValue(key, static_cast<DWORD>(expected.size()), name, nullptr, nullptr),
            Code(ERROR_NO_MORE_ITEMS));
}

TEST_F(RegistryTest, QueryInfoKeyGivesCountsLongestNamesAndTime) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest");
  // Taken before the subkeys and values are added, to compare the counts and the time later.
  REG_KEY_INFO before;
  ASSERT_EQ(Reg->RegQueryInfoKey(key, before), Success);
  EXPECT_EQ(before.SubKeys, 0u);
  EXPECT_EQ(before.Values, 0u);
  Create(key, "short");
  Create(key, "a longer name");
  SetString(key, "v", "0123456789");
  SetString(key, "longer value name", "x");
  REG_KEY_INFO info;
  ASSERT_EQ(Reg->RegQueryInfoKey(key, info), Success);
  EXPECT_EQ(info.SubKeys, 2u);
  // Name lengths are counted in characters without a terminator: "a longer name" has 13.
  EXPECT_EQ(info.MaxSubKeyLen, 13u);
  EXPECT_EQ(info.Values, 2u);
  EXPECT_EQ(info.MaxValueNameLen, 17u);
  // Ten digits and the terminator are 11 units of two bytes, so 22, although the caller passed 11
  // bytes.
  EXPECT_EQ(info.MaxValueLen, 22u);  // UTF-16 with its terminator, as stored
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  auto ticks = [](const FILETIME& time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
  // Equal times are accepted, since the clock may not have advanced between the two queries.
  EXPECT_GE(ticks(info.LastWriteTime), ticks(before.LastWriteTime));
  EXPECT_GT(ticks(before.LastWriteTime), 0x1d000000000000ull);
}

TEST_F(RegistryTest, AHandleAllowsOnlyTheRightsItWasOpenedWith) {
  HKEY full = Create(HKEY_LOCAL_MACHINE, "Software\\CvTest\\Sub");
  ASSERT_EQ(SetString(full, "v", "x"), Success);
  HKEY query = 0, set = 0, enumerate = 0;
  // Three handles to the same key, each with a single right, so a refusal below can be traced to
  // the right that is missing.
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest", KEY_QUERY_VALUE, query), Success);
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest", KEY_SET_VALUE, set), Success);
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest", KEY_ENUMERATE_SUB_KEYS, enumerate), Success);
  BYTE byte = 1;
  std::string name;
  HKEY result = 0;
  REG_KEY_INFO info;
  EXPECT_EQ(Reg->RegSetValueEx(query, "v", REG_BINARY, &byte, 1), Code(ERROR_ACCESS_DENIED));
  // CvTest has no value "v"; it was set in Sub. The answer is still ERROR_ACCESS_DENIED, so rights
  // are checked before the name is looked up.
  EXPECT_EQ(Reg->RegDeleteValue(query, "v"), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegEnumKeyEx(query, 0, name), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegQueryInfoKey(query, info), Success);
  EXPECT_EQ(Reg->RegQueryValueEx(set, "v", nullptr, nullptr), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegEnumValue(set, 0, name, nullptr, nullptr), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegSetValueEx(set, "w", REG_BINARY, &byte, 1), Success);
  EXPECT_EQ(Reg->RegEnumKeyEx(enumerate, 0, name), Success);
  // RegQueryInfoKey depends on KEY_QUERY_VALUE, so it works on the first handle and fails on this
  // one.
  EXPECT_EQ(Reg->RegQueryInfoKey(enumerate, info), Code(ERROR_ACCESS_DENIED));
  // Creating a new subkey needs KEY_CREATE_SUB_KEY; opening an existing one does not.
  EXPECT_EQ(Reg->RegCreateKeyEx(query, "New", "", 0, KEY_ALL_ACCESS, result, nullptr), Code(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Reg->RegCreateKeyEx(query, "Sub", "", 0, KEY_ALL_ACCESS, result, nullptr), Success);
  // Generic rights map to the key rights.
  HKEY generic = 0;
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest", GENERIC_READ, generic), Success);
  // Reads the value that the KEY_SET_VALUE handle stored above, so that step has to come first.
  EXPECT_EQ(Reg->RegQueryValueEx(generic, "w", nullptr, nullptr), Success);
  EXPECT_EQ(Reg->RegSetValueEx(generic, "w", REG_BINARY, &byte, 1), Code(ERROR_ACCESS_DENIED));
}

TEST_F(RegistryTest, HkeyUsersHoldsTheDefaultUserAndTheCurrentUser) {
  // The current user's hive appears below HKEY_USERS under this SID, so the key made here is the
  // one opened through HKEY_CURRENT_USER next.
  HKEY viaUsers = Create(HKEY_USERS, "S-1-5-21-0-0-0-1000\\Software\\CvShared");
  ASSERT_EQ(SetString(viaUsers, "v", "same key"), Success);
  HKEY viaCurrent = 0;
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\CvShared", KEY_READ, viaCurrent), Success);
  EXPECT_EQ(QueryString(viaCurrent, "v"), std::string("same key\0", 9));
  HKEY defaultUser = Create(HKEY_USERS, ".DEFAULT\\Software\\CvDefault");
  ASSERT_EQ(SetString(defaultUser, "v", "default user"), Success);
  std::vector<std::string> users;
  // Counts up until a call fails, which is how the number of entries is found without asking for
  // it.
  for (DWORD i = 0;; ++i) {
    std::string name;
    if (Reg->RegEnumKeyEx(HKEY_USERS, i, name) != Success) break;
    users.push_back(name);
  }
  EXPECT_EQ(users, (std::vector<std::string>{".Default", "S-1-5-21-0-0-0-1000"}));
  EXPECT_NE(SavedFile("user.reg").find("[Software\\\\CvShared]"), std::string::npos);
  // Read without another flush, because the one in SavedFile on the line above saved the other
  // hives as well.
  EXPECT_NE(cvtest::ReadTextFile(Prefix + "/userdef.reg").find("[Software\\\\CvDefault]"), std::string::npos);
  // Nothing in the machine hive was changed, so the flush leaves no file for it.
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/system.reg"));
}

TEST_F(RegistryTest, ClassesRootAndCurrentConfigArePathsInTheMachineHive) {
  HKEY classes = Create(HKEY_CLASSES_ROOT, ".cvtest");
  ASSERT_EQ(SetString(classes, "", "CvTest.Document"), Success);
  HKEY config = Create(HKEY_CURRENT_CONFIG, "Software\\Fonts");
  ASSERT_EQ(SetString(config, "LogPixels", "x"), Success);
  std::string file = SavedFile("system.reg");
  // HKEY_CLASSES_ROOT has no file of its own; its keys are saved as Software\Classes in the
  // machine hive.
  EXPECT_NE(file.find("[Software\\\\Classes\\\\.cvtest]"), std::string::npos) << file;
  EXPECT_NE(file.find("[System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current\\\\Software\\\\Fonts]"),
            std::string::npos)
      << file;
  HKEY viaMachine = 0;
  ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Classes\\.cvtest", KEY_READ, viaMachine), Success);
  EXPECT_EQ(QueryString(viaMachine, ""), std::string("CvTest.Document\0", 16));
}

TEST_F(RegistryTest, BothViewFlagsAtOnceAreRefused) {
  HKEY key = 0;
  // The empty path names the root, which exists, so the failure can only come from the
  // contradictory flags.
  EXPECT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "", KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY, key),
            Code(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvTest", "", 0,
                                KEY_ALL_ACCESS | KEY_WOW64_32KEY | KEY_WOW64_64KEY, key, nullptr),
            Code(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryTest, HandlesAreDistinctAndNeverLookLikePredefinedKeys) {
  std::set<HKEY> seen;
  for (int i = 0; i < 2000; ++i) {
    HKEY key = 0;
    // An empty path opens the root itself and still yields a new handle of its own.
    ASSERT_EQ(Reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "", KEY_READ, key), Success);
    EXPECT_NE(key, 0u);
    // Predefined keys are recognised by their number, so an ordinary handle in this range could be
    // mistaken for one.
    EXPECT_FALSE(key >= 0x80000000u && key <= 0x800000FFu) << key;
    EXPECT_TRUE(seen.insert(key).second) << key;
    // Closes the handles of odd passes but leaves them in the set, so a number reused after
    // closing also fails the check.
    if (i % 2) Reg->RegCloseKey(key);
  }
}

TEST_F(RegistryTest, ClassNamesAreSavedWithTheKeysCreated) {
  HKEY key = 0;
  ASSERT_EQ(Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvClass\\Leaf", "My \"Class\"", 0, KEY_ALL_ACCESS, key,
                                nullptr),
            Success);
  std::string file = SavedFile("system.reg");
  EXPECT_NE(file.find("[Software\\\\CvClass\\\\Leaf] "), std::string::npos) << file;
  // Quotes inside a class name are escaped with a backslash in the file, as in value strings.
  EXPECT_NE(file.find("#class=\"My \\\"Class\\\"\"\n"), std::string::npos) << file;
}

TEST_F(RegistryTest, VolatileKeysAreNeverSaved) {
  Create(HKEY_LOCAL_MACHINE, "Software\\CvStable");
  HKEY key = 0;
  ASSERT_EQ(Reg->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvVolatile", "", REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                key, nullptr),
            Success);
  ASSERT_EQ(SetString(key, "v", "x"), Success);
  HKEY child = 0;
  // A stable key below a volatile one would have no saved parent, so it is refused, while the
  // volatile child after it is accepted.
  EXPECT_EQ(Reg->RegCreateKeyEx(key, "Stable", "", 0, KEY_ALL_ACCESS, child, nullptr),
            Code(ERROR_CHILD_MUST_BE_VOLATILE));
  EXPECT_EQ(Reg->RegCreateKeyEx(key, "Passing", "", REG_OPTION_VOLATILE, KEY_ALL_ACCESS, child, nullptr), Success);
  std::string file = SavedFile("system.reg");
  // Section headers carry the full path, so this one search covers the subkey Passing too.
  EXPECT_EQ(file.find("CvVolatile"), std::string::npos) << file;
  EXPECT_NE(file.find("CvStable"), std::string::npos) << file;
  // Still there for this process.
  EXPECT_EQ(QueryString(key, "v"), std::string("x\0", 2));
}

}  // namespace
