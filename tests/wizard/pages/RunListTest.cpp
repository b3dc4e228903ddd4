/*
 * Checks how wizard::BuildRunList turns the global package::RunEntries into the items of a check
 * list box. The fixture fills the entries and the directory constant, then each test builds the
 * list and reads back captions, check marks and the entry behind each item. Entries that do not
 * apply are left out, so an item's position and its entry's index differ, and RunEntryIndexOf ties
 * the two together.
 */
#include "wizard/pages/RunList.h"

#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "startup/RunState.h"

namespace {

using pagestest::Msg;
using package::TMessageId;

package::TRunEntry RunEntry(const std::string& filename, const std::string& description,
                            std::initializer_list<package::TRunOption> options) {
  package::TRunEntry entry;
  entry.Filename = filename;
  entry.Description = description;
  // Set on every entry made here, so one that must lack the flag has to exclude it afterwards, as
  // runAtOnce does.
  entry.Options.Include(package::ruOnFinishedPage);
  for (package::TRunOption option : options) entry.Options.Include(option);
  return entry;
}

class RunListTest : public pagestest::PagesTest {
 protected:
  RunListTest() {
    // The value behind {app}: "Launch {app}" becomes "Launch C:\App" in the list.
    startup::WizardDirValue = "C:\\App";
    package::TRunEntry runAtOnce = RunEntry("{app}\\setup-helper.exe", "", {});
    runAtOnce.Options.Exclude(package::ruOnFinishedPage);
    package::TRunEntry forAComponent = RunEntry("{app}\\extra.exe", "", {});
    forAComponent.Components = "extra";
    package::RunEntries = {
        runAtOnce,
        RunEntry("{app}\\bin\\viewer.exe", "", {}),
        RunEntry("{app}\\docs\\readme.txt", "", {package::ruShellExec, package::ruUnchecked}),
        RunEntry("{app}\\app.exe", "Launch {app}", {}),
        forAComponent,
        RunEntry("{app}\\broken.exe", "Launch {unknownconstant}", {}),
        RunEntry("C:notes.txt", "", {package::ruShellExec}),
    };
  }

  // Counts the item objects the list box owns. Items().Count() alone would not show objects left
  // behind by an earlier build.
  int ItemObjectsOwned() {
    int count = 0;
    for (int i = 0; i < RunList.ComponentCount(); ++i)
      if (dynamic_cast<wizard::TRunListItem*>(&RunList.Components(i))) ++count;
    return count;
  }

  controls::TNewCheckListBox& RunList = Add<controls::TNewCheckListBox>(8, 8, 300, 150);
};

TEST_F(RunListTest, OffersThePostInstallEntriesThatApplyWithTheirCaptions) {
  wizard::BuildRunList(RunList);
  struct Item {
    std::string Caption;
    bool Checked;
    int RunEntry;
  };
  // Entry 0 lacks ruOnFinishedPage and entry 4 needs a component that is not selected, so the
  // entry numbers run 1, 2, 3, 5, 6. Without a description the caption takes the bare file name,
  // and "C:notes.txt" shows that a drive colon ends the path too.
  const Item expected[] = {
      {package::FmtMsg1(TMessageId::PostInstallRunItem, "viewer.exe"), true, 1},
      {package::FmtMsg1(TMessageId::PostInstallOpenItem, "readme.txt"), false, 2},
      {"Launch C:\\App", true, 3},
      {"[Error]", true, 5},
      {package::FmtMsg1(TMessageId::PostInstallOpenItem, "notes.txt"), true, 6},
  };
  // Stops here on a wrong count, because the loop indexes expected by the list's own count.
  ASSERT_EQ(RunList.Items().Count(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < RunList.Items().Count(); ++i) {
    EXPECT_EQ(RunList.Items().Strings(i), expected[i].Caption) << i;
    EXPECT_EQ(RunList.Checked(i), expected[i].Checked) << i;
    EXPECT_TRUE(RunList.ItemEnabled(i)) << i;
    EXPECT_EQ(RunList.ItemLevel(i), 0) << i;
    EXPECT_EQ(wizard::RunEntryIndexOf(RunList, i), expected[i].RunEntry) << i;
  }
  // A position past the end gives -1.
  EXPECT_EQ(wizard::RunEntryIndexOf(RunList, 99), -1);
}

TEST_F(RunListTest, ADescriptionThatCannotBeExpandedIsReported) {
  wizard::BuildRunList(RunList);
  ASSERT_EQ(Session.Widgets().MessageBoxes().size(), 1u);
  EXPECT_NE(Session.Widgets().MessageBoxes()[0].Text.find("unknownconstant"), std::string::npos)
      << Session.Widgets().MessageBoxes()[0].Text;
}

TEST_F(RunListTest, TheSelectedComponentsAndTasksChooseTheEntries) {
  package::RunEntries.push_back(RunEntry("{app}\\tasked.exe", "", {}));
  package::RunEntries.back().Tasks = "launch";
  wizard::BuildRunList(RunList);
  EXPECT_EQ(RunList.Items().Count(), 5);

  // The case differs from "extra" and "launch" in the entries, so names must match without regard
  // to case.
  startup::WizardComponents = {"Extra"};
  install::WizardTasks = {"Launch"};
  wizard::BuildRunList(RunList);
  ASSERT_EQ(RunList.Items().Count(), 7);
  EXPECT_EQ(RunList.Items().Strings(3), package::FmtMsg1(TMessageId::PostInstallRunItem, "extra.exe"));
  // Entry 4 now sits between entries 3 and 5, so item 3 is entry 4 and the last item, 6, is entry
  // 7.
  EXPECT_EQ(wizard::RunEntryIndexOf(RunList, 3), 4);
  EXPECT_EQ(wizard::RunEntryIndexOf(RunList, 6), 7);
}

TEST_F(RunListTest, BuildingAgainReplacesTheItemsAndFreesTheirObjects) {
  wizard::BuildRunList(RunList);
  // Built twice on purpose: appending instead of replacing would give 10 items.
  wizard::BuildRunList(RunList);
  EXPECT_EQ(RunList.Items().Count(), 5);
  EXPECT_EQ(ItemObjectsOwned(), 5);

  package::RunEntries.clear();
  wizard::BuildRunList(RunList);
  EXPECT_EQ(RunList.Items().Count(), 0);
  EXPECT_EQ(ItemObjectsOwned(), 0);
}

}  // namespace
