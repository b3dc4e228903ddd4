// "cvprefix reg query": the layout of Wine's reg, line for line, for a key,
// a value, the default value and the /s searches, in both registry views.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "ToolPrefix.h"

namespace cvtest {
namespace {

// Expected output spells the root key in full even where the query types HKCU. Q must stay defined
// above QueryCases, because the table's strings are built from it during static initialization,
// which follows the order of definition within a file.
const std::string Q = "HKEY_CURRENT_USER\\Software\\CvQ";

// One row of the table, run as a test of its own. Name becomes the end of the gtest name, so it
// must be unique and hold only letters, digits and underscores.
struct QueryCase {
  const char* Name;
  std::vector<std::string> Arguments;  // after "reg query"
  int ExitCode;
  std::string Out;
  // Compared in full like Out, so a row with "" here also demands that the command prints nothing
  // to standard error.
  std::string Err;
};

// The rows depend on the tree that SetUpTestSuite builds and on exact blank lines: a printed value
// block ends with an empty line, while the "(value not set)" answer does not, and a key with
// neither values nor subkeys gives a single newline. "top" is expected before "two" although it is
// added after it, so the listing does not follow the order of insertion.
const QueryCase QueryCases[] = {
    {"KeyWithValuesAndSubkeys",
     {"HKCU\\Software\\CvQ"},
     0,
     "\n" + Q + "\n    top    REG_SZ    v\n    two    REG_DWORD    0x2\n\n" + Q + "\\Empty\n" + Q + "\\Sub1\n" + Q +
         "\\Sub2\n" + Q + "\\Sub3\n",
     ""},
    {"Recursive",
     {"HKCU\\Software\\CvQ", "/s"},
     0,
     "\n" + Q + "\n    top    REG_SZ    v\n    two    REG_DWORD    0x2\n\n" + Q + "\\Empty\n\n" + Q +
         "\\Sub1\n    a    REG_SZ    1\n\n" + Q + "\\Sub1\\Deep\n    d    REG_DWORD    0x7\n\n" + Q +
         "\\Sub2\n    (Default)    REG_SZ    dflt\n\n" + Q + "\\Sub3\n\n" + Q +
         "\\Sub3\\Only\n    x    REG_SZ    y\n\n",
     ""},
    {"KeyWithSubkeysOnly", {"HKCU\\Software\\CvQ\\Sub3"}, 0, "\n" + Q + "\\Sub3\\Only\n", ""},
    {"EmptyKey", {"HKCU\\Software\\CvQ\\Empty"}, 0, "\n", ""},
    {"EmptyKeyRecursive", {"HKCU\\Software\\CvQ\\Empty", "/s"}, 0, "\n", ""},
    {"Value", {"HKCU\\Software\\CvQ", "/v", "top"}, 0, "\n" + Q + "\n    top    REG_SZ    v\n\n", ""},
    {"ValueNameAsTyped", {"HKCU\\Software\\CvQ", "/V", "TOP"}, 0, "\n" + Q + "\n    TOP    REG_SZ    v\n\n", ""},
    {"KeyAsTyped",
     {"hkey_current_user\\software\\cvq\\", "/v", "top"},
     0,
     "\nHKEY_CURRENT_USER\\software\\cvq\n    top    REG_SZ    v\n\n",
     ""},
    {"DefaultSet",
     {"HKCU\\Software\\CvQ\\Sub2", "/ve"},
     0,
     "\n" + Q + "\\Sub2\n    (Default)    REG_SZ    dflt\n\n",
     ""},
    {"DefaultNotSet",
     {"HKCU\\Software\\CvQ", "/ve"},
     0,
     "\n" + Q + "\n    (Default)    REG_SZ    (value not set)\n",
     ""},
    {"ValueSearch",
     {"HKCU\\Software\\CvQ", "/v", "a", "/s"},
     0,
     "\n" + Q + "\\Sub1\n    a    REG_SZ    1\n\nSearch complete. Number of matches found: 1\n",
     ""},
    {"DefaultSearch",
     {"HKCU\\Software\\CvQ", "/s", "/ve"},
     0,
     "\n" + Q + "\\Sub2\n    (Default)    REG_SZ    dflt\n\nSearch complete. Number of matches found: 1\n",
     ""},
    {"SearchWithoutMatch",
     {"HKCU\\Software\\CvQ", "/v", "nope", "/s"},
     0,
     "\nSearch complete. Number of matches found: 0\n",
     ""},
    {"MissingValue",
     {"HKCU\\Software\\CvQ", "/v", "nope"},
     1,
     "",
     "reg: Unable to find the specified registry value\n"},
    {"MissingKey", {"HKCU\\Software\\CvQ\\Nope"}, 1, "", "reg: Unable to find the specified registry key\n"},
    {"ProgramFilesOf64BitView",
     {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "/v", "ProgramFilesDir"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\n"
     "    ProgramFilesDir    REG_SZ    C:\\Program Files\n\n",
     ""},
    {"ProgramFilesOf32BitView",
     {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "/v", "ProgramFilesDir", "/reg:32"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\n"
     "    ProgramFilesDir    REG_SZ    C:\\Program Files (x86)\n\n",
     ""},
    {"View64",
     {"HKLM\\Software\\CvView", "/reg:64"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\CvView\n    where    REG_SZ    from64\n\n",
     ""},
    {"View32",
     {"HKLM\\Software\\CvView", "-REG:32"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\CvView\n    where    REG_SZ    from32\n\n",
     ""},
    {"View32ThroughWow6432Node",
     {"HKLM\\Software\\Wow6432Node\\CvView"},
     0,
     "\nHKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\CvView\n    where    REG_SZ    from32\n\n",
     ""},
    {"ClassesRoot", {"HKCR\\.cvq"}, 0, "\nHKEY_CLASSES_ROOT\\.cvq\n    (Default)    REG_SZ    cvqfile\n\n", ""},
};

// The cases share one prefix, which works because they only query it. A case that writes would
// change what the other rows see.
class RegQueryTest : public testing::TestWithParam<QueryCase> {
 protected:
  // Runs once, before the first case. Sub3 is never added by itself: it comes into being as the
  // parent of Sub3\Only, which is why the recursive listing shows Sub3 as a heading with no values
  // under it.
  static void SetUpTestSuite() {
    Prefix = std::make_unique<ToolPrefix>();
    const std::string key = "HKCU\\Software\\CvQ";
    // CvView is written twice under the same key and value name, the second time with /reg:32. The
    // View64 and View32 rows then hold only if the second write went to a separate place and did
    // not overwrite "from64".
    for (const std::vector<std::string>& add : std::vector<std::vector<std::string>>{
             {key, "/v", "two", "/t", "REG_DWORD", "/d", "2"},
             {key, "/v", "top", "/d", "v"},
             {key + "\\Empty"},
             {key + "\\Sub1", "/v", "a", "/d", "1"},
             {key + "\\Sub1\\Deep", "/v", "d", "/t", "REG_DWORD", "/d", "7"},
             {key + "\\Sub2", "/ve", "/d", "dflt"},
             {key + "\\Sub3\\Only", "/v", "x", "/d", "y"},
             {"HKLM\\Software\\CvView", "/v", "where", "/d", "from64"},
             {"HKLM\\Software\\CvView", "/v", "where", "/d", "from32", "/reg:32"},
             {"HKCR\\.cvq", "/ve", "/d", "cvqfile"},
         }) {
      std::vector<std::string> arguments{"reg", "add"};
      arguments.insert(arguments.end(), add.begin(), add.end());
      // Throws at the first add that fails and names the command, so a broken setup does not show
      // up merely as wrong query output.
      Prefix->MustRun(arguments);
    }
  }
  // Frees the prefix as soon as the suite is done instead of leaving it to static destruction at
  // program exit.
  static void TearDownTestSuite() { Prefix.reset(); }

  // Static because gtest creates a new fixture object for each case. It is null before
  // SetUpTestSuite and after TearDownTestSuite.
  static std::unique_ptr<ToolPrefix> Prefix;
};

std::unique_ptr<ToolPrefix> RegQueryTest::Prefix;

// Uses Run and not MustRun, since the rows for a missing key or value expect exit code 1 and
// MustRun would throw on it.
TEST_P(RegQueryTest, OutputAndExitCode) {
  const QueryCase& c = GetParam();
  std::vector<std::string> arguments{"reg", "query"};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  ProgramResult result = Prefix->Run(arguments);
  EXPECT_EQ(result.ExitCode, c.ExitCode);
  EXPECT_EQ(result.Out, c.Out);
  EXPECT_EQ(result.Err, c.Err);
}

// Names each test after its row, as in Cases/RegQueryTest.OutputAndExitCode/View32, where gtest
// would otherwise append the row's index.
INSTANTIATE_TEST_SUITE_P(Cases, RegQueryTest, testing::ValuesIn(QueryCases),
                         [](const testing::TestParamInfo<QueryCase>& info) { return info.param.Name; });

// Compares the full text of the hive files around two searches, one that lists a whole root and
// one in the 32-bit view that matches nothing. MustRun accepts the second because a search without
// a match still exits with 0.
TEST(RegQueryFilesTest, QueryLeavesTheRegistryFilesAsTheyAre) {
  ToolPrefix prefix;
  prefix.MustRun({"reg", "add", "HKCU\\Software\\CvQ", "/v", "a", "/d", "1"});
  std::vector<std::string> before;
  for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) before.push_back(prefix.Hive(file));
  prefix.MustRun({"reg", "query", "HKCU", "/s"});
  prefix.MustRun({"reg", "query", "HKLM\\Software", "/v", "nothing", "/s", "/reg:32"});
  std::vector<std::string> after;
  for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) after.push_back(prefix.Hive(file));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace cvtest

namespace cvtest {
namespace {

// Data that only a hand-written or foreign registry file holds: shown for
// what it is (Wine 8's reg shows "(null)" or reads past the data here).
TEST(RegQueryUnusualDataTest, ShownAsItIsStored) {
  // Pairs a line as it stands in the hive file with the line the query must print for it.
  struct Case {
    std::string FileLine;
    std::string QueryLine;
  };
  // The bytes are little-endian UTF-16 where the type is text. "sznul" holds a, NUL, b, NUL and is
  // shown up to the first NUL, as "a". "msmid" holds a, NUL, NUL, b, NUL, NUL: the empty string in
  // the middle stays visible as \0\0, and the closing NULs are dropped. "dw3" has three bytes
  // where a DWORD has four, so its bytes appear as plain hex digits in stored order, without 0x. A
  // type without a name is shown by its number, as 0x100000.
  const Case cases[] = {
      {"\"dw3\"=hex(4):01,02,03", "    dw3    REG_DWORD    010203"},
      {"\"qw4\"=hex(b):01,02,03,04", "    qw4    REG_QWORD    01020304"},
      {"\"link\"=hex(6):41,00", "    link    REG_LINK    4100"},
      {"\"res\"=hex(8):00,11", "    res    REG_RESOURCE_LIST    0011"},
      {"\"big\"=hex(100000):01", "    big    0x100000    01"},
      {"\"msmid\"=hex(7):61,00,00,00,00,00,62,00,00,00,00,00", "    msmid    REG_MULTI_SZ    a\\0\\0b"},
      {"\"msbare\"=hex(7):61,00,00,00,62,00", "    msbare    REG_MULTI_SZ    a\\0b"},
      {"\"sznul\"=hex(1):61,00,00,00,62,00,00,00", "    sznul    REG_SZ    a"},
      {"\"sz0\"=hex(1):", "    sz0    REG_SZ    "},
  };
  ToolPrefix prefix;
  {
    // Appending keeps the keys that "init" wrote. The enclosing block matters: it closes the
    // stream, and so flushes the lines, before the query reads the file.
    std::ofstream hive(prefix.Directory() + "/user.reg", std::ios::app | std::ios::binary);
    // The hive format doubles backslashes inside key names, and C++ doubles them again, so four
    // here become two in the file.
    hive << "\n[Software\\\\CvOdd] 1797592232\n";
    for (const Case& c : cases) hive << c.FileLine << "\n";
  }
  ProgramResult result = prefix.Run({"reg", "query", "HKCU\\Software\\CvOdd"});
  // Stops here on failure, as the line checks below would then only repeat the same problem once
  // per case.
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  // Whole lines are compared, so trailing blanks count: the line for "sz0" must end with the four
  // spaces that precede its empty data.
  for (const Case& c : cases) EXPECT_TRUE(HasLine(result.Out, c.QueryLine)) << c.FileLine << "\n" << result.Out;
}

}  // namespace
}  // namespace cvtest
