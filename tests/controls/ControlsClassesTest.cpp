// The classes of the controls in the class registry: parent classes, the
// properties each publishes itself, and what a script can do with them.
#include "controls/ControlsClasses.h"

#include <gtest/gtest.h>

#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// Checks what the class registry knows of these controls and that the knowledge works in use. The
// first test compares each class with a ClassCase row: its parent, its published properties and
// whether it can be created. The second sets and reads properties by name, as a script does, and
// looks at the resulting controls. Each test opens a headless session and registers the classes
// before its first lookup.
struct ClassCase {
  const char* Name;
  const char* Parent;
  std::vector<std::string> Published;
};

// Looks only at the class's own list, not at its parent's, and keeps the order found there; the
// comparison below therefore also fails when properties are registered in another order.
std::vector<std::string> PublishedNames(const ClassInfo& info) {
  std::vector<std::string> names;
  for (const PropertyInfo& property : info.Properties)
    if (property.Published) names.push_back(property.Name);
  return names;
}

TEST(ControlsClasses, RegisteredWithTheirOwnProperties) {
  HeadlessSession session;
  RegisterControlsClasses();
  const ClassCase cases[] = {
      {"TNewStaticText", "TWinControl", {"AutoSize", "FocusControl", "ShowAccelChar", "WordWrap"}},
      {"TNewProgressBar", "TWinControl", {"Min", "Max", "Position"}},
      {"TRichEditViewer", "TMemo", {"UseRichEdit"}},
      {"TUIStateForm", "TForm", {}},
      {"TSetupChildForm", "TUIStateForm", {}},
  };
  for (const ClassCase& c : cases) {
    const ClassInfo* info = ClassRegistry::Instance().FindClass(c.Name);
    // An assertion that ends the test, because the following lines read through the pointer.
    ASSERT_NE(info, nullptr) << c.Name;
    ASSERT_NE(info->Parent, nullptr);
    EXPECT_EQ(info->Parent->Name, c.Parent);
    EXPECT_EQ(PublishedNames(*info), c.Published) << c.Name;
    EXPECT_TRUE(info->Factory) << c.Name;
  }
  const PropertyInfo* rtfText = ClassRegistry::Instance().FindClass("TRichEditViewer")->FindProperty("RTFTEXT");
  ASSERT_NE(rtfText, nullptr);
  // The property can be found by name, yet it is not published and has no getter, so its value
  // cannot be read back. That is why UseRichEdit stands alone in the table above.
  EXPECT_FALSE(rtfText->Published);
  EXPECT_FALSE(rtfText->Get);
}

TEST(ControlsClasses, ScriptsSetPropertiesByName) {
  HeadlessSession session;
  RegisterControlsClasses();
  TForm& form = Application().CreateForm<TForm>();
  TComponent& bar = ClassRegistry::Instance().FindClass("TNewProgressBar")->CreateComponent(form);
  SetProperty(ObjectRef(&bar), "Max", Value(5000));
  SetProperty(ObjectRef(&bar), "Min", Value(1000));
  // 9000 lies above the Max of 5000 set before, so the bar holds the position at 5000, which the
  // next line reads back.
  SetProperty(ObjectRef(&bar), "Position", Value(9000));
  EXPECT_EQ(GetProperty(ObjectRef(&bar), "Position"), Value(std::int64_t{5000}));

  TNewStaticText& label = TComponent::Create<TNewStaticText>(form);
  TEdit& edit = TComponent::Create<TEdit>(form);
  // The object is passed as a pointer to its TObject base; the label must still hand out the same
  // TEdit through its typed accessor.
  SetProperty(ObjectRef(&label), "FocusControl", Value(static_cast<TObject*>(&edit)));
  EXPECT_EQ(label.FocusControl(), &edit);
  SetProperty(ObjectRef(&label), "WordWrap", Value(true));
  EXPECT_TRUE(label.WordWrap());
}

}  // namespace
}  // namespace controls
