// The rules that decide whether a packaged file replaces the one at its
// target: versions of real PE files (made here byte by byte, and one made by
// the resource compiler of the MinGW tool chain when it is installed), time
// stamps, and the questions of the entry's options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/FileVersions.h"
#include "install/Files.h"
#include "install/InstallProgress.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "support/PeImageBuilder.h"
#include "support/TempDirectory.h"
#include "win/Api.h"

namespace install {
namespace {

using package::TFileOption;
using package::TMessageId;
namespace fs = std::filesystem;

using TVersion = std::optional<std::pair<win::DWORD, win::DWORD>>;

// A PE image with that version (or plain text without one), marked at the
// end so that the test tells which file ended up at the target.
std::string FileBytes(const TVersion& version, const std::string& marker) {
  if (!version) return "text without a version " + marker;
  // The marker lies behind the image, where no header refers to it, so the version resource is
  // found just as without it.
  return cvtest::MakePeImage({.ResourceData = cvtest::MakeVersionInfoBlock(version->first, version->second)}) + marker;
}

// The values are handed to TestFileTime for the existing file, while the packaged one gets
// TestFileTime(0). With -1 the existing file is therefore the older of the two, with 1 the newer.
enum TAge { ExistingOlder = -1, SameTime = 0, ExistingNewer = 1 };

// One row of the rule table: the two versions, the age of the existing file and the options go in;
// the surviving file and the question asked, if any, are expected. A version left empty makes that
// file plain text. Without a Question no box may appear, and Answer then has no effect.
struct TRuleCase {
  const char* Name;
  TVersion NewVersion;
  TVersion ExistingVersion;
  TAge Age;
  std::vector<TFileOption> Options;
  bool Replaced;
  std::optional<TMessageId> Question = {};
  int Answer = win::IDYES;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of dumping the bytes of the struct.
void PrintTo(const TRuleCase& rule, std::ostream* out) { *out << rule.Name; }

// The first number holds the two upper parts of a version, 16 bits each, and the second the two
// lower ones: 0x00010000 and 0 are 1.0.0.0.
constexpr std::pair<win::DWORD, win::DWORD> V1{0x00010000, 0};
constexpr std::pair<win::DWORD, win::DWORD> V2{0x00020000, 0};

// Versions decide first. Times count only when both versions are equal, both are absent or the
// check is switched off, and then only with foCompareTimes; equal times keep the existing file.
// The two questions run in opposite directions: Yes to ExistingFileNewer keeps the file, Yes to
// FileExistsOverwrite replaces it. In the signed case 0x80000000 is negative and so lower than
// 0x00010000, which is why the existing file is replaced. In the low word case the upper parts are
// equal, and 6 against 7 keeps the existing file.
const TRuleCase RuleCases[] = {
    {"ExistingHigherVersionIsKept", V1, V2, SameTime, {}, false},
    {"ExistingHigherVersionKeptWhenTheUserSaysYes",
     V1,
     V2,
     SameTime,
     {package::foAskIfOlder},
     false,
     TMessageId::ExistingFileNewer,
     win::IDYES},
    {"ExistingHigherVersionReplacedWhenTheUserSaysNo",
     V1,
     V2,
     SameTime,
     {package::foAskIfOlder},
     true,
     TMessageId::ExistingFileNewer,
     win::IDNO},
    {"NewFileWithoutVersionNeverReplacesOneWithVersion", {}, V1, ExistingOlder, {package::foCompareTimes}, false},
    {"SameVersionIsKept", V1, V1, ExistingOlder, {}, false},
    {"SameVersionReplacedWithReplaceSameVersion", V1, V1, ExistingNewer, {package::foReplaceSameVersion}, true},
    {"SameVersionOlderExistingFileReplacedByTime", V1, V1, ExistingOlder, {package::foCompareTimes}, true},
    {"SameVersionNewerExistingFileKeptByTime", V1, V1, ExistingNewer, {package::foCompareTimes}, false},
    {"SameVersionSameTimeKept", V1, V1, SameTime, {package::foCompareTimes}, false},
    {"SameVersionNewerExistingFileReplacedWhenTheUserSaysNo",
     V1,
     V1,
     ExistingNewer,
     {package::foCompareTimes, package::foAskIfOlder},
     true,
     TMessageId::ExistingFileNewer,
     win::IDNO},
    {"ExistingLowerVersionReplaced", V2, V1, SameTime, {}, true},
    {"ExistingLowerVersionReplacedWithoutComparingTimes", V2, V1, ExistingNewer, {package::foCompareTimes}, true},
    {"LowWordsDecideBetweenEqualHighWords", {{0x00010000, 6}}, {{0x00010000, 7}}, SameTime, {}, false},
    {"VersionPartsCompareAsSignedNumbers", V1, {{0x80000000, 0}}, SameTime, {}, true},
    {"NeitherVersionReplacedWithoutCompareTimes", {}, {}, ExistingNewer, {}, true},
    {"NeitherVersionOlderExistingFileReplaced", {}, {}, ExistingOlder, {package::foCompareTimes}, true},
    {"NeitherVersionNewerExistingFileKept", {}, {}, ExistingNewer, {package::foCompareTimes}, false},
    {"NeitherVersionSameTimeKept", {}, {}, SameTime, {package::foCompareTimes}, false},
    {"OnlyTheNewFileHasAVersionReplacedWithoutComparingTimes", V1, {}, ExistingNewer, {package::foCompareTimes}, true},
    {"NoVersionCheckComparesOnlyTimes",
     V1,
     V2,
     ExistingOlder,
     {package::foNoVersionCheck, package::foCompareTimes},
     true},
    {"NoVersionCheckKeepsANewerExistingFileByTime",
     V2,
     V1,
     ExistingNewer,
     {package::foNoVersionCheck, package::foCompareTimes},
     false},
    {"NoVersionCheckWithoutCompareTimesReplaces", V1, V2, SameTime, {package::foNoVersionCheck}, true},
    {"AskBeforeOverwriteAnsweredNoKeeps",
     V2,
     V1,
     SameTime,
     {package::foAskBeforeOverwrite},
     false,
     TMessageId::FileExistsOverwrite,
     win::IDNO},
    {"AskBeforeOverwriteAnsweredYesReplaces",
     V2,
     V1,
     SameTime,
     {package::foAskBeforeOverwrite},
     true,
     TMessageId::FileExistsOverwrite,
     win::IDYES},
    {"OnlyIfDestMissingKeepsAnyExistingFile", V2, V1, ExistingOlder, {package::foOnlyIfDestMissing}, false},
};

class FilesRulesTest : public installtest::TInstallTest, public testing::WithParamInterface<TRuleCase> {};

TEST_P(FilesRulesTest, DecidesWhetherTheExistingFileIsReplaced) {
  const TRuleCase& rule = GetParam();
  const std::string newBytes = FileBytes(rule.NewVersion, "NEW");
  // The variable has the name of the namespace, but before "::" only namespaces, types and
  // templates are looked up, so package::TFileEntry below still finds the namespace.
  installtest::TTestPackage package;
  package::TFileEntry& entry = package.AddFile("{app}\\lib.dll", newBytes, installtest::TestFileTime(0));
  // AddFile returned a reference to the entry, so the options are in place before Use takes the
  // package into service.
  for (TFileOption option : rule.Options) entry.Options.Include(option);
  package.Use(Prefix);

  const std::string target = HostPath("C:\\App\\lib.dll");
  installtest::WriteHostFile(target, FileBytes(rule.ExistingVersion, "OLD"));
  // This has to come after the write, which sets the time to the present.
  fs::last_write_time(target, installtest::TestFileTime(rule.Age));
  Boxes.Answer = rule.Answer;

  InstallAllFiles(Run);

  const std::string installed = installtest::ReadHostFile(target);
  // Both markers are three characters long, so the last three bytes tell which file is at the
  // target, whether it is an image or plain text.
  EXPECT_EQ(installed.substr(installed.size() - 3), rule.Replaced ? "NEW" : "OLD");
  if (rule.Question) {
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "C:\\App\\lib.dll\r\n\r\n" + package::MessageTable[*rule.Question]);
    // The mask leaves only the kind of buttons; the other flags of the box, such as its icon, are
    // not checked.
    EXPECT_EQ(Boxes.Shown[0].Flags & win::MB_TYPEMASK, win::MB_YESNO);
  } else {
    // The streamed text is evaluated only when the expectation fails, and then there is a first
    // box to read.
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
  }
  // A kept file counts as done as much as a written one.
  EXPECT_EQ(ProgressDone, newBytes.size());
  EXPECT_EQ(std::distance(fs::directory_iterator(HostPath("C:\\App")), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

// The names of the rows become parts of the test names, so each must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FilesRulesTest, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<TRuleCase>& info) { return info.param.Name; });

// Made by the MinGW resource compiler and linker; skipped without them.
class ToolChainImage {
 public:
  // Returns the bytes of a DLL that holds nothing but a version resource, or nullopt when a tool
  // is missing or fails. The test treats both as a reason to skip, not as a failure.
  static std::optional<std::string> Make(const cvtest::TempDirectory& dir) {
    if (std::system("command -v i686-w64-mingw32-windres >/dev/null 2>&1 && "
                    "command -v i686-w64-mingw32-ld >/dev/null 2>&1") != 0)
      return std::nullopt;
    // Four numbers of 16 bits each: 3,1,4,1 packs into 0x00030001 and 0x00040001, the two values
    // the test expects.
    installtest::WriteHostFile(dir / "version.rc",
                               "1 VERSIONINFO\nFILEVERSION 3,1,4,1\nPRODUCTVERSION 3,1,4,1\nBEGIN\nEND\n");
    // The script has no directives, so cat can stand in for the C preprocessor and no compiler is
    // needed. The DLL has no code either, hence the entry point of 0. The change of directory
    // affects only the shell that system starts.
    const std::string commands = "cd '" + dir.Path() +
                                 "' && i686-w64-mingw32-windres --preprocessor=cat version.rc -O coff -o version.o"
                                 " && i686-w64-mingw32-ld -shared --entry=0 -o version.dll version.o";
    if (std::system(commands.c_str()) != 0) return std::nullopt;
    return installtest::ReadHostFile(dir / "version.dll");
  }
};

class ToolChainVersionTest : public installtest::TInstallTest {};

TEST_F(ToolChainVersionTest, AVersionWrittenByTheResourceCompilerIsRead) {
  cvtest::TempDirectory dir;
  const std::optional<std::string> image = ToolChainImage::Make(dir);
  // GTEST_SKIP returns from the test body, so the image is not used below when there is none.
  if (!image) GTEST_SKIP() << "i686-w64-mingw32-windres and i686-w64-mingw32-ld are not installed";

  installtest::WriteHostFile(HostPath("C:\\Tools\\version.dll"), *image);
  win::DWORD ms = 0, ls = 0;
  ASSERT_TRUE(GetVersionNumbers("C:\\Tools\\version.dll", ms, ls));
  EXPECT_EQ(ms, 0x00030001u);
  EXPECT_EQ(ls, 0x00040001u);

  // Against it, a packaged 3.1.4.0 is older and a 3.1.4.2 newer.
  for (const auto& [ls2, replaced] : {std::pair{0x00040000u, false}, std::pair{0x00040002u, true}}) {
    installtest::WriteHostFile(HostPath("C:\\App\\version.dll"), *image);
    installtest::TTestPackage package;
    package.AddFile("{app}\\version.dll", FileBytes({{0x00030001, ls2}}, "NEW"));
    package.Use(Prefix);
    InstallAllFiles(Run);
    // Bytes that differ from the image mean that the packaged file took its place.
    EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\App\\version.dll")) != *image, replaced) << std::hex << ls2;
  }
}

}  // namespace
}  // namespace install
