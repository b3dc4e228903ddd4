// Leaving the components page: the question when the drive has less free
// space than the choice needs, and the question when components the
// previous installation had are now cleared.
#include <gtest/gtest.h>

#include <ostream>

#include "ComponentSelectionTestSupport.h"
#include "package/Messages.h"
#include "win/Constants.h"

namespace wizardtest {
namespace {

using package::TMessageId;

// The flags both questions share. The one about disk space adds MB_DEFBUTTON2, which makes No the
// default; the one about cleared components does not.
constexpr win::UINT YesNoQuestion = win::MB_YESNO | win::MB_ICONQUESTION;

// Components a, b and quiet (no warning when cleared) are in type "old"
// only, kept only in "new"; the selected type is "new".
class ComponentsPageCheckTest : public ComponentSelectionTest {
 protected:
  ComponentsPageCheckTest() {
    // "new" comes first so that it is the type selected when no previous type is given. That
    // leaves a, b and quiet unchecked and only kept checked.
    UseTypes({Type("new"), Type("old")});
    UseComponents({Component("a", "old"), Component("b", "old"), Component("quiet", "old"),
                   Component("kept", "new old")});
    package::ComponentEntries[2].Options.Include(package::coNoDeselectWarning);
    package::MessageTable[TMessageId::DiskSpaceWarning] = "needs %1 KB, has %2 KB";
    package::MessageTable[TMessageId::ComponentsDeselectedQuestion] = "cleared: %1";
  }

  // A file of more bytes than any drive has.
  static void NeedMoreThanAnyDriveHas() {
    package::FileLocationEntries.resize(1);
    package::FileLocationEntries[0].OriginalSize = std::uint64_t{1} << 60;
    package::TFileEntry file;
    // The file names no components, so it counts for whichever type is selected.
    file.LocationIndex = 0;
    package::FileEntries = {file};
  }

  // PrevSetupType stays empty, so the names do not change the initial selection, which comes from
  // "new". They only tell the page check what was installed before.
  static TPrevInstallValues PreviouslySelected(std::vector<std::string> names) {
    TPrevInstallValues prev;
    prev.PrevSelectedComponents = std::move(names);
    return prev;
  }
};

struct SpaceCase {
  const char* Name;
  std::string Dir;
  bool AskExpected;
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.Name; }

class FreeSpaceCheck : public ComponentsPageCheckTest, public testing::WithParamInterface<SpaceCase> {};

// The recorder answers No, so a question makes the check return false, and no question lets it
// return true. That is why the result is the opposite of AskExpected.
TEST_P(FreeSpaceCheck, AsksOnlyWhenTheFreeSpaceCanBeRead) {
  const SpaceCase& c = GetParam();
  NeedMoreThanAnyDriveHas();
  Build();
  startuptest::TRecordedBoxes boxes(win::IDNO);

  EXPECT_EQ(Selection->CheckComponentsPage(c.Dir), !c.AskExpected);
  EXPECT_EQ(boxes.Shown.size(), c.AskExpected ? 1u : 0u);
}

// C: is the drive whose free space the prefix can supply. With Q: or a path without a drive there
// is no figure to compare, so even a need of 2^60 bytes goes on without asking.
INSTANTIATE_TEST_SUITE_P(Cases, FreeSpaceCheck,
                         testing::Values(SpaceCase{"DriveOfThePrefix", "C:\\Program Files\\App", true},
                                         SpaceCase{"DriveThatDoesNotExist", "Q:\\App", false},
                                         SpaceCase{"NoDrive", "App", false}),
                         [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.Name); });

TEST_F(ComponentsPageCheckTest, TooLittleSpaceAsksWithNoAsTheDefaultAndOnlyYesGoesOn) {
  NeedMoreThanAnyDriveHas();
  Build();
  // Each answer gets its own recorder while the selection stays the same, so the second pass also
  // shows that the first answer is not remembered.
  for (auto [answer, goesOn] : {std::pair{win::IDYES, true}, std::pair{win::IDNO, false}}) {
    startuptest::TRecordedBoxes boxes(answer);
    EXPECT_EQ(Selection->CheckComponentsPage("C:\\App"), goesOn) << answer;
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // Only the start of the text is compared, because the free space depends on the machine. The
    // needed amount is fixed: 2^60 bytes / 1024 = 2^50 KB.
    EXPECT_EQ(boxes.Shown[0].Text.rfind("needs 1,125,899,906,842,624 KB, has ", 0), 0u) << boxes.Shown[0].Text;
    EXPECT_EQ(boxes.Shown[0].Caption, package::MessageTable[TMessageId::DiskSpaceWarningCaption]);
    EXPECT_EQ(boxes.Shown[0].Flags, YesNoQuestion | win::MB_DEFBUTTON2);
  }
}

TEST_F(ComponentsPageCheckTest, EnoughSpaceAndNothingClearedGoesOnWithoutAQuestion) {
  Build(PreviouslySelected({"kept"}));
  // No is the answer on purpose: an unexpected question would make the check fail as well as leave
  // a recorded box.
  startuptest::TRecordedBoxes boxes(win::IDNO);
  EXPECT_TRUE(Selection->CheckComponentsPage("C:\\App"));
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(ComponentsPageCheckTest, ClearingPreviouslyInstalledComponentsAsksAboutThoseThatWarn) {
  // "A" must match a despite its case. Of the rest, quiet opted out of the warning, kept is still
  // checked and gone has no entry, so only a and b are listed, by description and separated by a
  // carriage return.
  Build(PreviouslySelected({"A", "b", "quiet", "kept", "gone"}));
  for (auto [answer, goesOn] : {std::pair{win::IDYES, true}, std::pair{win::IDNO, false}}) {
    startuptest::TRecordedBoxes boxes(answer);
    EXPECT_EQ(Selection->CheckComponentsPage("C:\\App"), goesOn) << answer;
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "cleared: Component a\rComponent b");
    EXPECT_EQ(boxes.Shown[0].Caption, package::MessageTable[TMessageId::ComponentsDeselectedCaption]);
    EXPECT_EQ(boxes.Shown[0].Flags, YesNoQuestion);
  }
}

TEST_F(ComponentsPageCheckTest, APartlySelectedParentIsNotCleared) {
  UseComponents({Component("parent", "old"), Component("child1", "new old", 1), Component("child2", "old", 1)});
  Build(PreviouslySelected({"parent", "child1"}));
  // The parent is grayed (2) because child1 is checked and child2 is not. It is only in "old", yet
  // a grayed state has to count as still selected.
  ASSERT_EQ(States(ComponentsList), "210");
  startuptest::TRecordedBoxes boxes(win::IDNO);
  EXPECT_TRUE(Selection->CheckComponentsPage("C:\\App"));
}

TEST_F(ComponentsPageCheckTest, DecliningTheSpaceQuestionAsksNothingMore) {
  NeedMoreThanAnyDriveHas();
  Build(PreviouslySelected({"a"}));
  startuptest::TRecordedBoxes boxes(win::IDNO);
  EXPECT_FALSE(Selection->CheckComponentsPage("C:\\App"));
  EXPECT_EQ(boxes.Shown.size(), 1u);

  // The recorder keeps the first box, so the count goes from 1 to 3: the space question again,
  // then the one about cleared components at index 2.
  boxes.Answer = win::IDYES;
  EXPECT_TRUE(Selection->CheckComponentsPage("C:\\App"));
  ASSERT_EQ(boxes.Shown.size(), 3u) << "both questions";
  EXPECT_EQ(boxes.Shown[2].Text, "cleared: Component a");
}

}  // namespace
}  // namespace wizardtest
