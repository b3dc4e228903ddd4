/*
 * Checks the page that asks for the application folder: what the typed path is turned into, which
 * paths are refused, when a question is asked first, and what the edit and the folder tree show at
 * the beginning. The check writes the normalised text back into the edit and stops at the first
 * objection; a refused path leaves WizardDirValue alone. The tests call the page's functions
 * directly, mostly on an edit and a folder list of the fixture, with header options as input and
 * the recorded boxes as part of the outcome.
 */
#include "wizard/pages/DirPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "PagesTestSupport.h"
#include "startup/RunState.h"
#include "sysops/StringHelpers.h"
#include "sysops/StubHost.h"
#include "win/FaultInjectingHost.h"
#include "wizard/texts/DiskSpace.h"
#include "wizard/texts/WizardTexts.h"

namespace {

using pagestest::Msg;
using pagestest::TExpectedBox;
using package::TMessageId;

// The message lists the whole set whichever character was typed, so one text serves every row
// about invalid characters.
const std::string AllInvalidChars = "/ : * ? \" < > |";

class DirPageTest : public pagestest::PagesTest {
 protected:
  DirPageTest() {
    std::filesystem::create_directories(HostPathOf("C:\\Existing\\Inner"));
    package::SetupHeader.ExistingDirWarning = package::ewNo;
  }

  bool Check(const std::string& typed, const std::string& prevAppDir = "") {
    DirEdit.SetText(typed);
    return wizard::CheckDirPage(DirEdit, prevAppDir);
  }

  ui::TEdit& DirEdit = Add<ui::TEdit>();
  controls::TNewDirectoryListBox& DirList = Add<controls::TNewDirectoryListBox>(8, 40, 300, 150);
};

struct RefusedCase {
  std::string Typed;
  std::vector<package::TSetupHeaderOption> Options;
  std::string EditAfter;
  std::string Warning;
};

TEST_F(DirPageTest, RefusesPathsOfTheWrongShapeOrPlace) {
  const RefusedCase cases[] = {
      {"C:\\", {}, "C:\\", Msg(TMessageId::InvalidPath)},
      {"C:\\\\", {}, "C:\\", Msg(TMessageId::InvalidPath)},
      {"C:", {package::shAcceptRootDir}, "C:", Msg(TMessageId::InvalidPath)},
      {"C:App", {}, "C:App", Msg(TMessageId::InvalidPath)},
      {"1:\\App", {}, "1:\\App", Msg(TMessageId::InvalidPath)},
      {"App\\Sub", {}, "App\\Sub", Msg(TMessageId::InvalidPath)},
      {"\\App\\Sub", {}, "\\App\\Sub", Msg(TMessageId::InvalidPath)},
      {"", {}, "", Msg(TMessageId::InvalidPath)},
      // Network paths: refused outright unless accepted, then they need a share.
      {"\\\\server\\share\\App", {}, "\\\\server\\share\\App", Msg(TMessageId::UncPathsNotAllowed)},
      {"  \\\\server  ", {}, "\\\\server", Msg(TMessageId::UncPathsNotAllowed)},
      {"\\\\server", {package::shAcceptNetworkPath}, "\\\\server", Msg(TMessageId::InvalidPath)},
      {"\\\\server\\", {package::shAcceptNetworkPath}, "\\\\server", Msg(TMessageId::InvalidPath)},
      {"\\\\server\\\\", {package::shAcceptNetworkPath}, "\\\\server", Msg(TMessageId::InvalidPath)},
      {"\\\\server\\share\\App", {package::shAcceptNetworkPath}, "\\\\server\\share\\App",
       Msg(TMessageId::InvalidDrive)},
      // Only what follows the leading pair is collapsed.
      {"\\\\\\\\server\\share", {package::shAcceptNetworkPath}, "\\\\\\server\\share",
       Msg(TMessageId::InvalidDrive)},
      // Characters no folder name may have, anywhere after the drive.
      {"C:\\App?", {}, "C:\\App?", package::FmtMsg1(TMessageId::DirNameInvalidChars, AllInvalidChars)},
      {"C:\\a:b", {}, "C:\\a:b", package::FmtMsg1(TMessageId::DirNameInvalidChars, AllInvalidChars)},
      {"C:\\a/b", {}, "C:\\a/b", package::FmtMsg1(TMessageId::DirNameInvalidChars, AllInvalidChars)},
      {"C:\\a\"b<c>|*", {}, "C:\\a\"b<c>|*", package::FmtMsg1(TMessageId::DirNameInvalidChars, AllInvalidChars)},
      {"\\\\srv\\sh|are", {package::shAcceptNetworkPath}, "\\\\srv\\sh|are",
       package::FmtMsg1(TMessageId::DirNameInvalidChars, AllInvalidChars)},
      // A drive the machine does not have.
      {"Q:\\App", {}, "Q:\\App", Msg(TMessageId::InvalidDrive)},
  };
  for (const RefusedCase& c : cases) {
    package::SetupHeader.Options = {};
    for (package::TSetupHeaderOption option : c.Options) SetOption(option);
    Boxes.Shown.clear();
    startup::WizardDirValue = "unchanged";
    EXPECT_FALSE(Check(c.Typed)) << c.Typed;
    EXPECT_EQ(DirEdit.Text(), c.EditAfter) << c.Typed;
    EXPECT_EQ(Shown(), std::vector<TExpectedBox>({{c.Warning, pagestest::WarningBox}})) << c.Typed;
    EXPECT_EQ(startup::WizardDirValue, "unchanged") << c.Typed;
  }
}

TEST_F(DirPageTest, AcceptsANormalisedPathAndRecordsIt) {
  struct Case {
    std::string Typed;
    bool AcceptRootDir;
    std::string Path;
  };
  // In the first row the outer spaces go, each run of backslashes becomes one and the trailing one
  // is dropped, giving C:\App\Sub. A root keeps its backslash, since C: alone would mean the
  // current folder of that drive. Upper and lower case stay as typed.
  const Case cases[] = {
      {"  C:\\\\App\\\\\\\\Sub\\\\  ", false, "C:\\App\\Sub"},
      {"c:\\app\\", false, "c:\\app"},
      {"C:\\A", false, "C:\\A"},
      {"C:\\", true, "C:\\"},
      {"C:\\\\\\", true, "C:\\"},
      {"C:\\Existing\\New Folder", false, "C:\\Existing\\New Folder"},
  };
  for (const Case& c : cases) {
    SetOption(package::shAcceptRootDir, c.AcceptRootDir);
    Boxes.Shown.clear();
    EXPECT_TRUE(Check(c.Typed)) << c.Typed;
    EXPECT_EQ(DirEdit.Text(), c.Path) << c.Typed;
    EXPECT_EQ(startup::WizardDirValue, c.Path) << c.Typed;
    EXPECT_TRUE(Shown().empty()) << c.Typed;
  }
}

TEST_F(DirPageTest, AsksAboutAnExistingDirectoryByTheHeaderSetting) {
  struct Case {
    package::TSetupExistingDirWarning Setting;
    std::string PrevAppDir;
    int Answer;
    bool Asked;
    bool Accepted;
  };
  // Where no question is expected the answer is No, so an unwanted box would turn the result to
  // false. ewAuto stays quiet when the folder equals the previous one passed in, while ewYes asks
  // even then.
  const Case cases[] = {
      {package::ewAuto, "", win::IDYES, true, true},
      {package::ewAuto, "", win::IDNO, true, false},
      {package::ewAuto, "C:\\Existing", win::IDNO, false, true},
      {package::ewAuto, "c:\\existing", win::IDNO, true, false},  // compared exactly
      {package::ewYes, "C:\\Existing", win::IDNO, true, false},
      {package::ewNo, "", win::IDNO, false, true},
  };
  for (const Case& c : cases) {
    package::SetupHeader.ExistingDirWarning = c.Setting;
    Boxes.Answer = c.Answer;
    Boxes.Shown.clear();
    EXPECT_EQ(Check("C:\\Existing", c.PrevAppDir), c.Accepted) << c.Setting << " " << c.PrevAppDir;
    if (c.Asked) {
      ASSERT_EQ(Boxes.Shown.size(), 1u);
      EXPECT_EQ(Boxes.Shown[0].Text, package::FmtMsg1(TMessageId::DirExistsQuestion, "C:\\Existing"));
      EXPECT_EQ(Boxes.Shown[0].Caption, Msg(TMessageId::DirExistsCaption));
      EXPECT_EQ(Boxes.Shown[0].Flags, pagestest::YesNoQuestion);
    } else {
      EXPECT_TRUE(Boxes.Shown.empty());
    }
  }
}

TEST_F(DirPageTest, AsksAboutAMissingDirectoryOnlyWhenTheHeaderWantsIt) {
  // No is the answer from the start, so the first call can succeed only if nothing was asked.
  Boxes.Answer = win::IDNO;
  EXPECT_TRUE(Check("C:\\Existing\\Missing"));
  EXPECT_TRUE(Boxes.Shown.empty());

  SetOption(package::shWarnMissingDir);
  EXPECT_FALSE(Check("C:\\Existing\\Missing"));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, package::FmtMsg1(TMessageId::CreateDirQuestion, "C:\\Existing\\Missing"));
  EXPECT_EQ(Boxes.Shown[0].Caption, Msg(TMessageId::CreateDirCaption));
  EXPECT_EQ(Boxes.Shown[0].Flags, pagestest::YesNoQuestion);

  Boxes.Answer = win::IDYES;
  EXPECT_TRUE(Check("C:\\Existing\\Missing"));
  EXPECT_TRUE(Check("C:\\Existing"));  // exists: no question
  EXPECT_EQ(Boxes.Shown.size(), 2u);
}

TEST_F(DirPageTest, TooLittleFreeSpaceAsksWithNoAsTheDefault) {
  // The largest possible need cannot be met by any disk, so the test does not depend on the
  // machine's free space.
  startup::BaseSpaceNeeded = std::numeric_limits<std::uint64_t>::max();
  Boxes.Answer = win::IDNO;
  EXPECT_FALSE(Check("C:\\App"));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  // Other programs change the free space meanwhile: the text around it is fixed.
  const std::string pattern =
      package::FmtMsg(TMessageId::DiskSpaceWarning, {wizard::SizeInKB(startup::BaseSpaceNeeded), "\x01"});
  // The character 1 stands where the free space goes. Cutting the message there leaves the fixed
  // text before and after it to compare.
  const std::string before = pattern.substr(0, pattern.find('\x01'));
  const std::string after = pattern.substr(pattern.find('\x01') + 1);
  const std::string& shown = Boxes.Shown[0].Text;
  ASSERT_GT(shown.size(), before.size() + after.size());
  EXPECT_EQ(shown.substr(0, before.size()), before);
  EXPECT_EQ(shown.substr(shown.size() - after.size()), after);
  EXPECT_EQ(Boxes.Shown[0].Caption, Msg(TMessageId::DiskSpaceWarningCaption));
  // MB_DEFBUTTON2 makes the second button of a Yes/No box, No, the default: pressing Enter does
  // not accept a folder that may be too small.
  EXPECT_EQ(Boxes.Shown[0].Flags, win::MB_YESNO | win::MB_DEFBUTTON2 | win::MB_ICONQUESTION);

  Boxes.Answer = win::IDYES;
  EXPECT_TRUE(Check("C:\\App"));
  EXPECT_EQ(startup::WizardDirValue, "C:\\App");
}

TEST_F(DirPageTest, FreeSpaceThatCannotBeReadIsNotChecked) {
  startup::BaseSpaceNeeded = std::numeric_limits<std::uint64_t>::max();
  // InstallHost(nullptr) hands back the host in use, so that the faulty one can wrap it. The
  // failure has to be set up before the move two lines on, which empties this pointer.
  auto faulty = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  faulty->FailCall(win::HostCall::GetDiskFreeSpaceEx, 1, win::ERROR_NOT_READY);
  win::InstallHost(std::move(faulty));
  Boxes.Answer = win::IDNO;
  EXPECT_TRUE(Check("C:\\App"));
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(DirPageTest, PickingAFolderInTheTreeAppendsTheDefaultDirsLastPart) {
  struct Case {
    std::string Folder;
    std::string DefaultDir;
    bool NoAppend;
    std::string Text;
  };
  const Case cases[] = {
      {"D:\\Tools", "C:\\Program Files\\App", false, "D:\\Tools\\App"},
      {"C:\\", "C:\\Program Files\\App", false, "C:\\App"},
      {"D:\\Tools", "App", false, "D:\\Tools\\App"},
      {"D:\\Tools", "C:App", false, "D:\\Tools\\App"},
      {"D:\\Tools", "C:\\Program Files\\App", true, "D:\\Tools"},
  };
  for (const Case& c : cases) {
    SetOption(package::shNoAppendDefaultDir, c.NoAppend);
    EXPECT_EQ(wizard::DirListChangeText(c.Folder, c.DefaultDir), c.Text) << c.Folder << " " << c.DefaultDir;
  }
}

class DirPageInitialValues : public DirPageTest {
 protected:
  DirPageInitialValues() {
    SetOption(package::shCreateAppFolder);
    package::SetupHeader.DefaultAppDir = "C:\\Existing\\Page Test";
  }
};

TEST_F(DirPageInitialValues, WithoutAnApplicationFolderTheEditGetsTheWindowsFolder) {
  SetOption(package::shCreateAppFolder, false);
  EXPECT_EQ(wizard::InitializeDirPage(DirEdit, DirList, "C:\\Existing"), "");
  EXPECT_EQ(DirEdit.Text(), "C:\\windows");
}

TEST_F(DirPageInitialValues, TheTreeShowsTheDeepestExistingFolderAboveTheInitialDirectory) {
  struct Case {
    std::string DefaultDir;
    std::string PrevAppDir;
    bool NoAppend;
    std::string Edit;
    std::string Tree;
  };
  // For C:\Existing\Inner\A\B the walk starts at C:\Existing\Inner\A, finds it missing and stops
  // at C:\Existing\Inner.
  const Case cases[] = {
      {"C:\\Existing\\Page Test", "", false, "C:\\Existing\\Page Test", "C:\\Existing"},
      {"C:\\Existing\\Inner\\A\\B", "", false, "C:\\Existing\\Inner\\A\\B", "C:\\Existing\\Inner"},
      {"C:\\Existing\\Page Test", "C:\\Existing\\Inner\\Old", false, "C:\\Existing\\Inner\\Old",
       "C:\\Existing\\Inner"},
      // Without appending, an existing initial folder is shown itself; the
      // walk starts above it otherwise.
      {"C:\\Existing\\Inner", "", true, "C:\\Existing\\Inner", "C:\\Existing\\Inner"},
      {"C:\\Existing\\Inner", "", false, "C:\\Existing\\Inner", "C:\\Existing"},
      {"C:\\Existing\\Missing\\Deeper", "", true, "C:\\Existing\\Missing\\Deeper", "C:\\Existing"},
      // Nothing of it exists: the tree stays on the system drive.
      {"Q:\\Nowhere\\App", "", false, "Q:\\Nowhere\\App", "C:\\"},
  };
  for (const Case& c : cases) {
    package::SetupHeader.DefaultAppDir = c.DefaultDir;
    SetOption(package::shNoAppendDefaultDir, c.NoAppend);
    // The default folder is returned even where the previous one fills the edit; DirListChangeText
    // takes such a default as its second argument.
    EXPECT_EQ(wizard::InitializeDirPage(DirEdit, DirList, c.PrevAppDir), c.DefaultDir) << c.DefaultDir;
    EXPECT_EQ(DirEdit.Text(), c.Edit) << c.DefaultDir;
    EXPECT_TRUE(sysops::SameText(DirList.Directory(), c.Tree)) << c.DefaultDir << ": " << DirList.Directory();
  }
}

TEST_F(DirPageInitialValues, TheDefaultDirectoryIsExpanded) {
  package::SetupHeader.DefaultAppDir = "{sd}\\Existing\\Page Test";
  // The constant becomes the system drive, C: here, and both the returned value and the edit carry
  // it expanded.
  EXPECT_EQ(wizard::InitializeDirPage(DirEdit, DirList, ""), "C:\\Existing\\Page Test");
  EXPECT_EQ(DirEdit.Text(), "C:\\Existing\\Page Test");
}

TEST_F(DirPageInitialValues, TheDirSwitchWinsUnlessThePageIsSkipped) {
  startup::CmdDir = "C:\\Existing\\Inner\\FromSwitch";
  wizard::InitializeDirPage(DirEdit, DirList, "C:\\Existing\\Old");
  EXPECT_EQ(DirEdit.Text(), "C:\\Existing\\Inner\\FromSwitch");
  EXPECT_TRUE(sysops::SameText(DirList.Directory(), "C:\\Existing\\Inner")) << DirList.Directory();

  // CmdDir is still set, so the second call shows that a skipped page ignores the switch and falls
  // back to the previous folder.
  SetOption(package::shSkipDirPage);
  wizard::InitializeDirPage(DirEdit, DirList, "C:\\Existing\\Old");
  EXPECT_EQ(DirEdit.Text(), "C:\\Existing\\Old");
}

TEST(CollapseBackslashes, MergesDoubledBackslashesButKeepsTheLeadingPairOfANetworkPath) {
  sysopstest::StubHostScope host;
  struct Case {
    std::string Path;
    std::string Collapsed;
  };
  // Only repeats are merged here: a single backslash at the end stays, and CheckDirPage drops it
  // separately. Four at the start become three, the leading pair and one for the other two.
  const Case cases[] = {
      {"C:\\\\App\\\\\\\\Sub\\\\", "C:\\App\\Sub\\"},
      {"C:\\App", "C:\\App"},
      {"\\\\server\\\\share", "\\\\server\\share"},
      {"\\\\\\\\server", "\\\\\\server"},
      {"\\\\", "\\\\"},
      {"\\", "\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(wizard::CollapseBackslashes(c.Path), c.Collapsed) << c.Path;
}

TEST(CollapseBackslashes, ATrailByteThatLooksLikeABackslashIsNeverMerged) {
  sysopstest::StubHostScope host;
  // Code page 932 has double-byte characters: 95 is a lead byte, and the byte after it belongs to
  // it whatever its value. It must be set before the calls.
  host->Acp = 932;
  const std::string hyou = "\x95\x5C";  // its trail byte is the code of "\"
  EXPECT_EQ(wizard::CollapseBackslashes("C:\\" + hyou + "\\\\x"), "C:\\" + hyou + "\\x");
  // The bytes after the root are 95 5C 5C, so a scan by single bytes would see a pair, drop the
  // separator and join the folder name to x.
  EXPECT_EQ(wizard::CollapseBackslashes("C:\\" + hyou + "\\x"), "C:\\" + hyou + "\\x");
}

}  // namespace
