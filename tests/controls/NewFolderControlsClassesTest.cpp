// The check list box and the folder controls in the class registry, and what
// a script does with them by name.
#include "controls/NewFolderControlsClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/NewCheckListBox.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// Keeps the order of registration, so the comparison with the expected names checks their order as
// well. Inherited properties are not in the result, which is why TNewPathLabel can be expected to
// have none.
std::vector<std::string> PublishedNames(const ClassInfo& info) {
  std::vector<std::string> names;
  for (const PropertyInfo& property : info.Properties)
    if (property.Published) names.push_back(property.Name);
  return names;
}

TEST(CheckListAndFolderClasses, RegisteredWithTheirOwnProperties) {
  HeadlessSession session;
  // Each test registers the classes itself, so either can run alone or after the other in the same
  // process.
  RegisterCheckListAndFolderClasses();
  struct Case {
    const char* Name;
    const char* Parent;
    std::vector<std::string> Published;
  };
  const Case cases[] = {
      {"TNewCheckListBox", "TCustomListBox", {"AllowGrayed", "Flat", "MinItemHeight", "Offset", "ShowLines", "WantTabs"}},
      {"TNewDirectoryListBox", "TCustomListBox", {"DirLabel"}},
      {"TNewDriveComboBox", "TCustomComboBox", {"AutoRefresh", "DirList", "TextCase"}},
      {"TNewPathLabel", "TCustomLabel", {}},
  };
  for (const Case& c : cases) {
    const ClassInfo* info = ClassRegistry::Instance().FindClass(c.Name);
    // Asserted because the pointer is followed on the next lines; the same goes for the parent.
    ASSERT_NE(info, nullptr) << c.Name;
    ASSERT_NE(info->Parent, nullptr);
    EXPECT_EQ(info->Parent->Name, c.Parent);
    EXPECT_EQ(PublishedNames(*info), c.Published) << c.Name;
    // Without a factory a class could be found by name but not created, as the script test below
    // does.
    EXPECT_TRUE(info->Factory) << c.Name;
  }
  const EnumInfo* textCase = ClassRegistry::Instance().FindEnum("TNewTextCase");
  ASSERT_NE(textCase, nullptr);
  EXPECT_EQ(textCase->Values, (std::vector<std::string>{"tcLowerCase", "tcUpperCase"}));
  const ClassInfo* directories = ClassRegistry::Instance().FindClass("TNewDirectoryListBox");
  // These members are missing from the published list above, yet must be found by name: scripts
  // can use them although they are not published. The names are looked up in upper case.
  for (const char* member : {"DIRECTORY", "DRIVE", "PRESERVECASE", "CASESENSITIVE"})
    EXPECT_NE(directories->FindProperty(member), nullptr) << member;
  for (const char* member : {"FILECOMPARETEXT", "GETITEMPATH", "OPENCURRENT", "REFRESH"})
    EXPECT_NE(directories->FindMethod(member), nullptr) << member;
}

TEST(CheckListAndFolderClasses, AScriptBuildsAndChecksItems) {
  HeadlessSession session;
  RegisterCheckListAndFolderClasses();
  TForm& form = Application().CreateForm<TForm>();
  // Created through the registry and held as a plain TComponent, so everything from here on goes
  // by name, as it does for a script.
  TComponent& component = ClassRegistry::Instance().FindClass("TNewCheckListBox")->CreateComponent(form);
  ObjectRef list(&component);
  // Values of enumerated types travel as 64-bit integers, so the expected ones are converted
  // explicitly.
  EXPECT_EQ(GetProperty(list, "Style"), Value(std::int64_t{lbOwnerDrawVariable}));

  // The arguments stand in the order of the method's parameters. The second is the subitem text
  // and the last the attached object, both of which are read back further down.
  std::vector<Value> group{Value("Group"), Value(""), Value(0), Value(static_cast<TObject*>(nullptr))};
  CallMethod(list, "ADDGROUP", group);
  // Adds two radio buttons under the group: item 1 checked and item 2 not.
  for (bool checked : {true, false}) {
    std::vector<Value> radio{Value("Radio"), Value("1 KB"), Value(1), Value(0), Value(checked), Value(true),
                             Value(static_cast<TObject*>(nullptr))};
    CallMethod(list, "ADDRADIOBUTTON", radio);
  }
  std::vector<Value> box{Value("Box"), Value(""), Value(0), Value(false), Value(true), Value(false),
                         Value(static_cast<TObject*>(&form))};
  // Adding returns the index of the new item: the group is 0, the radio buttons 1 and 2, so the
  // box is 3.
  EXPECT_EQ(CallMethod(list, "ADDCHECKBOX", box), Value(std::int64_t{3}));

  // For an indexed property the new value comes first and the index last.
  SetProperty(list, "CHECKED", Value(true), Value(2));
  EXPECT_EQ(GetProperty(list, "CHECKED", Value(1)), Value(false)) << "the other radio button goes off";
  EXPECT_EQ(GetProperty(list, "STATE", Value(2)), Value(std::int64_t{cbChecked}));
  EXPECT_EQ(GetProperty(list, "ITEMSUBITEM", Value(2)), Value("1 KB"));
  EXPECT_EQ(GetProperty(list, "ITEMOBJECT", Value(3)), Value(static_cast<TObject*>(&form)));
  SetProperty(list, "ITEMENABLED", Value(false), Value(3));
  EXPECT_EQ(GetProperty(list, "ITEMENABLED", Value(3)), Value(false));
  int clicks = 0;
  // Bound after the earlier changes and before a change of state by code, which must not raise
  // OnClickCheck.
  BindEvent(list, "OnClickCheck", [&](std::span<Value>) { ++clicks; });
  SetProperty(list, "STATE", Value(std::int64_t{cbChecked}), Value(3));
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace controls
