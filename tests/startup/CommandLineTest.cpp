// The engine's own command line: the tokenizer, the loader arguments and
// the switch table, as tables of command lines and what they give; and the
// command line the host builds from a shell's arguments, read back
// unchanged.
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "startup/Switches.h"
#include "sysops/StubHost.h"
#include "win/prefix/WindowsCommandLine.h"

namespace startup {
namespace {

using Strings = std::vector<std::string>;

TEST(CommandLineTest, SplitsParametersAsTheEngineDoes) {
  const std::string long4096(4096, 'a');
  struct Case {
    std::string Tail;
    Strings Parameters;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"/Silent /DIR=C:\\x", {"/Silent", "/DIR=C:\\x"}},
      // Quotes around the whole parameter or around the value only.
      {"\"/DIR=C:\\My App\" /GROUP=\"My Group\"", {"/DIR=C:\\My App", "/GROUP=My Group"}},
      {"/DIR=\"C:\\My App\"x", {"/DIR=C:\\My Appx"}},
      {"a\"b c\"d", {"ab cd"}},
      // An empty quoted parameter does not exist; a pair of quotes before a parameter is skipped.
      {"\"\" /Silent", {"/Silent"}},
      {"\"\"\"\"x", {"x"}},
      {"a \"\"", {"a"}},
      // A quote that is not closed runs to the end, blanks included.
      {"/DIR=\"C:\\a b", {"/DIR=C:\\a b"}},
      // Every character up to the space separates.
      {"a\x01\x1f" "b\x7f", {"a", "b\x7f"}},
      {"\xe4" "1 \xe4" "2", {"\xe4" "1", "\xe4" "2"}},
      // At most 4096 characters; the rest begins the next parameter.
      {long4096 + "bc d", {long4096, "bc", "d"}},
      // Inside quotes too: the rest starts outside them, so its quote opens a run.
      {"\"" + long4096 + "bc\" d", {long4096, "bc d"}},
      {long4096, {long4096}},
      // The text ends at a NUL, as a C string does.
      {std::string("a b\0c", 5), {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitParameters(c.Tail), c.Parameters) << c.Tail.substr(0, 60);
}

class CommandLineHostTest : public ::testing::Test {
 protected:
  CommandLineHostTest() { ResetRunState(); }
  ~CommandLineHostTest() override { ResetRunState(); }

  sysopstest::StubHostScope Host;
};

TEST_F(CommandLineHostTest, ParameterZeroIsTheEnginesOwnFile) {
  Host->CommandLine = "\"C:\\Some Where\\setup.exe\" one \"two three\"";
  EXPECT_EQ(CommandLineParamCount(), 2);
  EXPECT_EQ(CommandLineParam(0), "C:\\cvsetup.exe");
  EXPECT_EQ(CommandLineParam(1), "one");
  EXPECT_EQ(CommandLineParam(2), "two three");
  EXPECT_EQ(CommandLineParam(3), "");
  EXPECT_EQ(CommandLineParam(-1), "");
}

TEST_F(CommandLineHostTest, TheHostsCommandLineGivesBackTheShellsArguments) {
  const Strings arguments = {"/usr/bin/cvsetup", "/DIR=C:\\Program Files\\App", "plain", "",
                             "tab\there", "/GROUP=Gruppe \xc3\xa4", "/Lang=de"};
  Host->CommandLine = win::prefix::WindowsCommandLine(arguments, win::prefix::CodePage(1252));
  EXPECT_EQ(CommandLineParamCount(), 5);
  EXPECT_EQ(CommandLineParam(1), "/DIR=C:\\Program Files\\App");
  EXPECT_EQ(CommandLineParam(2), "plain");
  EXPECT_EQ(CommandLineParam(3), "tab\there");
  EXPECT_EQ(CommandLineParam(4), "/GROUP=Gruppe \xe4");  // in the ANSI code page
  EXPECT_EQ(CommandLineParam(5), "/Lang=de");

  // The program's name is always quoted, so an empty or blank one still ends.
  Host->CommandLine = win::prefix::WindowsCommandLine({"/my dir/cvsetup", "/Silent"}, win::prefix::CodePage(1252));
  EXPECT_EQ(CommandLineParamCount(), 1);
  Host->CommandLine = win::prefix::WindowsCommandLine({"", "/Silent"}, win::prefix::CodePage(1252));
  EXPECT_EQ(CommandLineParam(1), "/Silent");
}

// The switches a run ends up with, as one comparable record.
struct TSwitches {
  bool Silent = false, VerySilent = false, NoRestart = false, NoIcons = false, NoCancel = false, DetachedMsg = false;
  std::string Lang, Dir, Group, LoadInf, SaveInf;
  Strings Components;
  win::DWORD DebugWnd = 0;
  friend bool operator==(const TSwitches&, const TSwitches&) = default;
};

TSwitches CurrentSwitches() {
  return {CmdSilent, CmdVerySilent, CmdNoRestart, CmdNoIcons, CmdNoCancel, CmdDetachedMsg, CmdLang, CmdDir,
          CmdGroup,  CmdLoadInf,    CmdSaveInf,   CmdComponents, DebugWnd};
}

TEST_F(CommandLineHostTest, SwitchTable) {
  auto with = [](auto change) {
    TSwitches switches;
    change(switches);
    return switches;
  };
  struct Case {
    std::string Tail;
    TSwitches Expected;
  };
  const Case cases[] = {
      {"/Silent", with([](TSwitches& s) { s.Silent = true; })},
      {"/sIlEnT /VERYSILENT", with([](TSwitches& s) { s.Silent = s.VerySilent = true; })},
      // A parameter that only begins with a whole-parameter switch is not it.
      {"/Silently /NoIconsPlease /SL4", TSwitches{}},
      {"/NoRestart /noicons /NOCANCEL /detachedmsg",
       with([](TSwitches& s) { s.NoRestart = s.NoIcons = s.NoCancel = s.DetachedMsg = true; })},
      {"/DIR=", TSwitches{}},
      {"/dir=C:\\A /DIR=\"C:\\B C\"", with([](TSwitches& s) { s.Dir = "C:\\B C"; })},
      {"\"/GROUP=My Group\"", with([](TSwitches& s) { s.Group = "My Group"; })},
      {"/LANG=de /LoadInf=a.inf /SaveInf=C:\\b.inf",
       with([](TSwitches& s) {
         s.Lang = "de";
         s.LoadInf = "a.inf";
         s.SaveInf = "C:\\b.inf";
       })},
      {"/Components=main,help \"/COMPONENTS=a b\"", with([](TSwitches& s) { s.Components = {"a", "b"}; })},
      {"/Components=\"main help,,extra\"", with([](TSwitches& s) { s.Components = {"main", "help", "extra"}; })},
      {"/DEBUGWND=1234", with([](TSwitches& s) { s.DebugWnd = 1234; })},
      {"unknown -Silent /Silent=1", TSwitches{}},
  };
  for (const Case& c : cases) {
    ResetRunState();
    Host->CommandLine = "setup.exe " + c.Tail;
    ParseCommandLine();
    EXPECT_TRUE(CurrentSwitches() == c.Expected) << c.Tail;
    EXPECT_FALSE(LoaderMode) << c.Tail;
    EXPECT_EQ(FirstSwitchIndex, 1) << c.Tail;
  }
}

TEST_F(CommandLineHostTest, LoaderArguments) {
  struct Case {
    std::string Tail;
    bool LoaderMode;
    std::string SourceExe;
    std::string SourceDir;
    win::DWORD Window, SetupOffset, FileOffset;
    int FirstSwitch;
    bool Silent;
  };
  const Case cases[] = {
      {"/SL4 4660 \"D:\\My Setup\\setup.exe\" 1024 0 /Silent", true, "D:\\My Setup\\setup.exe", "D:\\My Setup",
       4660, 1024, 0, 6, true},
      {"/sl4 1 C:\\setup.bin 64 99000", true, "C:\\setup.bin", "C:\\", 1, 64, 99000, 6, false},
      // A repeated /SL4 is ignored like any unknown parameter.
      {"/SL4 1 C:\\s.exe 0 0 /SL4 /Silent", true, "C:\\s.exe", "C:\\", 1, 0, 0, 6, true},
      // Too few values: not loader mode, every parameter a possible switch.
      {"/SL4 1 C:\\s.exe 0", false, "C:\\cvsetup.exe", "C:\\", 0, 0, 0, 1, false},
      {"/SL4 1 C:\\s.exe /Silent", false, "C:\\cvsetup.exe", "C:\\", 0, 0, 0, 1, true},
      // The loader's arguments come first or not at all.
      {"/Silent /SL4 1 C:\\s.exe 0 0", false, "C:\\cvsetup.exe", "C:\\", 0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    ResetRunState();
    Host->CommandLine = "setup.exe " + c.Tail;
    ParseCommandLine();
    EXPECT_EQ(LoaderMode, c.LoaderMode) << c.Tail;
    EXPECT_EQ(SourceExeFilename, c.SourceExe) << c.Tail;
    EXPECT_EQ(SourceDir, c.SourceDir) << c.Tail;
    EXPECT_EQ(LoaderWindow, c.Window) << c.Tail;
    EXPECT_EQ(SetupDataOffset, c.SetupOffset) << c.Tail;
    EXPECT_EQ(FileDataOffset, c.FileOffset) << c.Tail;
    EXPECT_EQ(FirstSwitchIndex, c.FirstSwitch) << c.Tail;
    EXPECT_EQ(CmdSilent, c.Silent) << c.Tail;
  }
}

TEST_F(CommandLineHostTest, ALoaderArgumentThatIsNoNumberStopsTheStart) {
  for (const char* tail : {"/SL4 12x C:\\s.exe 0 0", "/SL4 1 C:\\s.exe - 0", "/SL4 1 C:\\s.exe 0 4294967296",
                           "/SL4 1 C:\\s.exe 0 0 /DEBUGWND=abc"}) {
    ResetRunState();
    Host->CommandLine = std::string("setup.exe ") + tail;
    EXPECT_THROW(ParseCommandLine(), ESetupError) << tail;
  }
  EXPECT_EQ(ParseNumberArgument("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseNumberArgument("+17"), 17u);
  try {
    ParseNumberArgument("0x10");
    ADD_FAILURE();
  } catch (const ESetupError& error) {
    EXPECT_STREQ(error.what(), "\"0x10\" is not a valid number");
  }
}

}  // namespace
}  // namespace startup
