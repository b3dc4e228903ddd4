// cvsetup as a user meets it without a window system: started from beside
// its SETUP.0 (a link to the program) or with the loader's /SL4, each failed
// start with its message on standard error and exit code 1, and no
// temporary directory left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CvsetupRun.h"
#include "SetupPackages.h"
#include "package/PackageLayout.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/RecordWriter.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

class CvsetupProgramTest : public ::testing::Test {
 protected:
  // The skip has to be in SetUp: it returns from here before the link is made, and the test body
  // is then not run.
  void SetUp() override {
    Program = startuptest::CvsetupPath();
    if (Program.empty()) GTEST_SKIP() << "cvsetup is not built";
    fs::create_directories(Prefix.HostPath("drive_c/setup"));
    // The program looks for SETUP.0 beside the path it was started by. Starting it through this
    // link lets each test supply its own file without touching the build directory.
    fs::create_symlink(Program, Link());
  }

  std::string Link() const { return Prefix.HostPath("drive_c/setup/setup"); }
  void WriteSetupZero(const std::string& bytes) {
    startuptest::WriteHostFile(Prefix.HostPath("drive_c/setup/SETUP.0"), bytes);
  }
  cvtest::ProgramResult Run(const std::vector<std::string>& arguments = {}, const std::string& input = "") {
    return startuptest::RunCvsetup(Link(), arguments, Prefix.Directory(), input);
  }
  // Any entry at all counts as left behind. The Temp directory itself must exist, since is_empty
  // throws on a missing path.
  bool TemporaryDirectoriesLeft() { return !fs::is_empty(Prefix.HostPath("drive_c/users/tester/Temp")); }

  cvtest::TempPrefix Prefix;
  std::string Program;
};

// Block 1 stored rather than compressed, so that a byte of it can be named.
std::string StoredSetupZero(const package::TSetupData& data) {
  // The identification comes first, then block 1 and block 2. Strings in the data appear in the
  // result as plain bytes, which lets a test search for the place it wants to damage.
  const std::array<char, package::SetupDataIDSize> id = package::SetupDataID();
  return std::string(id.begin(), id.end()) +
         packbuild::MakeCompressedBlock(packbuild::SetupBlock1Payload(data), packbuild::TBlockCompression::Stored) +
         packbuild::MakeCompressedBlock(packbuild::SetupBlock2Payload(data), packbuild::TBlockCompression::Stored);
}

TEST_F(CvsetupProgramTest, AStartThatWorksEndsWithZeroAndCleansUp) {
  WriteSetupZero(startuptest::SetupZeroBytes(startuptest::StartableSetupData()));
  // The silent switch keeps the start from needing an answer, so both output streams must stay
  // empty.
  const cvtest::ProgramResult result = Run({"/Silent"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(result.Out, "");
  EXPECT_FALSE(TemporaryDirectoriesLeft());

  // The loader's way: the package named by /SL4, anywhere.
  fs::create_directories(Prefix.HostPath("drive_c/pkg dir"));
  // The 100 filler bytes stand where a loader would be, and the argument "100" below gives the
  // offset at which the package begins.
  startuptest::WriteHostFile(Prefix.HostPath("drive_c/pkg dir/package.bin"),
                             std::string(100, 'L') + startuptest::SetupZeroBytes(startuptest::StartableSetupData()));
  // Started by its real path, with no SETUP.0 beside it, so the package can only come from the
  // /SL4 arguments.
  const cvtest::ProgramResult loaded =
      startuptest::RunCvsetup(Program, {"/SL4", "1", "C:\\pkg dir\\package.bin", "100", "0", "/VerySilent"},
                              Prefix.Directory());
  EXPECT_EQ(loaded.ExitCode, 0) << loaded.Err;
  EXPECT_EQ(loaded.Err, "");
}

TEST_F(CvsetupProgramTest, FailedStarts) {
  // Each call starts from fresh data, so a change made for one case cannot leak into another.
  auto with = [](auto change) {
    package::TSetupData data = startuptest::StartableSetupData();
    change(data);
    return startuptest::SetupZeroBytes(data);
  };
  std::string damagedHeader = startuptest::SetupZeroBytes(startuptest::StartableSetupData());
  // The changed byte lies behind the identification, which therefore still matches: the message
  // must be about corrupted files, not about an incompatible version.
  damagedHeader[package::SetupDataIDSize + 5] ^= 0x01;
  // German is active when the damaged wizard image is read.
  package::TSetupData german = startuptest::StartableSetupData();
  // Replaces the whole list, so German is the only language there is to choose.
  german.LanguageEntries = {startuptest::LanguageEntry("german")};
  german.WizardImage = std::string(20000, 'i');
  std::string damagedAfterLanguage = StoredSetupZero(german);
  // A run of 3000 is enough to find the image, so the 20000 bytes need not lie unbroken in the
  // block. The damage sits 15000 bytes further on, well inside the image, and turns an "i" into an
  // "I".
  damagedAfterLanguage[damagedAfterLanguage.find(std::string(3000, 'i')) + 15000] ^= 0x20;
  // A messages file whose texts no longer match its CRC.
  package::TSetupData badMessages = startuptest::StartableSetupData();
  badMessages.LanguageEntries[0].Data[200] ^= 0x01;
  package::TFileEntry external;
  // The unknown constant in the source path is noticed only when the entry is looked at, which is
  // after the temporary directory exists. This makes it the case that proves the cleanup after a
  // late failure.
  external.MinVersion = startuptest::AnyWindows();
  external.SourcePath = "{nope}\\file.txt";

  struct Case {
    const char* What;
    // No value means that the file is not written at all.
    std::optional<std::string> SetupZero;
    std::string Err;
  };
  // The middle number of a version is for Windows NT and has the major version in its top byte:
  // 10u << 24 reads as 10.0. A zero there in MinVersion, as in {4u << 24, 0, 0}, rules NT out
  // altogether. The German text is split after \xa4 because the "d" that follows is a hex digit
  // and would be read as part of the escape.
  const Case cases[] = {
      {"no SETUP.0", std::nullopt,
       "Error: The file SETUP.0 is missing from the installation directory. Please correct the problem or obtain a "
       "new copy of the program.\n"},
      {"wrong identification", std::string(64, 'x') + "more",
       "Error: The setup files are corrupted, or are incompatible with this version of Setup. Please correct the "
       "problem or obtain a new copy of the program.\n"},
      {"a damaged block before a language is active", damagedHeader,
       "Error: The setup files are corrupted. Please obtain a new copy of the program.\n"},
      {"a damaged block in German", damagedAfterLanguage,
       "Fehler: Die Setup-Dateien sind besch\xc3\xa4" "digt. Bitte besorgen Sie sich eine neue Kopie des "
       "Programms.\n"},
      {"a messages file that fails its check", startuptest::SetupZeroBytes(badMessages),
       "Error: The setup files are corrupted. Please obtain a new copy of the program.\n"},
      {"Windows too old", with([](package::TSetupData& d) { d.Header.MinVersion = {0, 10u << 24, 0}; }),
       "Error: This program needs Windows NT version 10.0 or later.\n"},
      {"Windows too new", with([](package::TSetupData& d) { d.Header.OnlyBelowVersion = {0, 6u << 24, 0}; }),
       "Error: This program cannot be installed on Windows NT version 6.0 or later.\n"},
      {"only for the 95 family", with([](package::TSetupData& d) { d.Header.MinVersion = {4u << 24, 0, 0}; }),
       "Error: This program cannot be installed on Windows NT.\n"},
      {"an error after the temporary directory was made",
       with([&](package::TSetupData& d) { d.FileEntries = {external}; }),
       "Error: Setup ran into an internal error: Unknown constant \"nope\"\n"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case wrote; without this the case with no file would depend on its
    // place in the table. Removing a file that is not there is no error.
    fs::remove(Prefix.HostPath("drive_c/setup/SETUP.0"));
    if (c.SetupZero) WriteSetupZero(*c.SetupZero);
    const cvtest::ProgramResult result = Run();
    EXPECT_EQ(result.ExitCode, 1) << c.What;
    EXPECT_EQ(result.Err, c.Err) << c.What;
    EXPECT_EQ(result.Out, "") << c.What;
    EXPECT_FALSE(TemporaryDirectoriesLeft()) << c.What;
  }
}

TEST_F(CvsetupProgramTest, ARunningApplicationAnsweredWithCancel) {
  package::TSetupData data = startuptest::StartableSetupData();
  data.Header.RunningMutexes = "CvTestApplication";
  WriteSetupZero(startuptest::SetupZeroBytes(data));
  // Named, so that the program, which is a process of its own, can find it; it must stay open
  // through both cases below.
  const win::HANDLE mutex = win::CreateMutex("CvTestApplication");
  ASSERT_NE(mutex, 0u);
  const std::string question =
      "Setup: Startup Test is open at the moment, and Setup cannot go on while it runs.\r\n\r\nPlease close every "
      "window of Startup Test, then click OK. To quit Setup, click Cancel.\nAnswer (OK/Cancel): ";
  struct Case {
    const char* Input;
    std::string Err;
  };
  // The question goes to standard error once per asking, so its count shows how often the box came
  // up: once for Cancel, twice for "ok" followed by the end of input. The answer is accepted in
  // lower case.
  const Case cases[] = {
      {"Cancel\n", question},
      // OK while it still runs asks again; no more answers closes the box.
      {"ok\n", question + question + "\n"},
  };
  for (const Case& c : cases) {
    const cvtest::ProgramResult result = Run({}, c.Input);
    EXPECT_EQ(result.ExitCode, 1) << c.Input;
    EXPECT_EQ(result.Err, c.Err) << c.Input;
    EXPECT_FALSE(TemporaryDirectoriesLeft());
  }
  // Has to come before the last run: with the mutex gone the same package starts and ends with 0,
  // which shows that only the mutex stopped it.
  win::CloseHandle(mutex);
  const cvtest::ProgramResult result = Run({"/VerySilent"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
}

TEST_F(CvsetupProgramTest, AnUnusablePrefixIsReported) {
  startuptest::WriteHostFile(Prefix.HostPath("drive_c/setup/a file"), "not a directory");
  // The prefix would lie below a regular file, so its directory cannot be created.
  const cvtest::ProgramResult result =
      startuptest::RunCvsetup(Program, {}, Prefix.HostPath("drive_c/setup/a file/prefix"));
  EXPECT_EQ(result.ExitCode, 1);
  // Only the start of the message is compared; the rest is shown if the check fails.
  EXPECT_EQ(result.Err.rfind("cvsetup: ", 0), 0u) << result.Err;
}

}  // namespace
}  // namespace startup
