// Objects through the class library (pascal::ClassLibrary) over a small
// native class tree of the test's own: constructors with an owner,
// properties (plain, indexed, default, read-only), methods, events assigned
// with @Proc and fired by the native side, with, is/as along the class
// chain, Free, nil, globals set by the host, and imports the run-time
// library does not have.
#include "pascal/ClassLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ScriptHarness.h"

namespace {

using pascal::ClassId;
using pascal::ClassImporter;
using pascal::ParamStack;
using pascal::ScriptExec;

// Owner is a plain pointer that owns nothing: freeing an owner leaves the objects created under it
// alive. The virtual destructor is needed because World deletes buttons and lists through
// Component pointers.
struct Component {
  explicit Component(Component* owner) : Owner(owner) {}
  virtual ~Component() = default;
  std::string Name;
  Component* Owner;
  ClassId Class = 0;
};

struct Button : Component {
  using Component::Component;
  std::string Caption;
  pascal::ScriptMethod OnClick;
  int Clicks = 0;
};

struct ListBox : Component {
  using Component::Component;
  std::vector<std::string> Items;
};

// The native side: objects live in a list and die when freed.
struct World {
  std::vector<std::unique_ptr<Component>> Alive;
  int Destroyed = 0;
  ClassId ComponentClass = 0, ButtonClass = 0, ListClass = 0;

  // Creates the object, marks it with its script class and returns a pointer that stays valid
  // until Destroy. The raw pointer is taken before the move, which empties the unique_ptr.
  template <class T>
  T* Make(Component* owner, ClassId cls) {
    auto object = std::make_unique<T>(owner);
    object->Class = cls;
    T* raw = object.get();
    Alive.push_back(std::move(object));
    return raw;
  }
  // Finds the object by address and erases it, which runs its destructor. The return straight
  // after matters because erase makes the iterator invalid. A pointer that is not in the list
  // changes nothing, so Destroyed counts real deletions.
  void Destroy(void* self) {
    for (auto it = Alive.begin(); it != Alive.end(); ++it)
      if (it->get() == static_cast<Component*>(self)) {
        Alive.erase(it);
        ++Destroyed;
        return;
      }
  }
  // Pairs the pointer with the class recorded at creation, so a Button seen as a Component still
  // reports TButton. Null becomes an object of class 0, as for the owner of a component created
  // with nil.
  pascal::ScriptObject Ref(Component* c) { return {c, c ? c->Class : 0}; }
};

// Without a write handler the member is a method, a constructor or a property that scripts can
// only read, as Owner and Count are.
pascal::ClassMember Member(std::string declaration, pascal::MemberHandler read, pascal::MemberHandler write = {}) {
  return {std::move(declaration), std::move(read), std::move(write)};
}

// Takes the class id by reference because the handler is made before Add has returned the id; a
// copy would stay 0. World therefore has to outlive the library that keeps the handler.
template <class T>
pascal::MemberHandler Constructor(World& world, ClassId& cls) {
  return [&world, &cls](ScriptExec&, void*, ParamStack& s) {
    auto* owner = static_cast<Component*>(s.GetObject(s.ParamPosition(0)).Instance);
    s.SetObject(s.ResultPosition(), world.Ref(world.Make<T>(owner, cls)));
    return true;
  };
}

// Registers TComponent first, as the other two name it as their parent and Add throws when the
// parent is unknown. The ids Add returns go into world for the constructors to use. With withCount
// false, TListBox is built without its Count property.
std::unique_ptr<pascal::ClassLibrary> BuildLibrary(World& world, bool withCount = true) {
  auto lib = std::make_unique<pascal::ClassLibrary>();
  lib->AddTypes("type TNotifyEvent = procedure(Sender: TObject);");

  ClassImporter component;
  component.Name = "TComponent";
  // Set on TComponent alone, yet freeing a TButton or a TListBox gets here too, since a class
  // without a handler of its own uses its parent's.
  component.Destroy = [&world](void* self) { world.Destroy(self); };
  component.Members.push_back(
      Member("constructor Create(AOwner: TComponent);", Constructor<Component>(world, world.ComponentClass)));
  component.Members.push_back(Member(
      "property Name: String;",
      [](ScriptExec&, void* self, ParamStack& s) {
        s.SetString(s.ResultPosition(), static_cast<Component*>(self)->Name);
        return true;
      },
      [](ScriptExec&, void* self, ParamStack& s) {
        static_cast<Component*>(self)->Name = s.GetString(0);
        return true;
      }));
  component.Members.push_back(Member("property Owner: TComponent;", [&world](ScriptExec&, void* self, ParamStack& s) {
    s.SetObject(s.ResultPosition(), world.Ref(static_cast<Component*>(self)->Owner));
    return true;
  }));
  world.ComponentClass = lib->Add(std::move(component));

  ClassImporter button;
  button.Name = "TButton";
  button.Parent = "TComponent";
  button.Members.push_back(
      Member("constructor Create(AOwner: TComponent);", Constructor<Button>(world, world.ButtonClass)));
  button.Members.push_back(Member(
      "property Caption: String;",
      [](ScriptExec&, void* self, ParamStack& s) {
        s.SetString(s.ResultPosition(), static_cast<Button*>(self)->Caption);
        return true;
      },
      [](ScriptExec&, void* self, ParamStack& s) {
        static_cast<Button*>(self)->Caption = s.GetString(0);
        return true;
      }));
  button.Members.push_back(Member(
      "property OnClick: TNotifyEvent;",
      [](ScriptExec&, void* self, ParamStack& s) {
        s.SetMethod(s.ResultPosition(), static_cast<Button*>(self)->OnClick);
        return true;
      },
      [](ScriptExec&, void* self, ParamStack& s) {
        static_cast<Button*>(self)->OnClick = s.GetMethod(0);
        return true;
      }));
  button.Members.push_back(Member("procedure Click;", [&world](ScriptExec& exec, void* self, ParamStack&) {
    auto* b = static_cast<Button*>(self);
    // Counted before the handler is looked at, so a click without a handler still counts.
    ++b->Clicks;
    if (b->OnClick.IsNil()) return true;
    pascal::ScriptVariable sender(pascal::TempType::Object);
    sender.SetObject(world.Ref(b));
    // A failing handler makes RunProc return false; throwing here passes its message on to the
    // caller of Click instead of losing it.
    if (!exec.RunProc(static_cast<int>(b->OnClick.ProcNo), {&sender}))
      throw std::runtime_error(exec.LastError().Message);
    return true;
  }));
  world.ButtonClass = lib->Add(std::move(button));

  ClassImporter list;
  list.Name = "TListBox";
  list.Parent = "TComponent";
  list.Members.push_back(Member("constructor Create(AOwner: TComponent);", Constructor<ListBox>(world, world.ListClass)));
  list.Members.push_back(Member(
      "property Items[Index: Integer]: String; default;",
      [](ScriptExec&, void* self, ParamStack& s) {
        auto& items = static_cast<ListBox*>(self)->Items;
        // A negative index turns into a huge unsigned number, so the one comparison below catches
        // it as well as an index past the end.
        auto i = static_cast<std::size_t>(s.GetInt(s.ParamPosition(0)));
        if (i >= items.size()) throw std::out_of_range("List index out of bounds");
        s.SetString(s.ResultPosition(), items[i]);
        return true;
      },
      [](ScriptExec&, void* self, ParamStack& s) {
        // The value at position 0, the index above it.
        static_cast<ListBox*>(self)->Items.at(static_cast<std::size_t>(s.GetInt(1))) = s.GetString(0);
        return true;
      }));
  list.Members.push_back(Member("function Add(const S: String): Integer;", [](ScriptExec&, void* self, ParamStack& s) {
    auto& items = static_cast<ListBox*>(self)->Items;
    items.push_back(s.GetString(s.ParamPosition(0)));
    // The index of the new item is one less than the new size: the second Add on an empty list
    // returns 1.
    s.SetInt(s.ResultPosition(), static_cast<std::int64_t>(items.size()) - 1);
    return true;
  }));
  if (withCount)
    list.Members.push_back(Member("property Count: Integer;", [](ScriptExec&, void* self, ParamStack& s) {
      s.SetInt(s.ResultPosition(), static_cast<std::int64_t>(static_cast<ListBox*>(self)->Items.size()));
      return true;
    }));
  world.ListClass = lib->Add(std::move(list));
  return lib;
}

class ClassObjects : public testing::Test {
 protected:
  // Gives the same library to both sides, its declarations to the compiler and its handlers to the
  // run time. The declarations must be read first, because the move leaves lib empty.
  void SetUp() override {
    auto lib = BuildLibrary(world);
    h.Decls().AddTypes(lib->Declarations());
    h.Exec().RegisterClassLibrary(std::move(lib));
  }
  // Declared before h so that it is destroyed after it: the library registered with h has handlers
  // that refer to world.
  World world;
  cvtest::ScriptHarness h;
};

TEST_F(ClassObjects, AreCreatedChangedAndFreed) {
  auto run = h.Run(R"(
var
  Form: TComponent;
  B: TButton;
  L: TListBox;
  I: Integer;
begin
  Form := TComponent.Create(nil);
  Form.Name := 'form';
  B := TButton.Create(Form);
  B.Caption := 'OK';
  B.Name := B.Caption + '!';
  WriteLn(B.Name + ' owned by ' + B.Owner.Name);
  L := TListBox.Create(Form);
  L.Add('one');
  I := L.Add('two');
  L[0] := L[I] + L.Items[0];
  WriteLn(L[0] + ' ' + IntToStr(L.Count));
  if (B is TComponent) and not (B is TListBox) and (Form is TComponent) then WriteLn('is');
  WriteLn((TComponent(B) as TButton).Caption);
  with B do
  begin
    Caption := Name + Owner.Name;
    WriteLn(Caption);
  end;
  B.Free;
  L.Free;
  Form.Free;
end.)");
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  // With I = 1, L[0] becomes 'two' + 'one'; L[0] and L.Items[0] both reach the default property.
  // Inside the with block, Name and Owner are those of B, so Caption becomes 'OK!' + 'form'.
  EXPECT_EQ(run.Output, "OK! owned by form\ntwoone 2\nis\nOK\nOK!form\n");
  EXPECT_TRUE(world.Alive.empty());
  EXPECT_EQ(world.Destroyed, 3);
}

TEST_F(ClassObjects, AnEventHandlerAssignedWithAtIsCalledByTheNativeSide) {
  auto run = h.Run(R"(
var
  B: TButton;
  Log: String;

procedure Clicked(Sender: TObject);
begin
  Log := Log + 'clicked ' + (Sender as TButton).Caption + ';';
end;

begin
  B := TButton.Create(nil);
  B.Caption := 'Go';
  B.Click;
  B.OnClick := @Clicked;
  if Assigned(B.OnClick) then B.Click;
  B.Click;
  WriteLn(Log);
end.)");
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  EXPECT_EQ(run.Output, "clicked Go;clicked Go;\n");
  // The script never frees B, so the object is still there to be examined after the run.
  ASSERT_EQ(world.Alive.size(), 1u);
  // Three clicks but two log entries, as the first click came before a handler was assigned.
  EXPECT_EQ(static_cast<Button*>(world.Alive[0].get())->Clicks, 3);
}

TEST_F(ClassObjects, GlobalsTakeObjectsOfTheirClassAndTheDebuggerReadsProperties) {
  ASSERT_TRUE(h.Load(R"(
var Form: TComponent; List: TListBox; S: String;
begin
  S := Form.Name;
end.)")) << cvtest::Describe(h.Last().CompileErrors);
  pascal::ScriptExec& exec = h.Exec();
  auto* button = world.Make<Button>(nullptr, world.ButtonClass);
  button->Name = "next";
  EXPECT_TRUE(exec.SetGlobalObject(exec.FindGlobal("FORM"), world.Ref(button)));  // a TButton is a TComponent
  EXPECT_FALSE(exec.SetGlobalObject(exec.FindGlobal("LIST"), world.Ref(button)));
  auto name = exec.DescribeVariable(pascal::VariableKind::Global, -1, exec.FindGlobal("FORM"), "Name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Name, "Form.Name");
  EXPECT_EQ(name->Value, "'next'");
  // Shows the class of the object held, not TComponent, the declared type of the variable.
  EXPECT_EQ(exec.DescribeVariable(pascal::VariableKind::Global, -1, exec.FindGlobal("FORM"), "")->Value, "TButton");
}

TEST_F(ClassObjects, WrongUsesAreRunTimeErrors) {
  struct Case {
    const char* Body;
    pascal::ErrorCode Code;
  };
  const Case cases[] = {
      {"B := nil;\n  B.Caption := 'x';", pascal::ErrorCode::NilObject},
      {"C := TComponent.Create(nil);\n  B := C as TButton;", pascal::ErrorCode::TypeMismatch},
      {"L := TListBox.Create(nil);\n  WriteLn(L[3]);", pascal::ErrorCode::Exception},
  };
  for (const Case& c : cases) {
    std::string source = "var B: TButton; C: TComponent; L: TListBox;\nbegin\n  " + std::string(c.Body) + "\nend.";
    auto run = h.Run(source);
    EXPECT_FALSE(run.Succeeded) << c.Body;
    EXPECT_EQ(run.Error.Code, c.Code) << c.Body << ": " << run.Error.Message;
    EXPECT_EQ(run.ErrorLine, 4) << c.Body;
  }
  // Free of nil does nothing, as in Pascal.
  auto run = h.Run("var B: TButton;\nbegin\n  B.Free;\nend.");
  EXPECT_TRUE(run.Succeeded) << run.Error.Message;
}

TEST_F(ClassObjects, CompileErrorsNameTheMember) {
  auto run = h.Run("var B: TButton;\nbegin\n  B.Nothing := 1;\n  B := TButton.Make(nil);\nend.");
  // The compiler goes on after the first error, so one run reports both.
  ASSERT_EQ(run.CompileErrors.size(), 2u);
  EXPECT_EQ(run.CompileErrors[0].Text, "Unknown member 'Nothing' of TButton");
  EXPECT_EQ(run.CompileErrors[1].Text, "'Make' is no constructor of TButton");
}

TEST(ClassObjectImports, CodeForAMemberTheRunTimeLacksDoesNotLoad) {
  World world;
  pascal::Declarations decls;
  decls.AddTypes(BuildLibrary(world)->Declarations());
  pascal::CompileResult compiled = pascal::Compile("var L: TListBox; I: Integer;\nbegin\n  I := L.Count;\nend.", decls);
  ASSERT_TRUE(compiled.Succeeded()) << cvtest::Describe(compiled.Errors);

  // A second World serves a library that differs only in lacking Count. The code was compiled
  // against the full one, so the gap shows when the code is loaded and not while it runs.
  World other;
  pascal::ScriptExec exec;
  exec.RegisterClassLibrary(BuildLibrary(other, false));
  EXPECT_FALSE(exec.LoadCode(compiled.Code));
  EXPECT_EQ(exec.LastError().Code, pascal::ErrorCode::CannotImport);
  EXPECT_EQ(exec.LastError().Message, "Cannot import TListBox.COUNT");
}

TEST(ClassChain, InheritsFromFollowsParents) {
  pascal::ClassLibrary lib;
  ClassImporter a;
  a.Name = "TA";
  ClassId ida = lib.Add(a);
  ClassImporter b;
  b.Name = "TB";
  b.Parent = "TA";
  ClassId idb = lib.Add(b);
  EXPECT_TRUE(lib.InheritsFrom(idb, ida));
  EXPECT_TRUE(lib.InheritsFrom(idb, 0));
  EXPECT_FALSE(lib.InheritsFrom(ida, idb));
  // Class names are found whatever their letter case.
  EXPECT_EQ(lib.FindClass("tb"), idb);
  // Adding a class whose name is already known gives back the id it has.
  EXPECT_EQ(lib.Add(b), idb);
  ClassImporter orphan;
  orphan.Name = "TC";
  orphan.Parent = "TMissing";
  EXPECT_THROW(lib.Add(orphan), std::invalid_argument);
  // Yields the name alone in capitals, without keyword, parameters or type; leading spaces do not
  // matter.
  EXPECT_EQ(pascal::MemberNameOf("property Checked[Index: Integer]: Boolean;"), "CHECKED");
  EXPECT_EQ(pascal::MemberNameOf("  function GetItemPath(Index: Integer): String;"), "GETITEMPATH");
}

}  // namespace
