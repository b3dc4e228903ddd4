// The cvsetup program of the build installing a package into a fresh prefix
// as a user starts it from a shell without a display: very silently, silently
// with the restart question on the console, with the switches that choose the
// directory, group, components and icons, with a settings file saved by one
// run and loaded by another, a second time over the first installation, and
// with each way a run can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "RunPackage.h"
#include "startup/CvsetupRun.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"

namespace {

namespace fs = std::filesystem;
using runtest::ReadFile;

class CvsetupRunTest : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so the tests may rely on Program
  // being set.
  void SetUp() override {
    Program = startuptest::CvsetupPath();
    if (Program.empty()) GTEST_SKIP() << "cvsetup is not built";
  }

  // A fresh prefix with the package in C:\setup beside a link to cvsetup.
  void NewPrefix(const std::string& setupLines = "", const std::string& entries = "") {
    // Reset first, so that the old prefix is destroyed before the next one is created; the
    // assignment alone would build the new one while the old still exists.
    Prefix.reset();
    Prefix = std::make_unique<cvtest::TempPrefix>();
    // Needed only while the package is built; it goes when this function returns, and the package
    // stays in the prefix.
    cvtest::TempDirectory work;
    runtest::BuildRunTestPackage(runtest::RunTestManifest(setupLines, entries), work.Path(),
                                 Prefix->HostPath("drive_c/setup"));
    fs::create_symlink(Program, Prefix->HostPath("drive_c/setup/setup"));
  }
  // Starts the program through the link, so that its path lies beside the package files. Input is
  // what the user would type at the console; NewPrefix must have been called before.
  cvtest::ProgramResult Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    return startuptest::RunCvsetup(Prefix->HostPath("drive_c/setup/setup"), arguments, Prefix->Directory(), input);
  }
  std::string Dir() const { return Prefix->Directory(); }
  std::string App() const { return runtest::AppDirOf(Dir()); }
  std::string RegistryValue(const std::string& key, const std::string& name) {
    return runtest::RegistryValue(Dir(), key, name);
  }
  // A file the next restart of the prefix puts in place of C:\app\lib.dll.
  void QueueReplacement() {
    // Both files must exist for the replacement to work and be visible: lib.dll holds "old" until
    // a restart moves cv-1.tmp, holding "new", over it.
    fs::create_directories(Dir() + "/drive_c/app");
    std::ofstream(Dir() + "/drive_c/app/lib.dll") << "old";
    std::ofstream(Dir() + "/drive_c/app/cv-1.tmp") << "new";
    // The value is a list of pairs, source then target. The \0 written out in the argument is the
    // separator that reg add uses for REG_MULTI_SZ, and the ! before the target allows an existing
    // file to be replaced.
    const cvtest::ProgramResult added = cvtest::RunCvprefix(
        {"reg", "add", "HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "/v", "PendingFileRenameOperations",
         "/t", "REG_MULTI_SZ", "/d", "\\??\\C:\\app\\cv-1.tmp\\0!\\??\\C:\\app\\lib.dll", "/f"},
        Dir());
    ASSERT_EQ(added.ExitCode, 0) << added.Err;
  }
  // Tells a restart by its effect on the queued file, so it means something only after
  // QueueReplacement.
  bool Restarted() const { return ReadFile(Dir() + "/drive_c/app/lib.dll") == "new"; }

  std::string Program;
  std::unique_ptr<cvtest::TempPrefix> Prefix;
};

// Runs with no other switch, so the files, shortcuts, settings and registry value checked below
// are the package's defaults. Both output streams must stay empty.
TEST_F(CvsetupRunTest, VerySilentInstallsEverythingWithoutAWindowOrAWord) {
  NewPrefix();
  const cvtest::ProgramResult run = Run({"/VerySilent"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "");

  // The first setup type (full) with its components, the tasks as they start.
  EXPECT_EQ(ReadFile(App() + "/main.txt"), "main\r\n");
  EXPECT_EQ(ReadFile(App() + "/extra.txt"), "extra\r\n");
  EXPECT_TRUE(fs::is_regular_file(runtest::GroupDirOf(Dir(), "Run Test") + "/Run Test.lnk"));
  EXPECT_TRUE(fs::is_regular_file(runtest::DesktopOf(Dir()) + "/Run Test.lnk"));
  EXPECT_FALSE(fs::exists(App() + "/notes.ini"));
  EXPECT_NE(ReadFile(App() + "/settings.ini").find("Group=Run Test"), std::string::npos);
  EXPECT_EQ(RegistryValue("HKCU\\Software\\Run Test", "Path"), "C:\\Program Files (x86)\\Run Test");
  // The run entry, then the one of the Finished page with its initial check.
  EXPECT_EQ(ReadFile(App() + "/run.log"), "ran\nfinished\n");
  EXPECT_TRUE(fs::is_regular_file(App() + "/unins000.dat"));
  // The run must also clear away whatever it put in the user's temporary directory.
  EXPECT_TRUE(fs::is_empty(Dir() + "/drive_c/users/tester/Temp"));
}

// Uses the same package as the very silent run and, with nothing to ask, must also finish without
// input and without a word on the error stream.
TEST_F(CvsetupRunTest, SilentInstallsWithTheProgressPageUnseen) {
  NewPrefix();
  const cvtest::ProgramResult run = Run({"/Silent"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ReadFile(App() + "/main.txt"), "main\r\n");
  EXPECT_EQ(ReadFile(App() + "/run.log"), "ran\nfinished\n");
}

// Each case gets a fresh prefix, because a second run in the same one would take over the choices
// of the first and could find its files.
TEST_F(CvsetupRunTest, SwitchesChooseTheDirectoryTheGroupTheComponentsAndTheIcons) {
  struct Case {
    std::vector<std::string> Switches;
    std::string AppDir;  // below the prefix
    std::string Group;   // "" when no group shortcut is made
    bool Extra;
  };
  const std::string defaultApp = "drive_c/Program Files (x86)/Run Test";
  // The quotes in some arguments are part of what the program receives and must not end up in the
  // names: /GROUP="Quoted Group" makes the group Quoted Group. The last case writes the switches
  // in lower case and combines them.
  const Case cases[] = {
      {{"/VerySilent", "/DIR=C:\\Apps\\Chosen"}, "drive_c/Apps/Chosen", "Run Test", true},
      {{"/VerySilent", "/GROUP=Chosen Group"}, defaultApp, "Chosen Group", true},
      {{"/VerySilent", "/GROUP=\"Quoted Group\""}, defaultApp, "Quoted Group", true},
      {{"/VerySilent", "/Components=main"}, defaultApp, "Run Test", false},
      {{"/VerySilent", "/Components=\"main,extra\""}, defaultApp, "Run Test", true},
      {{"/VerySilent", "/NoIcons"}, defaultApp, "", true},
      {{"/Silent", "/dir=C:\\Apps\\Both", "/components=main", "/group=Both"}, "drive_c/Apps/Both", "Both", false},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.Switches);
    NewPrefix();
    const cvtest::ProgramResult run = Run(c.Switches);
    EXPECT_EQ(run.ExitCode, 0) << what << run.Err;
    const std::string app = Dir() + "/" + c.AppDir;
    EXPECT_TRUE(fs::is_regular_file(app + "/main.txt")) << what;
    EXPECT_EQ(fs::exists(app + "/extra.txt"), c.Extra) << what;
    if (c.Group.empty()) {
      // Looks for the default group, since that is the one a run ignoring /NoIcons would have
      // made.
      EXPECT_FALSE(fs::exists(runtest::GroupDirOf(Dir(), "Run Test"))) << what;
    } else {
      EXPECT_TRUE(fs::is_regular_file(runtest::GroupDirOf(Dir(), c.Group) + "/Run Test.lnk")) << what;
      // The group name is also written into an installed file, so the switch must reach the
      // script's constants as well as the shortcut's place.
      EXPECT_NE(ReadFile(app + "/settings.ini").find("Group=" + c.Group), std::string::npos) << what;
    }
  }
}

// Every choice differs from its default, so that the second run, given nothing but the file, can
// only match by having read it.
TEST_F(CvsetupRunTest, ASettingsFileSavedByOneRunRepeatsItsChoicesInAnother) {
  NewPrefix();
  const cvtest::ProgramResult saved = Run({"/VerySilent", "/DIR=C:\\Apps\\Saved", "/GROUP=Saved Group",
                                           "/Components=main", "/NoIcons", "/SaveInf=C:\\choices.inf"});
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  const std::string settings = ReadFile(Dir() + "/drive_c/choices.inf");
  // Each line is looked for by itself, so their order and any further settings in the file do not
  // matter.
  for (const char* line : {"[Setup]", "Dir=C:\\Apps\\Saved", "Group=Saved Group", "NoIcons=1", "Components=main"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;

  // Another machine, the same choices.
  NewPrefix();
  // The new prefix has nothing of the first run; the settings text read earlier is the only thing
  // carried over.
  std::ofstream(Dir() + "/drive_c/choices.inf", std::ios::binary) << settings;
  const cvtest::ProgramResult loaded = Run({"/VerySilent", "/LoadInf=C:\\choices.inf"});
  ASSERT_EQ(loaded.ExitCode, 0) << loaded.Err;
  EXPECT_TRUE(fs::is_regular_file(Dir() + "/drive_c/Apps/Saved/main.txt"));
  EXPECT_FALSE(fs::exists(Dir() + "/drive_c/Apps/Saved/extra.txt"));
  // App is the default directory, which must stay unused when the file names another.
  EXPECT_FALSE(fs::exists(App()));
  // NoIcons=1 suppresses the shortcut group, yet the group's name is still loaded, as the
  // settings.ini check below shows.
  EXPECT_FALSE(fs::exists(runtest::GroupDirOf(Dir(), "Saved Group")));
  EXPECT_NE(ReadFile(Dir() + "/drive_c/Apps/Saved/settings.ini").find("Group=Saved Group"), std::string::npos);
}

// The second run gets no choices on its command line, so the directory, group and components can
// only come from what the first run left in the prefix.
TEST_F(CvsetupRunTest, ASecondInstallationGoesWhereTheFirstWentWithItsChoices) {
  NewPrefix();
  const cvtest::ProgramResult first =
      Run({"/VerySilent", "/DIR=C:\\Apps\\First", "/GROUP=First Group", "/Components=main"});
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  // The main file and the group are removed, so that finding them later proves the second run
  // installed them again.
  fs::remove(Dir() + "/drive_c/Apps/First/main.txt");
  fs::remove_all(runtest::GroupDirOf(Dir(), "First Group"));

  const cvtest::ProgramResult second = Run({"/VerySilent"});
  EXPECT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_TRUE(fs::is_regular_file(Dir() + "/drive_c/Apps/First/main.txt"));
  // Absent only if the second run kept the first one's choice of components, because a default run
  // installs extra.txt.
  EXPECT_FALSE(fs::exists(Dir() + "/drive_c/Apps/First/extra.txt"));
  EXPECT_TRUE(fs::is_regular_file(runtest::GroupDirOf(Dir(), "First Group") + "/Run Test.lnk"));
  EXPECT_FALSE(fs::exists(App()));
  EXPECT_EQ(RegistryValue("HKCU\\Software\\Run Test", "Path"), "C:\\Apps\\First");
}

// RestartAlways makes each run need a restart, so the outcome depends only on the mode, /NoRestart
// and the answer. Very silent mode restarts unasked, silent mode asks, and /NoRestart prevents
// both the question and the restart.
TEST_F(CvsetupRunTest, TheRestartIsMadeAskedOrLeftByTheMode) {
  const std::string question =
      "The computer must restart to complete the installation of Run Test.\r\n\r\nRestart now?";
  struct Case {
    std::vector<std::string> Switches;
    std::string Input;
    bool Asked;
    bool Restarted;
  };
  const Case cases[] = {
      {{"/VerySilent"}, "", false, true},
      {{"/VerySilent", "/NoRestart"}, "", false, false},
      {{"/Silent"}, "Yes\n", true, true},
      {{"/Silent"}, "No\n", true, false},
      {{"/Silent", "/NoRestart"}, "", false, false},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.Switches) + " " + c.Input;
    NewPrefix("RestartAlways = true\n");
    // Queued before the run, so that a restart at its end leaves a trace that Restarted can see.
    QueueReplacement();
    const cvtest::ProgramResult run = Run(c.Switches, c.Input);
    EXPECT_EQ(run.ExitCode, 0) << what << run.Err;
    // The question appears on the error stream, and the answer is read from the input. In the
    // cases that are not asked, the text must not appear at all.
    EXPECT_EQ(run.Err.find(question) != std::string::npos, c.Asked) << what << run.Err;
    EXPECT_EQ(Restarted(), c.Restarted) << what;
    // The installation is complete whether or not the restart follows.
    EXPECT_TRUE(fs::is_regular_file(App() + "/main.txt")) << what;
  }
}

TEST_F(CvsetupRunTest, EachWayARunFailsHasItsExitCode) {
  struct Case {
    const char* What;
    std::string SetupLines;
    std::string Entries;
    std::function<void()> Prepare;
    std::vector<std::string> Switches;
    std::string Input;
    int ExitCode;
    std::string ErrPart;
  };
  // The table is built before any prefix exists, so Prepare holds functions that call Dir and App
  // only when run. A directory with something in it takes the place of extra.txt, so the file
  // cannot be written there. In the next case a plain file named blocker stands where a parent
  // directory is needed.
  const Case cases[] = {
      {"the wizard without a display", "", "", {}, {}, "", 1, "Run Setup with /Silent or /VerySilent"},
      {"a password without a display", "Password = \"secret\"\n", "", {}, {"/VerySilent"}, "", 1,
       "This installation needs its password"},
      {"the file data is damaged, and the user gives up", "", "", [this] {
         const std::string slice = Dir() + "/drive_c/setup/setup-1.bin";
         std::string bytes = ReadFile(slice);
         // An exclusive or with a nonzero value is certain to change the byte, while the file
         // keeps its length, so the damage is to the contents alone.
         bytes[bytes.size() - 3] ^= 0x55;
         std::ofstream(slice, std::ios::binary | std::ios::trunc) << bytes;
       }, {"/VerySilent"}, "Abort\n", 5, "Compressed data is corrupted"},
      {"the user aborts at a file that cannot be written", "", "",
       [this] { fs::create_directories(App() + "/extra.txt/in the way"); }, {"/Silent"}, "Abort\n", 5, "extra.txt"},
      {"the application directory cannot be made", "", "",
       [this] { std::ofstream(Dir() + "/drive_c/blocker") << "a file"; }, {"/VerySilent", "/DIR=C:\\blocker\\App"},
       "", 4, "blocker"},
      {"a program to run after installing names an unknown constant", "",
       "\n[[run]]\nFilename = \"{nothing}\\\\tool.exe\"\n", {}, {"/VerySilent"}, "", 3, "nothing"},
  };
  for (const Case& c : cases) {
    NewPrefix(c.SetupLines, c.Entries);
    // Runs after NewPrefix, whose files it changes, and before the program starts. Cases that need
    // no preparation leave the function empty.
    if (c.Prepare) c.Prepare();
    const cvtest::ProgramResult run = Run(c.Switches, c.Input);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.ErrPart), std::string::npos) << c.What << "\n" << run.Err;
    // Nothing stays of an installation that did not finish; an error after it leaves it in place.
    EXPECT_EQ(fs::exists(App() + "/main.txt"), c.ExitCode == 3) << c.What;
    // Holds for every case, so a failed or aborted run has to clean up its temporary files as
    // well.
    EXPECT_TRUE(fs::is_empty(Dir() + "/drive_c/users/tester/Temp")) << c.What;
  }
}

}  // namespace
