// cvprefix's command line: help, unknown commands and the argument checks of
// reg, which all come before the prefix is touched (WINEPREFIX names a
// directory that must stay missing).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

// A table of argument lists is run through cvprefix, one parameterised test for each row, and the
// exit code and both output streams are compared with what the row expects. A row passes from
// CommandLineCases through ValuesIn into CommandLineTest as its parameter, and its Name becomes
// part of the test's name. Standard error is compared whole and standard output by its start, so
// that help texts may go on after the lines checked here. Each run also gets the path of a prefix
// that does not exist and has to stay so.
struct CommandLineCase {
  const char* Name;
  std::vector<std::string> Arguments;
  int ExitCode;
  std::string Out;  // the start of standard output
  std::string Err;  // all of standard error
};

// The operation goes into the hint as given, so a row passes it in the lower case that the tool
// prints: Syntax("add") ends in "cvprefix reg add --help" for help.
std::string Syntax(const std::string& operation) {
  return "reg: Invalid syntax. Type \"cvprefix reg " + operation + " --help\" for help.\n";
}

// The rows pin down which check answers. "/s" followed by "-S" counts as the same option twice, so
// either sign and either case is accepted. "HK" is an invalid registry key, but "HKCU\" gets as
// far as the root's name and is an invalid system key. "hklm" comes back as HKEY_LOCAL_MACHINE,
// the full name and not the user's spelling. A new row needs a Name of its own.
const CommandLineCase CommandLineCases[] = {
    {"NoCommand", {}, 1, "", "cvprefix: no command given. Type \"cvprefix --help\" for help.\n"},
    {"UnknownCommand", {"bogus"}, 1, "", "cvprefix: unknown command 'bogus'. Type \"cvprefix --help\" for help.\n"},
    {"Help", {"--help"}, 0, "Usage: cvprefix COMMAND [ARGUMENTS]\n", ""},
    {"ShortHelp", {"-h"}, 0, "Usage: cvprefix COMMAND [ARGUMENTS]\n", ""},
    {"HelpCommand", {"help"}, 0, "Usage: cvprefix COMMAND [ARGUMENTS]\n", ""},
    {"HelpOnReg", {"help", "reg"}, 0, "Usage:\n  cvprefix reg [operation] [parameters]\n", ""},
    {"HelpOnInit", {"help", "init"}, 0, "Usage: cvprefix init [DIR]\n", ""},
    {"InitHelp", {"init", "--help"}, 0, "Usage: cvprefix init [DIR]\n", ""},
    {"InitTwoDirectories",
     {"init", "a", "b"},
     1,
     "",
     "cvprefix: init takes one directory at most. Type \"cvprefix init --help\" for help.\n"},
    {"RegAlone", {"reg"}, 1, "", "reg: Invalid syntax. Type \"cvprefix reg --help\" for help.\n"},
    {"RegHelp", {"reg", "--help"}, 0, "Usage:\n  cvprefix reg [operation] [parameters]\n", ""},
    {"RegHelpAsWine", {"reg", "/?"}, 0, "Usage:\n  cvprefix reg [operation] [parameters]\n", ""},
    {"RegUnknownOperation",
     {"reg", "export"},
     1,
     "",
     "reg: Invalid option [export]. Type \"cvprefix reg --help\" for help.\n"},
    {"QueryHelp", {"reg", "QUERY", "/?"}, 0, "cvprefix reg query <key> [/v value_name | /ve] [/s]\n", ""},
    {"AddHelp", {"reg", "add", "-?"}, 0, "cvprefix reg add <key> [/v value_name | /ve] [/t type]", ""},
    {"DeleteHelp", {"reg", "delete", "/H"}, 0, "cvprefix reg delete <key> [/v value_name | /ve | /va] [/f]\n", ""},
    {"HelpWithMore", {"reg", "query", "/?", "HKCU"}, 1, "", Syntax("query")},
    {"QueryWithoutKey", {"reg", "query"}, 1, "", Syntax("query")},
    {"OptionWithoutArgument", {"reg", "query", "HKCU", "/v"}, 1, "", Syntax("query")},
    {"ValueAndDefault", {"reg", "query", "HKCU", "/v", "a", "/ve"}, 1, "", Syntax("query")},
    {"OptionTwice", {"reg", "query", "HKCU", "/s", "-S"}, 1, "", Syntax("query")},
    {"BothViews", {"reg", "query", "HKCU", "/reg:32", "/reg:64"}, 1, "", Syntax("query")},
    {"StrayArgument", {"reg", "query", "HKCU", "extra"}, 1, "", Syntax("query")},
    {"UnknownOption", {"reg", "query", "HKCU", "/x"}, 1, "", Syntax("query")},
    {"HelpAfterKey", {"reg", "query", "HKCU", "/?"}, 1, "", Syntax("query")},
    {"LongSeparator", {"reg", "add", "HKCU\\X", "/s", "##"}, 1, "", Syntax("add")},
    {"DataTwice", {"reg", "add", "HKCU\\X", "/d", "a", "/d", "b"}, 1, "", Syntax("add")},
    {"ValueAndAllValues", {"reg", "delete", "HKCU\\X", "/v", "a", "/va"}, 1, "", Syntax("delete")},
    {"DefaultAndAllValues", {"reg", "delete", "HKCU\\X", "/ve", "/va"}, 1, "", Syntax("delete")},
    {"ShortKey", {"reg", "query", "HK"}, 1, "", "reg: Invalid registry key\n"},
    {"DoubleTrailingBackslash", {"reg", "query", "HKCU\\Software\\\\"}, 1, "", "reg: Invalid registry key\n"},
    {"UnknownRoot", {"reg", "query", "HKXX\\Software"}, 1, "", "reg: Invalid system key\n"},
    {"RootWithBackslashOnly", {"reg", "query", "HKCU\\"}, 1, "", "reg: Invalid system key\n"},
    {"SlashInsteadOfBackslash", {"reg", "query", "HKCU/Software"}, 1, "", "reg: Invalid system key\n"},
    {"RemoteMachine", {"reg", "query", "\\\\host\\HKLM\\Software"}, 1, "", "reg: Unable to access remote machine\n"},
    {"UnsupportedType",
     {"reg", "add", "HKCU\\X", "/v", "a", "/t", "REG_LINK"},
     1,
     "",
     "reg: Unsupported registry data type [REG_LINK]\n"},
    {"RootKeyDelete",
     {"reg", "delete", "hklm", "/f"},
     1,
     "",
     "reg: A root key cannot be deleted (HKEY_LOCAL_MACHINE)\n"},
};

// Needs no state of its own: whatever differs between two tests is in the parameter.
class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// The prefix path lies inside a fresh temporary directory, so no run can see what another one
// left.
TEST_P(CommandLineTest, ExitCodeAndMessages) {
  const CommandLineCase& c = GetParam();
  TempDirectory root;
  std::string prefix = root / "prefix";
  ProgramResult result = RunCvprefix(c.Arguments, prefix);
  EXPECT_EQ(result.ExitCode, c.ExitCode);
  // An empty Out stands for "prints nothing". It needs its own branch, because the comparison
  // below would take zero characters of the output and pass whatever was printed.
  if (c.Out.empty()) {
    EXPECT_EQ(result.Out, "");
  } else {
    // For "Usage: cvprefix init [DIR]\n" the first 27 characters are compared. Output shorter than
    // that is taken as it is and fails the comparison without an exception.
    EXPECT_EQ(result.Out.substr(0, c.Out.size()), c.Out);
  }
  EXPECT_EQ(result.Err, c.Err);
  // Holds for the help rows as well as the errors: a command that created the prefix before it
  // looked at its arguments would fail here even with the right messages.
  EXPECT_FALSE(std::filesystem::exists(prefix));
}

// The lambda names each test after its row instead of its index. GoogleTest takes only letters,
// digits and underscores in such a name and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, testing::ValuesIn(CommandLineCases),
                         [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace cvtest
