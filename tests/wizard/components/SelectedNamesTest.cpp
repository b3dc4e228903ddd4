// The lists of the selected components and tasks the installation and the
// Ready page read: names, or descriptions indented by level; partly
// selected parents count, task headings do not; and the selected type.
#include <gtest/gtest.h>

#include "ComponentSelectionTestSupport.h"

namespace wizardtest {
namespace {

// parent (partly selected) > child1 (selected) > grandchild (selected),
// parent > child2 (not selected), other (not selected).
class SelectedNamesTest : public ComponentSelectionTest {
 protected:
  // This sets only the package data, so a test has to call Build() before it asks Selection for
  // anything. SystemDrive is what {sd} in the descriptions expands to. The assignments by index
  // follow the order of the lists above them: ComponentEntries[2] is grandchild and TaskEntries[1]
  // is desk.
  SelectedNamesTest() {
    startup::SystemDrive = "C:";
    UseTypes({Type("full")});
    package::TypeEntries[0].Description = "Full on {sd}";
    UseComponents({Component("parent", "full"), Component("child1", "full", 1), Component("grandchild", "full", 2),
                   Component("child2", "", 1), Component("other", "")});
    package::ComponentEntries[2].Description = "Grandchild on {sd}";
    package::TaskEntries = {Task("group1", {}, "&Icons"), Task("desk", {}, "&Icons", "", 1),
                            Task("quick", {package::taUnchecked}, "&Icons", "", 1), Task("assoc", {}, "Files")};
    package::TaskEntries[0].Description = "&All && more";
    package::TaskEntries[1].Description = "On the &desktop";
  }
};

TEST_F(SelectedNamesTest, ComponentsAsNamesOrIndentedDescriptions) {
  Build();
  // One digit per component: parent is 2 (partly selected, because child2 is off), child1 and
  // grandchild are 1, child2 and other are 0.
  ASSERT_EQ(States(ComponentsList), "21100");

  // The first argument chooses descriptions over names, the second adds the indentation, and the
  // two work independently.
  EXPECT_EQ(Selection->GetSelectedComponents(false, false),
            (std::vector<std::string>{"parent", "child1", "grandchild"}));
  EXPECT_EQ(Selection->GetSelectedComponents(true, false),
            (std::vector<std::string>{"Component parent", "Component child1", "Grandchild on C:"}));
  // Three spaces per level: child1 at level 1 gets three, grandchild at level 2 gets six.
  EXPECT_EQ(Selection->GetSelectedComponents(true, true),
            (std::vector<std::string>{"Component parent", "   Component child1", "      Grandchild on C:"}));
  EXPECT_EQ(Selection->GetSelectedComponents(false, true),
            (std::vector<std::string>{"parent", "   child1", "      grandchild"}));
}

TEST_F(SelectedNamesTest, TasksWithoutHeadingsAndWithoutAcceleratorMarks) {
  Build();
  Selection->BuildTasksList(Selection->GetSelectedComponents(false, false));
  // Four tasks fill six rows, because the headings "&Icons" and "Files" are items of the same
  // list.
  ASSERT_EQ(Captions(TasksList), (std::vector<std::string>{"&Icons", "&All && more", "On the &desktop",
                                                           "Task quick", "Files", "Task assoc"}));

  // quick is missing because taUnchecked left it unchecked.
  EXPECT_EQ(Selection->GetSelectedTasks(false, false), (std::vector<std::string>{"group1", "desk", "assoc"}));
  // A single & is dropped and a double one becomes a literal &, so "&All && more" reads "All &
  // more".
  EXPECT_EQ(Selection->GetSelectedTasks(true, true),
            (std::vector<std::string>{"All & more", "   On the desktop", "Task assoc"}));
}

TEST_F(SelectedNamesTest, TheSelectedTypeIsItsEntryAndExpandedDescription) {
  Build();
  // The index counts in TypeEntries, where "full" is the one entry.
  EXPECT_EQ(Selection->SelectedTypeIndex(), 0);
  EXPECT_EQ(Selection->SelectedTypeDescription(), "Full on C:");
}

}  // namespace
}  // namespace wizardtest
