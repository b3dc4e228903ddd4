// "cvpack": a manifest built into a package and listed again by inspect, bad
// manifests and damaged packages reported with a non-zero exit code, and
// nothing written or left behind that the user did not ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

namespace fs = std::filesystem;

// Each test runs cvpack as a separate process on a manifest in a work directory of its own and
// judges it by exit code, output and the files it leaves. The fixture writes the payload and the
// manifest first, and the tests change the manifest or the finished package where they want an
// error. Run gives the tool an empty temporary directory and the path of a prefix that does not
// exist, and ExpectNothingLeftBehind checks both after the runs. The tool is looked up below
// CV_BUILD_DIR, and without that variable a test ends with an exception.
std::string CvpackPath() {
  const char* buildDirectory = std::getenv("CV_BUILD_DIR");
  if (!buildDirectory || !*buildDirectory)
    throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest, or set it to the build directory");
  return std::string(buildDirectory) + "/tools/cvpack/cvpack";
}

// Replaces the whole file, which is how a test swaps in a bad manifest or a damaged package.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Binary mode keeps the bytes as they are, so a package can be read, changed and written back with
// the same length.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

constexpr const char* Manifest = R"([setup]
AppName = "Cli Test"
AppVersion = "1.0"
DefaultDirName = "{pf}\\Cli Test"

[[languages]]
Messages = "English"

[[files]]
Source = "payload/*.txt"
DestDir = "{app}"
)";

class CvpackTest : public ::testing::Test {
 protected:
  // The two files differ in content and size, so each gets a location entry of its own, and the
  // 10000 bytes of the second can be recognised in the listing.
  CvpackTest() {
    WriteHostFile(Work / "payload/one.txt", "first file");
    WriteHostFile(Work / "payload/two.txt", std::string(10000, 't'));
    WriteHostFile(Work / "app.toml", Manifest);
    // Makes sure that the directory exists, as fs::is_empty throws for a missing one.
    fs::create_directories(Temporary.Path());
  }

  // With its own temporary directory and a prefix that must stay untouched.
  ProgramResult Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{CvpackPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, {{"TMPDIR", Temporary.Path()}, {"WINEPREFIX", Work / "user-prefix"}});
  }

  // Has to run after the last call of the tool in a test, since it looks at the state of that
  // moment and not at single runs.
  void ExpectNothingLeftBehind() {
    EXPECT_FALSE(fs::exists(Work / "user-prefix"));
    EXPECT_TRUE(fs::is_empty(Temporary.Path()));
  }

  TempDirectory Work;
  TempDirectory Temporary;
};

TEST_F(CvpackTest, BuildsAPackageThatInspectLists) {
  // The directory "out" does not exist yet, so this also checks that cvpack creates the parents of
  // its output.
  const ProgramResult built = Run({Work / "app.toml", "-o", Work / "out/setup.cvp"});
  ASSERT_EQ(built.ExitCode, 0) << built.Err;
  EXPECT_NE(built.Out.find("Wrote " + (Work / "out/setup.cvp")), std::string::npos) << built.Out;
  EXPECT_NE(built.Out.find("2 files in 2 chunks"), std::string::npos) << built.Out;

  const ProgramResult listed = Run({"inspect", Work / "out/setup.cvp"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
  // Inspect prints strings with escapes: the four backslashes here are two in the output and stand
  // for one in DestName. The file's name comes from the match of the pattern, not from the
  // manifest.
  for (const char* line : {"SetupDataOffset = 0 (from the offset table)\n", "SetupHeader\n  AppName = \"Cli Test\"\n",
                           "    DestName = \"{app}\\\\one.txt\"\n", "    OriginalSize = 10000\n",
                           "FileLocationEntries: 2\n"}) {
    EXPECT_NE(listed.Out.find(line), std::string::npos) << line << listed.Out;
  }
  // The same offset, given by hand, leads to the same data; the words in brackets tell which of
  // the two sources was used.
  const ProgramResult atOffset = Run({"inspect", Work / "out/setup.cvp", "--offset", "0"});
  EXPECT_EQ(atOffset.ExitCode, 0) << atOffset.Err;
  EXPECT_NE(atOffset.Out.find("SetupDataOffset = 0 (as given)\n"), std::string::npos);
  ExpectNothingLeftBehind();
}

TEST_F(CvpackTest, TheLoaderOptionPutsItsLineInFront) {
  const ProgramResult built = Run({Work / "app.toml", "-o", Work / "setup.bin", "--loader=/opt/cv/cvload"});
  ASSERT_EQ(built.ExitCode, 0) << built.Err;
  // "#!/opt/cv/cvload" and its line break make 17 bytes, the same number that inspect reports
  // below as the offset of the setup data.
  EXPECT_EQ(ReadHostFile(Work / "setup.bin").substr(0, 17), "#!/opt/cv/cvload\n");
  EXPECT_NE(fs::status(Work / "setup.bin").permissions() & fs::perms::owner_exec, fs::perms::none);
  const ProgramResult listed = Run({"inspect", Work / "setup.bin"});
  EXPECT_NE(listed.Out.find("SetupDataOffset = 17 (from the offset table)\n"), std::string::npos) << listed.Out;

  // A relative path in a "#!" line would be resolved against the caller's current directory, so
  // the package would start in some places and not in others.
  const ProgramResult relative = Run({Work / "app.toml", "-o", Work / "other.bin", "--loader=cvload"});
  EXPECT_EQ(relative.ExitCode, 1);
  EXPECT_EQ(relative.Err, "cvpack: Loader \"cvload\" must be the absolute path of the loader\n");
  EXPECT_FALSE(fs::exists(Work / "other.bin"));
  ExpectNothingLeftBehind();
}

TEST_F(CvpackTest, ABadManifestNamesTheLineAndWritesNothing) {
  // "Colour" is well-formed TOML but no known key, so the error comes from the check of the keys
  // and names the table along with the line.
  WriteHostFile(Work / "app.toml", std::string(Manifest) + "Colour = \"blue\"\n");
  const ProgramResult result = Run({Work / "app.toml", "-o", Work / "out/setup.cvp"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Err.find("app.toml:12: key 'files.Colour'"), std::string::npos) << result.Err;
  // Even the output's directory is missing, so the manifest is checked before anything is created.
  EXPECT_FALSE(fs::exists(Work / "out"));
  ExpectNothingLeftBehind();
}

TEST_F(CvpackTest, ADamagedPackageGivesTheReadersError) {
  ASSERT_EQ(Run({Work / "app.toml", "-o", Work / "setup.cvp"}).ExitCode, 0);
  std::string package = ReadHostFile(Work / "setup.cvp");
  package[100] ^= 0x10;
  // One bit of byte 100 differs now, while the length and the offset table are as before. Inspect
  // therefore finds the setup data and fails when it unpacks it.
  WriteHostFile(Work / "setup.cvp", package);
  const ProgramResult result = Run({"inspect", Work / "setup.cvp"});
  EXPECT_EQ(result.ExitCode, 1);
  // Inspect must not print a partial listing before it meets the error.
  EXPECT_EQ(result.Out, "");
  EXPECT_NE(result.Err.find("zlib: Compressed data is corrupted"), std::string::npos) << result.Err;
  ExpectNothingLeftBehind();
}

TEST_F(CvpackTest, WrongCommandLinesExplainThemselves) {
  struct Case {
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Text;
  };
  // The rows with "x" as output fail while the arguments are read, so no such file appears in the
  // current directory. In the last row the manifest itself is passed as a package.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: cvpack MANIFEST.toml -o OUT"},
      {{"--help", "inspect"}, 0, "Usage: cvpack inspect PACKAGE [--offset N]"},
      {{}, 1, "nothing to do"},
      {{"app.toml"}, 1, "needs a manifest and -o OUT"},
      {{"app.toml", "-o"}, 1, "-o needs the output name"},
      {{"a.toml", "b.toml", "-o", "x"}, 1, "one manifest at a time"},
      {{"app.toml", "--fast", "-o", "x"}, 1, "unknown option '--fast'"},
      {{"inspect"}, 1, "inspect needs a package"},
      {{"inspect", "missing.cvp"}, 1, "missing.cvp: no such file"},
      {{"inspect", "app.toml", "--offset", "-3"}, 1, "--offset needs a decimal byte offset"},
      {{"inspect", "app.toml"}, 1, "identification is nowhere in the file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    // Names of manifests and packages are moved into the work directory, where app.toml exists and
    // missing.cvp does not. Options, "inspect" and "x" stay as they are.
    for (const std::string& argument : c.Arguments)
      arguments.push_back(argument.ends_with(".toml") || argument.ends_with(".cvp") ? Work / argument : argument);
    const ProgramResult result = Run(arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Text;
    // Requested help belongs on standard output and errors on standard error, so the expected exit
    // code decides which one is searched.
    EXPECT_NE((c.ExitCode == 0 ? result.Out : result.Err).find(c.Text), std::string::npos) << result.Out << result.Err;
  }
  ExpectNothingLeftBehind();
}

}  // namespace
}  // namespace cvtest
