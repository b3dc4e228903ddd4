// The class registry: classes, properties, methods and events reached by
// name, as the script class library uses them.
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/GraphicsClasses.h"
#include "ui/StdCtrls.h"
#include "ui/headless/HeadlessSession.h"

namespace ui {
namespace {

class ReflectionTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the session is fresh every time, while Registry
  // is only a reference to the object that Instance() returns.
  HeadlessSession Session;
  ClassRegistry& Registry = ClassRegistry::Instance();
};

TEST_F(ReflectionTest, ClassesKnowTheirParentsAndAreFoundIgnoringCase) {
  const ClassInfo* button = Registry.FindClass("tbutton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Parent->Name, "TButtonControl");
  EXPECT_TRUE(button->InheritsFrom(TWinControl::StaticClass()));
  EXPECT_NE(Registry.FindClass("TFont"), nullptr);
  EXPECT_EQ(Registry.FindClass("TFont")->Parent->Name, "TGraphicsObject");
  // Values is looked up by the numeric value of the enumerator and yields its name.
  EXPECT_EQ(Registry.FindEnum("TAlign")->Values.at(alClient), "alClient");
  for (const ClassInfo* info : Registry.Classes()) {
    for (const PropertyInfo& property : info->Properties) {
      // Set properties are looked up through FindEnum just like enum properties, so a property of
      // either kind whose type name is not registered fails here, and the message names its class
      // and property.
      if (property.Type.Tag == TypeTag::Enum || property.Type.Tag == TypeTag::Set) {
        EXPECT_NE(Registry.FindEnum(property.Type.Name), nullptr) << info->Name << "." << property.Name;
      }
    }
  }
}

TEST_F(ReflectionTest, ComponentsAreCreatedByNameIntoTheirOwner) {
  TForm& form = Application().CreateForm<TForm>();
  // The form passed in becomes the owner, so only a reference comes back. CreateInstance below has
  // no owner to hand the object to and returns a unique_ptr instead.
  TComponent& created = Registry.FindClass("TEdit")->CreateComponent(form);
  EXPECT_EQ(created.Owner(), &form);
  EXPECT_EQ(created.ClassName(), "TEdit");
  // TStrings is registered but cannot be instantiated by name; its descendant TStringList can.
  EXPECT_THROW(Registry.FindClass("TStrings")->CreateInstance(), EReflectionError);
  std::unique_ptr<TObject> list = Registry.FindClass("TStringList")->CreateInstance();
  EXPECT_EQ(list->ClassName(), "TStringList");
}

TEST_F(ReflectionTest, PropertiesAreReadAndWrittenThroughValues) {
  TForm& form = Application().CreateForm<TForm>();
  TButton& button = TComponent::Create<TButton>(form);
  // Property names ignore case: "caption" reaches Caption.
  SetProperty(&button, "caption", std::string("&Next"));
  SetProperty(&button, "Parent", Value(&form));
  SetProperty(&button, "ModalResult", mrOk);
  // An enum value is passed as its plain integer.
  SetProperty(&button, "Align", static_cast<int>(alBottom));
  EXPECT_EQ(button.Caption(), "&Next");
  EXPECT_EQ(button.Parent(), &form);
  EXPECT_EQ(button.ModalResult(), mrOk);
  EXPECT_EQ(button.Align(), alBottom);
  EXPECT_EQ(GetProperty(&button, "Default"), Value(false));

  ObjectRef font = GetProperty(&button, "Font").AsObject();
  EXPECT_EQ(font.ClassOf()->Name, "TFont");
  // A set travels as an integer mask with bit n standing for element n. The reference points at
  // the button's own font, so the write shows up in button.Font() without assigning the font back.
  SetProperty(font, "Style", std::int64_t{1} << fsBold);
  EXPECT_TRUE(button.Font().Style().Contains(fsBold));

  // An unknown name, an integer for a string property and a write to Handle are all refused with
  // the same exception type.
  EXPECT_THROW(SetProperty(&button, "Nonsense", 1), EReflectionError);
  EXPECT_THROW(SetProperty(&button, "Caption", 5), EReflectionError);
  EXPECT_THROW(SetProperty(&button, "Handle", 5), EReflectionError);
}

TEST_F(ReflectionTest, IndexedPropertiesAndMethodsOfStrings) {
  TStringList list;
  std::vector<Value> args{Value(std::string("beta"))};
  // Method names ignore case too, and the result of Add comes back as a Value: index 0, as the
  // list was empty.
  EXPECT_EQ(CallMethod(&list, "ADD", args), Value(0));
  // Inserting at 0 moves "beta" to index 1, which is the line then read and replaced by "gamma".
  args = {Value(0), Value(std::string("alpha"))};
  CallMethod(&list, "Insert", args);
  EXPECT_EQ(GetProperty(&list, "Strings", 1), Value(std::string("beta")));
  SetProperty(&list, "Strings", std::string("gamma"), 1);
  EXPECT_EQ(list.Text(), "alpha\r\ngamma\r\n");
  EXPECT_EQ(GetProperty(&list, "Count"), Value(2));
  // An indexed property cannot be read without its index.
  EXPECT_THROW(GetProperty(&list, "Strings"), EReflectionError);
}

TEST_F(ReflectionTest, BoundHandlersReceiveArgumentsAndChangeVarParameters) {
  TForm& form = Application().CreateForm<TForm>();
  TEdit& edit = TComponent::Create<TEdit>(form);
  edit.SetParent(&form);
  ObjectRef sender;
  // Arguments arrive in the order of the event's parameters. What the handler leaves in args[1] is
  // copied back to the var parameter, so the edit inserts 'b' although 'a' was typed.
  BindEvent(&edit, "OnKeyPress", [&](std::span<Value> args) {
    sender = args[0].AsObject();
    if (args[1].AsChar() == 'a') args[1] = 'b';
  });
  form.Show();
  Session.Driver().TypeText("a");
  EXPECT_EQ(edit.Text(), "b");
  EXPECT_EQ(sender.AsTObject(), &edit);

  const EventInfo* closeQuery = TForm::StaticClass().FindEvent("OnCloseQuery");
  ASSERT_NE(closeQuery, nullptr);
  EXPECT_TRUE(closeQuery->Params[1].IsVar);
  // CloseQuery returns what the handler left in its var parameter, so false refuses the close.
  closeQuery->Bind(&form, [](std::span<Value> args) { args[1] = false; });
  EXPECT_FALSE(form.CloseQuery());
  // Save keeps the current handler in a std::any. Binding nullptr then removes it, and CloseQuery
  // answers true without one; Restore brings the refusal back.
  std::any saved = closeQuery->Save(&form);
  closeQuery->Bind(&form, nullptr);
  EXPECT_TRUE(form.CloseQuery());
  closeQuery->Restore(&form, saved);
  EXPECT_FALSE(form.CloseQuery());
}

}  // namespace
}  // namespace ui
