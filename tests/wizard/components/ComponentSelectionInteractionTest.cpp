// The user choosing a setup type and clicking components: a manual change
// switches the combo to the custom type and undoing it brings the type
// back; fixed components follow the type; the list shows with the custom
// type; the task tree is flagged for a rebuild.
#include <gtest/gtest.h>

#include <ostream>

#include "ComponentSelectionTestSupport.h"

namespace wizardtest {
namespace {

using package::coFixed;

// Combo items: 0 full (a b), 1 compact (a), 2 custom (nothing preset).
class TypeAndComponentsTest : public ComponentSelectionTest {
 protected:
  TypeAndComponentsTest() {
    UseTypes({Type("full"), Type("compact"), Type("custom", true)});
    UseComponents({Component("a", "full compact"), Component("b", "full"), Component("c", "")});
  }
};

TEST_F(TypeAndComponentsTest, ChoosingATypeSelectsItsComponentsAndShowsTheListOnlyForCustom) {
  Build();
  Selection->TasksListNeedsRebuild = false;

  ChooseType(1);
  EXPECT_EQ(States(ComponentsList), "100");
  EXPECT_FALSE(ComponentsList.Visible());
  EXPECT_TRUE(Selection->TasksListNeedsRebuild);

  ChooseType(2);
  EXPECT_EQ(States(ComponentsList), "100") << "the custom type keeps the choices";
  EXPECT_TRUE(ComponentsList.Visible());
  EXPECT_TRUE(ComponentsDiskSpaceLabel.Visible());

  ChooseType(0);
  EXPECT_EQ(States(ComponentsList), "110");
  EXPECT_FALSE(ComponentsList.Visible());
  EXPECT_FALSE(ComponentsDiskSpaceLabel.Visible());
}

TEST_F(TypeAndComponentsTest, WithListAlwaysTheListStaysForEveryType) {
  package::SetupHeader.Options.Include(package::shComponentsListAlways);
  Build();

  for (int type : {1, 2, 0}) {
    ChooseType(type);
    EXPECT_TRUE(ComponentsList.Visible()) << type;
  }
}

TEST_F(TypeAndComponentsTest, ChangingComponentsByHandSelectsCustomAndUndoingItRestoresTheType) {
  package::SetupHeader.Options.Include(package::shComponentsListAlways);
  Build();
  ChooseType(1);
  Selection->TasksListNeedsRebuild = false;

  ClickComponent(2);
  EXPECT_EQ(States(ComponentsList), "101");
  EXPECT_EQ(SelectedTypeName(), "custom");
  EXPECT_TRUE(Selection->TasksListNeedsRebuild);

  ClickComponent(2);
  EXPECT_EQ(SelectedTypeName(), "compact");

  // Full's components reached by hand from compact are still a custom choice.
  ClickComponent(1);
  EXPECT_EQ(States(ComponentsList), "110");
  EXPECT_EQ(SelectedTypeName(), "custom");
}

TEST_F(TypeAndComponentsTest, UndoingAfterChoosingCustomKeepsCustom) {
  Build();
  ChooseType(2);
  ClickComponent(2);
  ClickComponent(2);

  EXPECT_EQ(States(ComponentsList), "110");
  EXPECT_EQ(SelectedTypeName(), "custom");
}

TEST_F(TypeAndComponentsTest, ComboChangesMadeByCodeDoNotRunTheHandler) {
  Build();
  TypesCombo.SetItemIndex(1);
  EXPECT_EQ(States(ComponentsList), "110");
}

// Types: 0 full (with the fixed f), 1 custom (listed in custom only when
// the case says so); components f (fixed), g.
struct FixedCase {
  const char* Name;
  bool CustomIncludesFixed;
  std::string StatesAfterCustom;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.Name; }

class FixedComponents : public ComponentSelectionTest, public testing::WithParamInterface<FixedCase> {};

TEST_P(FixedComponents, FollowTheTypeAlsoWhenCustomIsChosen) {
  const FixedCase& c = GetParam();
  UseTypes({Type("full"), Type("custom", true)});
  UseComponents({Component("f", c.CustomIncludesFixed ? "full custom" : "full", 0, {coFixed}),
                 Component("g", "full")});
  package::SetupHeader.Options.Include(package::shComponentsListAlways);
  Build();
  ASSERT_EQ(States(ComponentsList), "11");

  ClickComponent(0);
  EXPECT_EQ(States(ComponentsList), "11") << "a fixed component cannot be toggled";
  EXPECT_EQ(SelectedTypeName(), "full");

  ClickComponent(1);
  EXPECT_EQ(SelectedTypeName(), "custom");
  EXPECT_EQ(States(ComponentsList), c.StatesAfterCustom);

  ChooseType(0);
  ChooseType(1);
  EXPECT_EQ(States(ComponentsList), c.CustomIncludesFixed ? "11" : "01");
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedComponents,
                         testing::Values(FixedCase{"InCustomType", true, "10"},
                                         FixedCase{"NotInCustomType", false, "00"}),
                         [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace wizardtest
