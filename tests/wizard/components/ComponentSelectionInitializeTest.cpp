// Building the type combo and the component tree when the wizard is made:
// what each item shows and holds, which controls are visible, and the
// initial selection from "/Components=", the previous installation or the
// first type.
#include <gtest/gtest.h>

#include <ostream>

#include "ComponentSelectionTestSupport.h"
#include "wizard/components/EntryItem.h"

namespace wizardtest {
namespace {

using package::coExclusive;
using package::coFixed;

TEST_F(ComponentSelectionTest, ItemsShowExpandedDescriptionsAndLeadBackToTheirEntries) {
  // {sd} in the two descriptions below stands for this drive. It is set before Build, which makes
  // the items, so that the captions can be compared with a known expansion.
  startup::SystemDrive = "C:";
  UseTypes({Type("full"), Type("custom", true)});
  package::TypeEntries[1].Description = "Custom on {sd}";
  // UseComponents replaces the whole entry table, so entry 3 can get its own description only
  // after this call. Level 1 puts core and lang beneath main, while help stands at the top level
  // again.
  UseComponents({Component("main", "full"), Component("core", "full", 1, {coFixed}),
                 Component("lang", "full", 1, {coExclusive}), Component("help", "")});
  package::ComponentEntries[3].Description = "Help for {sd}";
  package::SetupHeader.Options.Include(package::shComponentsListFlat);
  Build();

  ASSERT_EQ(TypesCombo.Items().Count(), 2);
  EXPECT_EQ(TypesCombo.Items().Strings(1), "Custom on C:");
  // The object held by an item leads back to a position in TypeEntries, not to a name. Item and
  // entry positions agree here because both types are shown, in table order.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(wizard::ItemEntryIndex(TypesCombo.Items().Objects(i)), i);

  EXPECT_EQ(Captions(ComponentsList),
            (std::vector<std::string>{"Component main", "Component core", "Component lang", "Help for C:"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wizard::ItemEntryIndex(ComponentsList.ItemObject(i)), i);
  EXPECT_EQ(ComponentsList.ItemLevel(1), 1);
  EXPECT_FALSE(ComponentsList.ItemEnabled(1)) << "a fixed component";
  EXPECT_TRUE(ComponentsList.ItemEnabled(2));
  EXPECT_EQ(ComponentsList.ItemType(0), controls::itCheck);
  EXPECT_EQ(ComponentsList.ItemType(2), controls::itRadio) << "an exclusive component";
  EXPECT_TRUE(ComponentsList.Flat());
}

// An empty PrevSetupType stands for no earlier installation. ListVisible is also what the
// disk-space label must follow, so the two are never expected to differ.
struct VisibilityCase {
  const char* Name;
  std::vector<package::TTypeEntry> Types;
  bool ListAlways;
  std::string PrevSetupType;
  bool ComboVisible;
  bool ListVisible;
};

void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.Name; }

class ComponentsListVisibility : public ComponentSelectionTest,
                                 public testing::WithParamInterface<VisibilityCase> {};

TEST_P(ComponentsListVisibility, FollowsTheCustomTypeAndTheAlwaysOption) {
  const VisibilityCase& c = GetParam();
  UseTypes(c.Types);
  // The component is in each type the cases use, so a difference between the cases comes from the
  // types offered, the option and the previous type, not from the component.
  UseComponents({Component("main", "full compact custom")});
  if (c.ListAlways) package::SetupHeader.Options.Include(package::shComponentsListAlways);
  TPrevInstallValues prev;
  prev.PrevSetupType = c.PrevSetupType;
  Build(prev);

  EXPECT_EQ(TypesCombo.Visible(), c.ComboVisible);
  EXPECT_EQ(ComponentsList.Visible(), c.ListVisible);
  EXPECT_EQ(ComponentsDiskSpaceLabel.Visible(), c.ListVisible);
}

// Without a custom type the list stays hidden even with the always option, as the second case
// shows. With one, the list shows when that type is selected or the option is set. "CUSTOM" has to
// find the type named custom, so the case of the letters must not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentsListVisibility,
    testing::Values(
        VisibilityCase{"NoCustomType", {Type("full"), Type("compact")}, false, "", true, false},
        VisibilityCase{"NoCustomTypeEvenWithListAlways", {Type("full"), Type("compact")}, true, "", true, false},
        VisibilityCase{"CustomTypeNotSelected", {Type("full"), Type("custom", true)}, false, "", true, false},
        VisibilityCase{"CustomTypeNotSelectedWithListAlways", {Type("full"), Type("custom", true)}, true, "", true,
                       true},
        VisibilityCase{"PreviousCustomType", {Type("full"), Type("custom", true)}, false, "CUSTOM", true, true},
        VisibilityCase{"OnlyTheCustomType", {Type("custom", true)}, false, "", false, true}),
    [](const testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.Name); });

TEST_F(ComponentSelectionTest, AloneTheCustomTypeHidesTheComboAndTheListTakesItsPlace) {
  UseTypes({Type("custom", true)});
  UseComponents({Component("main", "custom")});
  // Taken before Build, because Build moves the list. The fixture puts the combo at 10 and the
  // list at 40 with height 200, so the bottom is 240; at its new top of 10 the list must be 230
  // high to keep that edge.
  const int bottom = ComponentsList.Top() + ComponentsList.Height();
  Build();

  EXPECT_FALSE(TypesCombo.Visible());
  EXPECT_EQ(ComponentsList.Top(), TypesCombo.Top());
  EXPECT_EQ(ComponentsList.Top() + ComponentsList.Height(), bottom);
  EXPECT_EQ(SelectedTypeName(), "custom");
  EXPECT_EQ(States(ComponentsList), "1");
}

// States has one digit for each component in table order, so "011" means a cleared, b and c
// checked.
struct InitialSelectionCase {
  const char* Name;
  std::vector<std::string> CmdComponents;
  TPrevInstallValues Prev;
  bool WithCustomType;
  std::string Type;
  std::string States;  // of the components a, b, c
};

void PrintTo(const InitialSelectionCase& c, std::ostream* os) { *os << c.Name; }

class InitialSelection : public ComponentSelectionTest, public testing::WithParamInterface<InitialSelectionCase> {};

TEST_P(InitialSelection, ComesFromTheCommandLineThePreviousInstallationOrTheFirstType) {
  const InitialSelectionCase& c = GetParam();
  std::vector<package::TTypeEntry> types = {Type("full"), Type("compact")};
  if (c.WithCustomType) types.push_back(Type("custom", true));
  UseTypes(types);
  // The memberships make the source of a selection readable: full gives 110 and compact gives 100.
  // No type contains c, so a 1 in the last place can only come from a list of component names.
  UseComponents({Component("a", "full compact"), Component("b", "full"), Component("c", "")});
  startup::CmdComponents = c.CmdComponents;
  Build(c.Prev);

  EXPECT_EQ(SelectedTypeName(), c.Type);
  EXPECT_EQ(States(ComponentsList), c.States);
}

// With the lists left out, only the type is remembered. The selected and deselected names are
// passed on as given, in whatever letter case the test chose.
TPrevInstallValues PrevType(const std::string& type, std::vector<std::string> selected = {},
                            std::vector<std::string> deselected = {}) {
  TPrevInstallValues prev;
  prev.PrevSetupType = type;
  prev.PrevSelectedComponents = std::move(selected);
  prev.PrevDeselectedComponents = std::move(deselected);
  return prev;
}

// In PreviousCustomType the first type gives 110, selecting C makes it 111 and deselecting a
// leaves 011. The command line instead names the full set: C and b give 011 whatever was chosen
// before, even though b had been deselected. Without a custom type to switch to, compact stays
// selected although only c is checked, so type and states no longer match.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialSelection,
    testing::Values(
        InitialSelectionCase{"FirstType", {}, {}, true, "full", "110"},
        InitialSelectionCase{"PreviousType", {}, PrevType("Compact"), true, "compact", "100"},
        InitialSelectionCase{"PreviousTypeNoLongerOffered", {}, PrevType("gone"), true, "full", "110"},
        // The first type's components, then the previous choices on top.
        InitialSelectionCase{"PreviousCustomType", {}, PrevType("custom", {"C"}, {"a"}), true, "custom", "011"},
        // Components a previous non-custom installation chose are not reused.
        InitialSelectionCase{"PreviousTypeIgnoresItsLists", {}, PrevType("compact", {"c"}, {"a"}), true, "compact",
                             "100"},
        InitialSelectionCase{"CommandLineOverridesThePreviousType", {"C", "b"}, PrevType("compact"), true, "custom",
                             "011"},
        InitialSelectionCase{"CommandLineOverridesThePreviousChoices", {"C", "b"}, PrevType("custom", {"a"}, {"b"}),
                             true, "custom", "011"},
        InitialSelectionCase{"CommandLineWithoutCustomTypeKeepsTheType", {"c"}, PrevType("compact"), false,
                             "compact", "001"}),
    [](const testing::TestParamInfo<InitialSelectionCase>& info) { return std::string(info.param.Name); });

TEST_F(ComponentSelectionTest, WithoutTypesNothingIsSelected) {
  // UseTypes is not called, so the type named by the component has no entry. It cannot be
  // preselected from a first type, and the index has to be -1 instead of 0.
  UseComponents({Component("a", "full")});
  Build();

  EXPECT_EQ(Selection->SelectedTypeIndex(), -1);
  EXPECT_EQ(Selection->SelectedTypeDescription(), "");
  EXPECT_EQ(States(ComponentsList), "0");
}

}  // namespace
}  // namespace wizardtest
