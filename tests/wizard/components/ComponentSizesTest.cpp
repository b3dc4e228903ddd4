// The sizes beside the components (a subtree's total, one unit for the
// whole tree chosen by the largest component) and the disk space the
// current choice needs.
#include <gtest/gtest.h>

#include <ostream>

#include "ComponentSelectionTestSupport.h"
#include "package/Messages.h"

namespace wizardtest {
namespace {

// The 64-bit type carries over to the products below, so the sizes are computed in the width that
// the Size field takes.
constexpr std::uint64_t KB = 1024;

// Components without a size text still add an empty string, so the positions in the result match
// the component indexes.
std::vector<std::string> SubItems(controls::TNewCheckListBox& list) {
  std::vector<std::string> subItems;
  for (int i = 0; i < list.Items().Count(); ++i) subItems.push_back(list.ItemSubItem(i));
  return subItems;
}

// Only the size of child2 varies between the cases, since it is the component that decides the
// unit. Both expected lists are in item order.
struct SizesCase {
  const char* Name;
  std::uint64_t SecondChildSize;
  std::vector<std::string> AllChecked;           // parent, child 1, child 2, one byte, nothing
  std::vector<std::string> SecondChildUnchecked;
};

void PrintTo(const SizesCase& c, std::ostream* os) { *os << c.Name; }

class ComponentSizes : public ComponentSelectionTest, public testing::WithParamInterface<SizesCase> {};

TEST_P(ComponentSizes, ShowEachSubtreeInTheUnitOfTheLargestComponent) {
  const SizesCase& c = GetParam();
  UseTypes({Type("full")});
  // The parent has 100 KB of its own, so its text must add that to the checked children: 100 + 600
  // + 700 = 1,400 KB in the first case. The last two entries cover the edges: one byte still shows
  // as 1 KB or 0.1 MB, while a size of zero shows nothing.
  UseComponents({Component("parent", "full", 0, {}, 100 * KB), Component("child1", "full", 1, {}, 600 * KB),
                 Component("child2", "full", 1, {}, c.SecondChildSize), Component("byte", "full", 0, {}, 1),
                 Component("nothing", "full", 0, {}, 0)});
  package::SetupHeader.Options.Include(package::shComponentSizesShown);
  Build();
  EXPECT_EQ(SubItems(ComponentsList), c.AllChecked);

  // This changes the selection by code and not by a click, so the sizes are refreshed with a call
  // of their own. The unit must not change with it: with child2 at 1024 KB cleared, the parent's
  // 700 KB still reads 0.7 MB.
  Selection->SelectComponents({}, {"child2"});
  Selection->UpdateComponentSizes();
  EXPECT_EQ(SubItems(ComponentsList), c.SecondChildUnchecked) << "an unchecked child keeps its own size";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentSizes,
    testing::Values(
        // Below 1 MB everything is in KB, also a parent that totals more.
        SizesCase{"KB",
                  700 * KB,
                  {"1,400 KB", "600 KB", "700 KB", "1 KB", ""},
                  {"700 KB", "600 KB", "700 KB", "1 KB", ""}},
        SizesCase{"MBFromOneMB",
                  1024 * KB,
                  {"1.7 MB", "0.6 MB", "1.0 MB", "0.1 MB", ""},
                  {"0.7 MB", "0.6 MB", "1.0 MB", "0.1 MB", ""}}),
    [](const testing::TestParamInfo<SizesCase>& info) { return std::string(info.param.Name); });

TEST_F(ComponentSelectionTest, SizesStayEmptyWhenThePackageDoesNotShowThem) {
  UseTypes({Type("full")});
  // The size is not zero, so the empty text can only be due to the option that was not set.
  UseComponents({Component("a", "full", 0, {}, 5000)});
  Build();
  EXPECT_EQ(SubItems(ComponentsList), std::vector<std::string>{""});
}

TEST_F(ComponentSelectionTest, ClickingAComponentUpdatesTheSizesAndTheDiskSpace) {
  UseTypes({Type("full"), Type("custom", true)});
  // The parent has no size itself, so its 40 KB is purely the sum of a and b. These sizes feed the
  // texts in the list, whereas the label counts b's extra space, which is why it starts at 30 KB.
  UseComponents({Component("parent", "full"), Component("a", "full", 1, {}, 10 * KB),
                 Component("b", "full", 1, {}, 30 * KB)});
  package::ComponentEntries[2].ExtraSpace = 30 * KB;
  package::SetupHeader.Options.Include(package::shComponentSizesShown);
  package::SetupHeader.Options.Include(package::shComponentsListAlways);
  package::MessageTable[package::TMessageId::ComponentsDiskSpace] = "[kb] KB";
  Build();
  EXPECT_EQ(ComponentsList.ItemSubItem(0), "40 KB");
  EXPECT_EQ(ComponentsDiskSpaceLabel.Caption(), "30 KB");

  // Clearing b takes 30 KB from both figures: the parent drops from 40 to 10 KB and the label from
  // 30 to 0 KB.
  ClickComponent(2);
  EXPECT_EQ(ComponentsList.ItemSubItem(0), "10 KB");
  EXPECT_EQ(ComponentsDiskSpaceLabel.Caption(), "0 KB");
}

// Files: one for every choice, one of component a, one of component b, one
// of another language, one with a task only.
class DiskSpaceTest : public ComponentSelectionTest {
 protected:
  DiskSpaceTest() {
    UseTypes({Type("onlya"), Type("both")});
    UseComponents({Component("a", "onlya both"), Component("b", "both")});
    package::ComponentEntries[0].ExtraSpace = 100000;
    package::SetupHeader.ExtraSpace = 1000;
    package::FileLocationEntries.resize(2);
    package::FileLocationEntries[0].OriginalSize = 10000;
    package::FileLocationEntries[1].OriginalSize = 40000;
    package::FileEntries = {File("", 0), File("a", -1, 20000), File("b", 1), File("", 0), File("", 0)};
    package::FileEntries[3].Languages = "german";
    package::FileEntries[4].Tasks = "sometask";
    package::MessageTable[package::TMessageId::ComponentsDiskSpace] = "[name]: [kb] KB or [mb] MB";
    package::SetupHeader.AppName = "App";
  }

  // A location of -1 means that the file has no entry in FileLocationEntries and its size comes
  // from externalSize. Otherwise the size is the OriginalSize of the entry at that index.
  static package::TFileEntry File(const std::string& components, int location, std::uint64_t externalSize = 0) {
    package::TFileEntry file;
    file.Components = components;
    file.LocationIndex = location;
    file.ExternalSize = externalSize;
    return file;
  }
};

TEST_F(DiskSpaceTest, CountsTheFilesOfTheSelectedComponentsAndTheirExtraSpace) {
  Build();
  // 1000 + 10000 + 20000 (a's external file) + 100000 (a's extra) + 10000 (the task's file)
  EXPECT_EQ(Selection->ComponentsDiskSpace, 141000u);
  // Both figures are rounded up: 141000 bytes are about 137.7 KB, shown as 138, and about 0.13 MB,
  // shown as 0.2.
  EXPECT_EQ(ComponentsDiskSpaceLabel.Caption(), "App: 138 KB or 0.2 MB");

  // The type "both" adds b, whose file has 40000 bytes: 141000 + 40000 = 181000. The german file
  // is still left out.
  ChooseType(1);
  EXPECT_EQ(Selection->ComponentsDiskSpace, 181000u);
}

}  // namespace
}  // namespace wizardtest
