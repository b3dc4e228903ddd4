// "cvload": a package run through the loader as a user would, with the
// engine's arguments, its reports to the loader's window, its exit code and
// the restart it asks for; a package with a "#!" line started by itself;
// and what the loader refuses to run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ToolPrefix.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

namespace fs = std::filesystem;

// Packages are built with cvpack from a small manifest and then started through cvload, by their
// own "#!" line or directly with cvsetup, and the tests compare exit codes, messages and the files
// of a prefix. The fixture owns a prefix, a work directory for packages and a runtime directory
// for the loader's window. Build makes the package, Run sets the environment for a program and
// Load is Run with cvload in front. The offsets that TableOffsets reads from a package serve as
// the expected arguments of the engine. The programs come from the build directory, and without
// CV_BUILD_DIR a test ends with an exception.
std::string BuildPath(const std::string& relative) {
  const char* buildDirectory = std::getenv("CV_BUILD_DIR");
  if (!buildDirectory || !*buildDirectory)
    throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest, or set it to the build directory");
  return std::string(buildDirectory) + "/" + relative;
}

// Creates the missing parent directories first, since an ofstream does not, and replaces a file
// that is already there.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The Windows path of a host path outside drive_c.
std::string OnDriveZ(const std::string& hostPath) {
  // Expects an absolute host path, as the leading slash becomes the root of the drive:
  // "/tmp/w/setup.bin" gives "Z:\tmp\w\setup.bin".
  std::string path = "Z:" + hostPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The offsets of the table at the end of a package file.
std::pair<unsigned, unsigned> TableOffsets(const std::string& package) {
  // Works on a finished package of at least 28 bytes: the table is found by counting back from the
  // end, and the subtraction is unsigned.
  const std::string bytes = ReadHostFile(package);
  auto at = [&](std::size_t offset) {
    unsigned value = 0;
    // Reads four bytes as a little-endian number, highest byte first. The bytes 16 00 00 00 (hex)
    // leave value at 0 for i = 3, 2 and 1, and then give 0x16 = 22. The cast keeps bytes from 0x80
    // up from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
  };
  const std::size_t table = bytes.size() - 28;
  // The first is the offset of the setup data, the second that of the file data, in the order in
  // which the engine takes them after the package's name.
  return {at(table + 16), at(table + 20)};
}

// Ends inside the [setup] table, so lines appended directly after it are still keys of [setup].
// The raw string keeps both backslashes, which TOML reads as one.
constexpr const char* Manifest = R"([setup]
AppName = "Loader Test"
AppVersion = "1.0"
DefaultDirName = "{pf}\\Loader Test"
)";

// Kept apart from Manifest because it opens a new table: extra [setup] lines have to go in before
// it.
constexpr const char* Files = R"(
[[files]]
Source = "payload/readme.txt"
DestDir = "{app}"
)";

// The order of the members matters: Runtime is a path inside Work, so Work has to be declared, and
// with that constructed, before it.
class CvloadTest : public ::testing::Test {
 protected:
  CvloadTest() : Runtime(Work / "run") {
    fs::create_directory(Runtime);
    // Access for the owner alone is what the XDG specification demands of a runtime directory.
    fs::permissions(Runtime, fs::perms::owner_all);
    WriteHostFile(Work / "payload/readme.txt", "read me");
  }

  // A package of the manifest with extra [setup] lines and cvpack's options.
  std::string Build(const std::string& name, const std::string& setupLines = "",
                    const std::vector<std::string>& options = {}) {
    // The extra lines go between the two halves. After Files, a key such as RestartAlways would
    // belong to the [[files]] entry.
    WriteHostFile(Work / (name + ".toml"), Manifest + setupLines + Files);
    std::vector<std::string> argv{BuildPath("tools/cvpack/cvpack"), Work / (name + ".toml"), "-o", Work / name};
    argv.insert(argv.end(), options.begin(), options.end());
    const ProgramResult built = RunProgram(argv);
    // An exception ends the test at once with cvpack's own message, where an expectation in this
    // helper would let the caller go on without a package.
    if (built.ExitCode != 0) throw std::runtime_error("cvpack failed: " + built.Err);
    return Work / name;
  }

  // argv run on the test's prefix, with the test's own window directory.
  ProgramResult Run(const std::vector<std::string>& argv, const std::string& path = "") {
    // No screen: the engine's boxes go to the console, where nobody waits for a click.
    EnvironmentChanges environment{{"WINEPREFIX", Prefix.Directory()},
                                   {"XDG_RUNTIME_DIR", Runtime},
                                   {"DISPLAY", std::nullopt},
                                   {"WAYLAND_DISPLAY", std::nullopt},
                                   {"QT_QPA_PLATFORM", std::nullopt}};
    // The given directory goes in front of the inherited PATH, so its programs are found first
    // while env and the rest stay reachable.
    if (!path.empty()) environment.push_back({"PATH", path + ":" + std::getenv("PATH")});
    return RunProgram(argv, environment);
  }
  // Leaves the choice of the engine to the caller, who passes --cvsetup where a test needs a
  // certain one.
  ProgramResult Load(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{BuildPath("tools/cvload/cvload")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Run(argv);
  }

  // The pending rename that a restart of the prefix applies.
  void QueueReplacement(const std::string& newContent) {
    // Both files are written anew on each call, so a second call starts from "old" again whatever
    // an earlier restart did.
    WriteHostFile(Prefix.Directory() + "/drive_c/app/lib.dll", "old");
    WriteHostFile(Prefix.Directory() + "/drive_c/app/cv-1.tmp", newContent);
    // The value holds a source and a target, separated by the two characters \0, which reg splits
    // into strings. The "!" before the target lets the rename replace the existing lib.dll. /f
    // overwrites a value left by an earlier call without asking.
    Prefix.MustRun({"reg", "add", "HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "/v",
                    "PendingFileRenameOperations", "/t", "REG_MULTI_SZ", "/d",
                    "\\??\\C:\\app\\cv-1.tmp\\0!\\??\\C:\\app\\lib.dll", "/f"});
  }
  std::string Replaced() const { return ReadHostFile(Prefix.Directory() + "/drive_c/app/lib.dll"); }

  // A directory that was never made and one that was emptied both count as clean; what must not
  // remain is an entry in it. The name carries the effective user id, which the programs share
  // with this process.
  bool WindowsLeft() const {
    const fs::path windows = Runtime + "/cvsetup-windows-" + std::to_string(geteuid());
    return fs::exists(windows) && !fs::is_empty(windows);
  }

  ToolPrefix Prefix;
  TempDirectory Work;
  std::string Runtime;
};

// Compares three sources: the offsets in the package, the command line that the loader logs, and
// the messages that come back from the engine.
TEST_F(CvloadTest, RunsAPackageWithTheLoadersArgumentsAndPassesTheExitCodeBack) {
  const std::string package = Build("setup.bin");
  const auto [setupDataOffset, fileDataOffset] = TableOffsets(package);
  const std::string cvsetup = BuildPath("tools/cvsetup/cvsetup");

  const ProgramResult run = Load({"--verbose", "--cvsetup", cvsetup, package, "/VerySilent", "/Lang=english"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  // The three groups are the package's name and the two offsets. The number after /SL4 is matched
  // but not captured. The greedy (.*) may contain spaces, as the two numbers behind it still fix
  // where it ends.
  const std::regex started("cvload: starting " + cvsetup +
                           " /SL4 [0-9]+ (.*) ([0-9]+) ([0-9]+) /VerySilent /Lang=english\n");
  std::smatch arguments;
  // Stops the test here, as the groups would be empty without a match. They point into run.Err,
  // which therefore has to outlive them.
  ASSERT_TRUE(std::regex_search(run.Err, arguments, started)) << run.Err;
  EXPECT_EQ(arguments[1], OnDriveZ(package));
  EXPECT_EQ(arguments[2], std::to_string(setupDataOffset));
  EXPECT_EQ(arguments[3], std::to_string(fileDataOffset));
  EXPECT_TRUE(HasLine(run.Err, "cvload: the engine activated language entry 0")) << run.Err;
  EXPECT_TRUE(HasLine(run.Err, "cvload: the engine ended with exit code 0")) << run.Err;
  EXPECT_FALSE(WindowsLeft());

  // A damaged block: the engine's message and its exit code come back.
  std::string bytes = ReadHostFile(package);
  // Flips one bit of byte 84 and keeps the length, so the table at the end still reads and the
  // loader starts the engine, which then finds the damage.
  bytes[64 + 20] = static_cast<char>(bytes[64 + 20] ^ 0x10);
  WriteHostFile(package, bytes);
  const ProgramResult damaged = Load({"--cvsetup", cvsetup, package, "/VerySilent"});
  EXPECT_EQ(damaged.ExitCode, 1);
  EXPECT_NE(damaged.Err.find("The setup files are corrupted."), std::string::npos) << damaged.Err;
  EXPECT_FALSE(WindowsLeft());
}

TEST_F(CvloadTest, TheEngineAsksForTheRestartAndTheLoaderMakesIt) {
  // RestartAlways makes the installation ask for a restart without any file of its own that needs
  // one.
  const std::string package = Build("restart.bin", "RestartAlways = true\n", {"--loader"});
  const auto [setupDataOffset, fileDataOffset] = TableOffsets(package);
  // The loader line is 22 bytes long with its line break, and the setup data starts right after
  // it.
  ASSERT_EQ(setupDataOffset, std::string("#!/usr/bin/env cvload\n").size());
  QueueReplacement("new");

  const std::string cvsetup = BuildPath("tools/cvsetup/cvsetup");
  const ProgramResult run = Load({"-v", "--cvsetup", cvsetup, package, "/VerySilent"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(HasLine(run.Err, "cvload: the engine activated language entry 0")) << run.Err;
  EXPECT_TRUE(HasLine(run.Err, "cvload: the engine asks for a restart")) << run.Err;
  const std::string restarted =
      "cvload: restarted the prefix in " + Prefix.Directory() + ", as the installation asked.";
  EXPECT_TRUE(HasLine(run.Err, restarted)) << run.Err;
  // The rename is applied at a restart of the prefix, so the new content proves that the restart
  // took place and was not just announced.
  EXPECT_EQ(Replaced(), "new");

  // Without the request nothing is restarted.
  QueueReplacement("newer");
  const ProgramResult kept = Load({"--cvsetup", cvsetup, package, "/VerySilent", "/NoRestart"});
  EXPECT_EQ(kept.ExitCode, 0) << kept.Err;
  EXPECT_EQ(kept.Err, "");
  // The second rename is still queued: "old" comes from the second QueueReplacement, as the first
  // restart had left "new" there.
  EXPECT_EQ(Replaced(), "old");
}

TEST_F(CvloadTest, APackageWithTheLoaderLineRunsByItself) {
  const std::string package = Build("self.bin", "", {"--loader"});
  // The line has to be the very first bytes of the file for the kernel to honour it, and it ends
  // with a bare line feed.
  EXPECT_EQ(ReadHostFile(package).substr(0, 22), "#!/usr/bin/env cvload\n");
  // Without the execute bit the package could not be started by its own name.
  EXPECT_NE(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::none);
  // Both programs are linked into one directory, which goes to the front of PATH. env looks for
  // cvload there, and no --cvsetup names the engine in this test.
  const std::string tools = Work / "bin";
  fs::create_directories(tools);
  fs::create_symlink(BuildPath("tools/cvload/cvload"), tools + "/cvload");
  fs::create_symlink(BuildPath("tools/cvsetup/cvsetup"), tools + "/cvsetup");

  const ProgramResult run = Run({package, "/VerySilent"}, tools);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Here the loader is named on the command line, because its options stand before the package and
  // a start through the "#!" line leaves no room for them.
  const ProgramResult verbose = Run({tools + "/cvload", "-v", package, "/VerySilent"}, tools);
  EXPECT_TRUE(HasLine(verbose.Err, "cvload: the engine activated language entry 0")) << verbose.Err;
}

TEST_F(CvloadTest, TheEngineReadsAPackageWithALoaderLineFromTheLoadersArgumentsAlone) {
  const std::string package = Build("line.bin", "", {"--loader=/opt/corvantile/bin/cvload"});
  // The line takes 29 bytes, and the three after it are already the start of the setup data, with
  // no padding between.
  EXPECT_EQ(ReadHostFile(package).substr(0, 32), "#!/opt/corvantile/bin/cvload\nCor");
  const auto [setupDataOffset, fileDataOffset] = TableOffsets(package);
  const std::string cvsetup = BuildPath("tools/cvsetup/cvsetup");
  const std::string windowsPath = OnDriveZ(package);
  // Starts the engine without cvload, so the path in the "#!" line plays no part. The arguments
  // follow the order that the loader logs: /SL4, a number, the package's Windows path and the two
  // offsets.
  const ProgramResult run = Run({cvsetup, "/SL4", "1", windowsPath, std::to_string(setupDataOffset),
                                 std::to_string(fileDataOffset), "/VerySilent"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The setup data is where the table says, not at the start of the file.
  const ProgramResult atStart =
      Run({cvsetup, "/SL4", "1", windowsPath, "0", std::to_string(fileDataOffset), "/VerySilent"});
  // Offset 0 points at the "#!" line, and the engine reports it as a mismatch instead of searching
  // the file for the right place.
  EXPECT_EQ(atStart.ExitCode, 1);
  EXPECT_NE(atStart.Err.find("incompatible with this version of Setup"), std::string::npos) << atStart.Err;
}

TEST_F(CvloadTest, ThePackageIsNamedByTheDriveThatHoldsIt) {
  const std::string package = Build("setup.bin");
  const std::string cvsetup = BuildPath("tools/cvsetup/cvsetup");
  // The copy can be reached through C: and through Z:, and the loader has to choose C:.
  fs::create_directories(Prefix.Directory() + "/drive_c/pkg");
  fs::copy_file(package, Prefix.Directory() + "/drive_c/pkg/setup.bin");
  const ProgramResult onC =
      Load({"-v", "--cvsetup", cvsetup, Prefix.Directory() + "/drive_c/pkg/setup.bin", "/VerySilent"});
  EXPECT_EQ(onC.ExitCode, 0) << onC.Err;
  // The spaces around the path make sure that it is the whole argument and not the tail of a
  // longer one.
  EXPECT_NE(onC.Err.find(" C:\\pkg\\setup.bin "), std::string::npos) << onC.Err;

  // Without Z: nothing outside drive_c can be named.
  fs::remove(Prefix.Directory() + "/dosdevices/z:");
  const ProgramResult nowhere = Load({"--cvsetup", cvsetup, package});
  EXPECT_EQ(nowhere.ExitCode, 1);
  EXPECT_EQ(nowhere.Err, "cvload: " + package + " lies on no drive of the prefix " + Prefix.Directory() +
                             " (it has no drive Z: for /)\n");
}

TEST_F(CvloadTest, RefusesWhatItCannotRun) {
  WriteHostFile(Work / "notes.txt", "no package here");
  // The package in slices is built for real, so that the refusal of its SETUP.0 concerns a genuine
  // part of a package and not just a text file.
  WriteHostFile(Work / "slices.toml", std::string(Manifest) + Files + "\n[output]\nLayout = \"slices\"\n");
  ASSERT_EQ(RunProgram({BuildPath("tools/cvpack/cvpack"), Work / "slices.toml", "-o", Work / "slices"}).ExitCode, 0);
  const std::string package = Build("setup.bin");
  const std::string hint = ". Type \"cvload --help\" for help.\n";
  struct Case {
    std::vector<std::string> Arguments;
    std::string Err;
  };
  // The last case uses a good package on purpose: the loader has to get past its check of the
  // package before it can fail to start the engine.
  const Case cases[] = {
      {{}, "cvload: which package? None was named" + hint},
      {{"-v"}, "cvload: which package? None was named" + hint},
      {{"--bogus", package}, "cvload: unknown option '--bogus'" + hint},
      {{"--cvsetup"}, "cvload: --cvsetup needs the path of the engine" + hint},
      {{Work / "missing.bin"}, "cvload: cannot read " + (Work / "missing.bin") + ": No such file or directory\n"},
      {{Work / "notes.txt"}, "cvload: " + (Work / "notes.txt") +
                                 " is no single package file: it does not end with an offset table (a package in "
                                 "slices starts from its SETUP.0 with cvsetup)\n"},
      {{Work / "slices/SETUP.0"}, "cvload: " + (Work / "slices/SETUP.0") +
                                      " is no single package file: it does not end with an offset table (a package "
                                      "in slices starts from its SETUP.0 with cvsetup)\n"},
      {{"--cvsetup", Work / "no-engine", package},
       "cvload: cannot start the engine " + (Work / "no-engine") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult refused = Load(c.Arguments);
    EXPECT_EQ(refused.ExitCode, 1) << c.Err;
    EXPECT_EQ(refused.Err, c.Err);
    EXPECT_EQ(refused.Out, "");
  }
  // Covers the failed start of the engine too, after which nothing of the loader's window may
  // remain.
  EXPECT_FALSE(WindowsLeft());
  const ProgramResult help = Load({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.substr(0, 14), "Usage: cvload ");
  // After the package, --help is the engine's.
  const ProgramResult engines =
      Load({"--cvsetup", BuildPath("tools/cvsetup/cvsetup"), package, "--help", "/VerySilent"});
  // Success with empty output shows that the loader did not print its own usage, but passed the
  // option on and let the installation run.
  EXPECT_EQ(engines.ExitCode, 0) << engines.Err;
  EXPECT_EQ(engines.Out, "");
}

}  // namespace
}  // namespace cvtest
