// "cvprefix reg delete": a value, the default value, all values, a whole
// tree; in the chosen view; never a hive root; only after a yes.
#include <gtest/gtest.h>

#include "ToolPrefix.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"

namespace cvtest {
namespace {

const std::string Key = "HKCU\\Software\\CvD";
const std::string Heading = "\nHKEY_CURRENT_USER\\Software\\CvD\n";
const std::string Success = "reg: The operation completed successfully\n";

// Every test starts from the same key, filled through the program itself, and checks afterwards
// what is left of it.
class RegDeleteTest : public testing::Test {
 protected:
  // Leaves the key with the values "a", "b" and the default one, and with a subkey Sub that exists
  // only because the path to Deeper runs through it. Runs before each row of the question tests
  // too.
  void SetUp() override {
    Prefix.MustRun({"reg", "add", Key, "/v", "a", "/d", "1"});
    Prefix.MustRun({"reg", "add", Key, "/v", "b", "/d", "2"});
    Prefix.MustRun({"reg", "add", Key, "/ve", "/d", "dflt"});
    Prefix.MustRun({"reg", "add", Key + "\\Sub\\Deeper", "/v", "x", "/d", "y"});
  }

  // Returns stdout alone. Where a key is expected to be missing, the tests call Run themselves and
  // look at the exit code or at stderr.
  std::string Query(const std::string& key) const { return Prefix.Run({"reg", "query", key}).Out; }

  ToolPrefix Prefix;
};

TEST_F(RegDeleteTest, Value) {
  // The value was added as "a": names are matched without regard to case.
  ProgramResult deleted = Prefix.Run({"reg", "delete", Key, "/v", "A", "/f"});
  EXPECT_EQ(deleted.ExitCode, 0);
  EXPECT_EQ(deleted.Out, Success);
  // The default value comes first although it was added last. Of the subkeys only the one directly
  // below is listed, not Sub\Deeper.
  EXPECT_EQ(Query(Key), Heading + "    (Default)    REG_SZ    dflt\n    b    REG_SZ    2\n\n" +
                            "HKEY_CURRENT_USER\\Software\\CvD\\Sub\n");
  ProgramResult again = Prefix.Run({"reg", "delete", Key, "/v", "a", "/f"});
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_EQ(again.Err, "reg: Unable to find the specified registry value\n");
}

TEST_F(RegDeleteTest, DefaultValue) {
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key, "/ve", "/f"}).Out, Success);
  // The key still exists, so asking for its default value prints a placeholder where the data
  // would stand.
  EXPECT_EQ(Prefix.Run({"reg", "query", Key, "/ve"}).Out, Heading + "    (Default)    REG_SZ    (value not set)\n");
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key, "/ve", "/f"}).Err, "reg: Unable to find the specified registry value\n");
}

TEST_F(RegDeleteTest, AllValuesKeepsTheSubkeys) {
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key, "/va", "/f"}).Out, Success);
  // Without values the key's own heading is left out, and only the blank line and the subkey
  // remain.
  EXPECT_EQ(Query(Key), "\nHKEY_CURRENT_USER\\Software\\CvD\\Sub\n");
  EXPECT_EQ(Query(Key + "\\Sub\\Deeper"), "\nHKEY_CURRENT_USER\\Software\\CvD\\Sub\\Deeper\n    x    REG_SZ    y\n\n");
}

TEST_F(RegDeleteTest, KeyWithEverythingBelowIt) {
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key, "/f"}).Out, Success);
  EXPECT_EQ(Prefix.Run({"reg", "query", Key}).Err, "reg: Unable to find the specified registry key\n");
  // Searches the file's whole text, so a subkey left behind without its parent would be found as
  // well.
  EXPECT_EQ(Prefix.Hive("user.reg").find("CvD"), std::string::npos);
  EXPECT_EQ(Prefix.Run({"reg", "query", "HKCU\\Software"}).ExitCode, 0);
}

TEST_F(RegDeleteTest, ALinkBelowIsDeletedButNotWhatItPointsTo) {
  Prefix.MustRun({"reg", "add", "HKCU\\Software\\CvTarget", "/v", "keep", "/d", "me"});
  {
    using namespace win;
    // Opens the prefix of the fixture directly, in the test's own process, to create a link key.
    prefix::Registry registry(prefix::PrefixLayout{Prefix.Directory(), "root"}, prefix::CodePage(1252), false);
    HKEY link = 0;
    ASSERT_EQ(registry.RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\CvD\\Link", "", REG_OPTION_CREATE_LINK,
                                      KEY_ALL_ACCESS, link, nullptr),
              0);
    // A link's target is a full path from the root of the registry, so the current user's hive is
    // written as \Registry\User with the user's SID, not as HKCU.
    const std::u16string target = u"\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\CvTarget";
    // The length is in bytes, two for each UTF-16 unit, and the data carries no terminating null.
    ASSERT_EQ(registry.RegSetValueEx(link, "SymbolicLinkValue", REG_LINK,
                                     reinterpret_cast<const BYTE*>(target.data()),
                                     static_cast<DWORD>(target.size() * 2)),
              0);
    // The program runs as a process of its own and sees the link only once it is in the files.
    ASSERT_EQ(registry.Flush(), 0);
  }
  // Proves first that the link works: the target's value appears under the link's path. Without
  // this the last check would also pass for a link that leads nowhere.
  EXPECT_EQ(Query(Key + "\\Link"), "\nHKEY_CURRENT_USER\\Software\\CvD\\Link\n    keep    REG_SZ    me\n\n");
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key, "/f"}).Out, Success);
  EXPECT_EQ(Prefix.Run({"reg", "query", Key}).ExitCode, 1);
  EXPECT_EQ(Query("HKCU\\Software\\CvTarget"), "\nHKEY_CURRENT_USER\\Software\\CvTarget\n    keep    REG_SZ    me\n\n");
}

TEST_F(RegDeleteTest, MissingKeyIsReportedBeforeAnyQuestion) {
  // The answer is supplied so that a question, if one came, would not end in an error about
  // missing input. The empty stdout shows that none was asked.
  ProgramResult deleted = Prefix.Run({"reg", "delete", Key + "\\Nope"}, "y\n");
  EXPECT_EQ(deleted.ExitCode, 1);
  EXPECT_EQ(deleted.Out, "");
  EXPECT_EQ(deleted.Err, "reg: Unable to find the specified registry key\n");
  EXPECT_EQ(Prefix.Run({"reg", "delete", Key + "\\Nope", "/v", "a"}, "y\n").Err,
            "reg: Unable to find the specified registry key\n");
}

TEST_F(RegDeleteTest, RootKeyIsRefused) {
  // With /f there is no question to answer, so the refusal is about the root itself.
  ProgramResult deleted = Prefix.Run({"reg", "delete", "HKCU", "/f"});
  EXPECT_EQ(deleted.ExitCode, 1);
  EXPECT_EQ(deleted.Err, "reg: A root key cannot be deleted (HKEY_CURRENT_USER)\n");
  EXPECT_EQ(Prefix.Run({"reg", "query", Key, "/v", "a"}).ExitCode, 0);
}

TEST_F(RegDeleteTest, OnlyTheChosenView) {
  const std::string view = "HKLM\\Software\\CvDView";
  Prefix.MustRun({"reg", "add", view, "/v", "where", "/d", "from64"});
  // No overwrite question arises although path and name are the same, because the 32-bit view
  // keeps this key in a place of its own.
  Prefix.MustRun({"reg", "add", view, "/v", "where", "/d", "from32", "/reg:32"});
  EXPECT_EQ(Prefix.Run({"reg", "delete", view, "/reg:32", "/f"}).Out, Success);
  EXPECT_EQ(Prefix.Run({"reg", "query", view, "/reg:32"}).ExitCode, 1);
  EXPECT_EQ(Prefix.Run({"reg", "query", view, "/v", "where"}).Out,
            "\nHKEY_LOCAL_MACHINE\\Software\\CvDView\n    where    REG_SZ    from64\n\n");
}

// A key right below a root: its parent is the root as the chosen view sees it.
TEST_F(RegDeleteTest, ClassesRootKeyOfThe32BitView) {
  // Where the key is really kept, spelled as a path of the default view. Looking there shows the
  // deletion without going through the same view that performed it.
  const std::string stored = "HKLM\\Software\\Classes\\Wow6432Node\\.cvd";
  Prefix.MustRun({"reg", "add", "HKCR\\.cvd", "/ve", "/d", "from32", "/reg:32"});
  // If the key were not stored here, the query at the end would fail for the wrong reason and the
  // test would still pass.
  ASSERT_EQ(Prefix.Run({"reg", "query", stored}).ExitCode, 0);
  EXPECT_EQ(Prefix.Run({"reg", "delete", "HKCR\\.cvd", "/reg:32", "/f"}).Out, Success);
  EXPECT_EQ(Prefix.Run({"reg", "query", stored}).ExitCode, 1);
}

// Question is given without its line break, which the test adds, and Out is only what follows it.
struct QuestionCase {
  const char* Name;
  std::vector<std::string> Options;  // after the key
  std::string Question;
  std::string Input;
  int ExitCode;
  std::string Out;     // after the question
  bool ValueARemains;  // every form but /ve deletes "a" when it goes ahead
};

const std::string KeyQuestion =
    "Are you sure you want to delete the registry key 'HKEY_CURRENT_USER\\Software\\CvD'? (Yes|No)";
const std::string Cancelled = "reg: The registry operation was cancelled\n";

// The wording names exactly what would go: the key, one value, the default value or all values in
// the key. A no gives exit code 0 and a message on stdout. The row without an answer gives 1, and
// stdout then ends after the question, since the reason goes to stderr.
const QuestionCase QuestionCases[] = {
    {"KeyYes", {}, KeyQuestion, "y\n", 0, Success, false},
    {"KeyNo", {}, KeyQuestion, "no\n", 0, Cancelled, true},
    {"KeyNoAnswer", {}, KeyQuestion, "", 1, "", true},
    {"ValueYes",
     {"/v", "a"},
     "Are you sure you want to delete the registry value 'a'? (Yes|No)",
     "Y\n",
     0,
     Success,
     false},
    {"DefaultNo",
     {"/ve"},
     "Are you sure you want to delete the registry value '(Default)'? (Yes|No)",
     "n\n",
     0,
     Cancelled,
     true},
    {"AllValuesYes",
     {"/va"},
     "Are you sure you want to delete all registry values in 'HKEY_CURRENT_USER\\Software\\CvD'? (Yes|No)",
     "y\n",
     0,
     Success,
     false},
};

// Takes the filled key from RegDeleteTest and only the parameter from the interface; TestWithParam
// would bring in testing::Test as a base a second time.
class RegDeleteQuestionTest : public RegDeleteTest, public testing::WithParamInterface<QuestionCase> {};

TEST_P(RegDeleteQuestionTest, AnswerOnStandardInputDecides) {
  const QuestionCase& c = GetParam();
  std::vector<std::string> arguments{"reg", "delete", Key};
  arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
  ProgramResult deleted = Prefix.Run(arguments, c.Input);
  EXPECT_EQ(deleted.ExitCode, c.ExitCode);
  EXPECT_EQ(deleted.Out, c.Question + "\n" + c.Out);
  // The query succeeds only while "a" exists, so its exit code becomes the flag to compare. After
  // the whole key was deleted it fails because the key is missing.
  EXPECT_EQ(Prefix.Run({"reg", "query", Key, "/v", "a"}).ExitCode == 0, c.ValueARemains);
  // In this table a non-zero exit code occurs only when the input ends without an answer, so the
  // code alone decides which text to expect.
  EXPECT_EQ(deleted.Err, c.ExitCode == 0 ? ""
                                         : "reg: The registry operation was cancelled: no answer on standard input "
                                           "(/f does not ask)\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RegDeleteQuestionTest, testing::ValuesIn(QuestionCases),
                         [](const testing::TestParamInfo<QuestionCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace cvtest
