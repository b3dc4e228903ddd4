// Scripts working with the framework's classes through the class library
// built from the reflection registry: creating components with an owner,
// changing their properties, assigning event handlers with @Proc that the
// framework then calls (var parameters included), errors from handlers, and
// freeing; plus the importer itself over a small registry of its own.
#include "pascal/classes/UiClassImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pascal/Compiler.h"
#include "pascal/ScriptExec.h"
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/Forms.h"
#include "ui/PaintBox.h"
#include "ui/headless/HeadlessRender.h"
#include "ui/headless/HeadlessSession.h"

namespace pascal {
namespace {

// Told when the components it watches go.
class FreeWatcher : public ui::TComponent {
 public:
  std::vector<std::string> Freed;

 protected:
  void Notification(ui::TComponent& component, ui::TOperation operation) override {
    // Keeps the name, not a pointer, because the component is about to go and the tests look at
    // the list afterwards.
    if (operation == ui::opRemove) Freed.push_back(component.Name());
    ui::TComponent::Notification(component, operation);
  }
};

// A script compiled against the standard classes and two native procedures:
// Note (records a text) and Expose (hands an object to the test).
class ScriptedUi {
 public:
  // Compile needs the library only as declaration text, while Exec needs the library itself. The
  // text is therefore taken before the library is moved into Exec, after which the local pointer
  // is empty. Compile errors become test failures with line and column, and Loaded stays false, so
  // that Call refuses to run anything.
  explicit ScriptedUi(const std::string& source) {
    auto library = std::make_unique<ClassLibrary>();
    UiClassImporter importer(*library);
    importer.ImportStandardClasses();
    Declarations declarations;
    declarations.AddTypes(library->Declarations());
    declarations.AddFunction(NoteDeclaration);
    declarations.AddFunction(ExposeDeclaration);
    CompileResult compiled = Compile(source, declarations);
    for (const CompileMessage& error : compiled.Errors)
      ADD_FAILURE() << error.Line << ":" << error.Column << ": " << error.Text;

    // The declaration text is the one the compiler was given, so both sides agree on the
    // parameters. The handler captures this, which ties it to this ScriptedUi's Notes.
    Exec.RegisterFunction("NOTE", NoteDeclaration, [this](ScriptExec&, ParamStack& stack) {
      Notes.push_back(stack.GetString(stack.ParamPosition(0)));
      return true;
    });
    Exec.RegisterFunction("EXPOSE", ExposeDeclaration, [this](ScriptExec&, ParamStack& stack) {
      // Only the address is kept. The script still frees the object, so Exposed must not be used
      // once the script's TearDown has run.
      Exposed = static_cast<ui::TObject*>(stack.GetObject(stack.ParamPosition(0)).Instance);
      return true;
    });
    Exec.RegisterClassLibrary(std::move(library));
    // LoadCode runs only when the compilation succeeded; otherwise there is no usable code to hand
    // over.
    Loaded = compiled.Succeeded() && Exec.LoadCode(compiled.Code);
    EXPECT_TRUE(Loaded) << Exec.LastError().Message;
  }

  // Runs a procedure without parameters; false with the error's text in Error.
  bool Call(const std::string& upperName) {
    // An EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns bool. The check below therefore stops the call itself.
    int procNo = Exec.FindProc(upperName);
    EXPECT_GE(procNo, 0) << upperName;
    if (!Loaded || procNo < 0) return false;
    if (Exec.RunProc(procNo, {})) return true;
    // Error is written only on a failed run, so it keeps its text over later successful calls.
    Error = Exec.LastError().Message;
    return false;
  }

  // Throws both when nothing was exposed and when the object is of another class, since
  // dynamic_cast gives null in either case. The reference lives no longer than the script's
  // object.
  template <class T>
  T& ExposedAs() {
    T* object = dynamic_cast<T*>(Exposed);
    if (!object) throw std::logic_error("the script exposed no object of the class wanted");
    return *object;
  }

  static constexpr const char* NoteDeclaration = "procedure Note(const S: String);";
  static constexpr const char* ExposeDeclaration = "procedure Expose(O: TObject);";

  ScriptExec Exec;
  bool Loaded = false;
  std::vector<std::string> Notes;
  std::string Error;
  ui::TObject* Exposed = nullptr;
};

class ClassLibraryTest : public ::testing::Test {
 protected:
  // A member of the fixture, so the session exists before a test body creates its script and is
  // destroyed after it.
  ui::HeadlessSession Session;
};

// The form has no owner and the button is owned by the form, so TearDown frees only the form.
// Build notes 'assigned' only if every part of its condition holds: the handler is set, the owner
// and component list agree, and the font style has italic but not underline. Its last step exposes
// the button, from which the test reaches the form through Owner.
constexpr const char* FormWithButton = R"(
var
  Form: TForm;
  Button: TButton;

procedure ButtonClick(Sender: TObject);
begin
  Note('clicked ' + TButton(Sender).Caption + ' of ' + TButton(Sender).Owner.Name);
end;

procedure Build;
begin
  Form := TForm.Create(nil);
  Form.Name := 'ScriptForm';
  Form.Caption := 'Made by a script';
  Button := TButton.Create(Form);
  Button.Name := 'OkButton';
  Button.Parent := Form;
  Button.Caption := 'OK';
  Button.SetBounds(10, 20, 75, 25);
  Button.Font.Size := 14;
  Button.Font.Style := [fsBold, fsItalic];
  Button.OnClick := @ButtonClick;
  if Assigned(Button.OnClick) and (Button.Owner is TForm) and (Form.Components[0] is TButton) and
     (fsItalic in Button.Font.Style) and not (fsUnderline in Button.Font.Style) then
    Note('assigned');
  Expose(Button);
end;

procedure Detach;
begin
  Button.OnClick := nil;
  if not Assigned(Button.OnClick) then
    Note('detached');
end;

procedure TearDown;
begin
  Form.Free;
end;
)";

TEST_F(ClassLibraryTest, ScriptBuildsAFormWhoseButtonCallsTheScriptBack) {
  ScriptedUi script(FormWithButton);
  ASSERT_TRUE(script.Call("BUILD")) << script.Error;
  // A single note shows that the whole condition in Build was true and that setting OnClick did
  // not itself call the handler.
  EXPECT_EQ(script.Notes, std::vector<std::string>{"assigned"});

  ui::TButton& button = script.ExposedAs<ui::TButton>();
  ASSERT_NE(button.Owner(), nullptr);
  ui::TComponent& form = *button.Owner();
  EXPECT_EQ(form.Name(), "ScriptForm");
  // Owner and Parent are separate links: the constructor argument sets the first and the Parent
  // property the second. Here both must lead to the same form.
  EXPECT_EQ(button.Parent(), dynamic_cast<ui::TWinControl*>(&form));
  EXPECT_EQ(button.Caption(), "OK");
  EXPECT_EQ(button.Left(), 10);
  EXPECT_EQ(button.Top(), 20);
  EXPECT_EQ(button.Width(), 75);
  EXPECT_EQ(button.Font().Size(), 14);
  EXPECT_TRUE(button.Font().Style() == (ui::TFontStyles{ui::fsBold, ui::fsItalic}));

  // Clicked from C++ twice, to show that the binding outlives both the script procedure that made
  // it and the first call.
  button.Click();
  button.Click();
  EXPECT_EQ(script.Notes,
            (std::vector<std::string>{"assigned", "clicked OK of ScriptForm", "clicked OK of ScriptForm"}));

  ASSERT_TRUE(script.Call("DETACH")) << script.Error;
  // With the handler set to nil this click must add nothing, so the note made by Detach stays the
  // last one.
  button.Click();
  EXPECT_EQ(script.Notes.back(), "detached");

  // Registered with both components before TearDown, since afterwards button and form refer to
  // freed objects and only the watcher can tell what happened.
  FreeWatcher watcher;
  button.FreeNotification(watcher);
  form.FreeNotification(watcher);
  ASSERT_TRUE(script.Call("TEARDOWN")) << script.Error;
  // Sorted because the test asks only that both are freed, not which goes first.
  std::sort(watcher.Freed.begin(), watcher.Freed.end());
  EXPECT_EQ(watcher.Freed, (std::vector<std::string>{"OkButton", "ScriptForm"}));
}

// The same script as above, but the click comes through the session's input driver instead of a
// direct call of Click, so the form is shown first.
TEST_F(ClassLibraryTest, UserInputReachesTheScriptHandler) {
  ScriptedUi script(FormWithButton);
  ASSERT_TRUE(script.Call("BUILD")) << script.Error;
  ui::TButton& button = script.ExposedAs<ui::TButton>();
  dynamic_cast<ui::TForm&>(*button.Owner()).Show();
  Session.Driver().Click(button);
  EXPECT_EQ(script.Notes.back(), "clicked OK of ScriptForm");
  ASSERT_TRUE(script.Call("TEARDOWN")) << script.Error;
}

// Both handlers write to a var parameter, and the framework has to see the changed value once the
// script procedure returns. Key is a character replaced on its way into the edit, CanClose a
// Boolean that decides the result of CloseQuery.
TEST_F(ClassLibraryTest, HandlersChangeVarParametersOfTheEvent) {
  ScriptedUi script(R"(
var
  Form: TForm;
  Edit: TEdit;

procedure EditKeyPress(Sender: TObject; var Key: Char);
begin
  if Key = 'x' then
    Key := '*';
end;

procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  CanClose := Edit.Text = 'ok';
end;

procedure Build;
begin
  Form := TForm.Create(nil);
  Edit := TEdit.Create(Form);
  Edit.Parent := Form;
  Edit.OnKeyPress := @EditKeyPress;
  Form.OnCloseQuery := @FormCloseQuery;
  Expose(Edit);
end;

procedure TearDown;
begin
  Form.Free;
end;
)");
  ASSERT_TRUE(script.Call("BUILD")) << script.Error;
  ui::TEdit& edit = script.ExposedAs<ui::TEdit>();
  auto& form = dynamic_cast<ui::TForm&>(*edit.Owner());
  form.Show();
  // Three key presses, each passing EditKeyPress: 'a' and 'b' are left alone and 'x' becomes '*',
  // which gives "a*b".
  Session.Driver().TypeInto(edit, "axb");
  EXPECT_EQ(edit.Text(), "a*b");
  // The text is "a*b" at this point, so the handler sets CanClose to False; after SetText("ok")
  // the same handler sets it to True.
  EXPECT_FALSE(form.CloseQuery());
  edit.SetText("ok");
  EXPECT_TRUE(form.CloseQuery());
  ASSERT_TRUE(script.Call("TEARDOWN")) << script.Error;
}

// The script fills a TRect field by field and passes it to a method of the canvas, so a record
// crosses from script to framework. The box lies at 0, 0 in the form, so its coordinates are also
// those of the rendered image.
TEST_F(ClassLibraryTest, PaintHandlerDrawsThroughTheCanvasWithRecords) {
  ScriptedUi script(R"(
var
  Form: TForm;
  Box: TPaintBox;

procedure BoxPaint(Sender: TObject);
var
  R: TRect;
begin
  R.Left := 5;
  R.Top := 5;
  R.Right := 15;
  R.Bottom := 10;
  Box.Canvas.Brush.Color := $0000FF;
  Box.Canvas.FillRect(R);
end;

procedure Build;
begin
  Form := TForm.Create(nil);
  Box := TPaintBox.Create(Form);
  Box.Parent := Form;
  Box.SetBounds(0, 0, 40, 30);
  Box.OnPaint := @BoxPaint;
  Expose(Form);
end;

procedure TearDown;
begin
  Form.Free;
end;
)");
  ASSERT_TRUE(script.Call("BUILD")) << script.Error;
  ui::TForm& form = script.ExposedAs<ui::TForm>();
  form.Show();
  ui::TBitmap image;
  // Rendering the window is what makes the box paint and so calls BoxPaint.
  ui::RenderWindow(form, image);
  // The rectangle from 5, 5 to 15, 10 covers columns 5 to 14 and rows 5 to 9. The first two checks
  // take its opposite corner pixels, the next two the columns just outside it on the right and on
  // the left.
  EXPECT_EQ(image.Pixel(5, 5), 0x0000FFu);
  EXPECT_EQ(image.Pixel(14, 9), 0x0000FFu);
  EXPECT_NE(image.Pixel(15, 9), 0x0000FFu) << "the rectangle's right edge is outside it";
  EXPECT_NE(image.Pixel(4, 5), 0x0000FFu);
  ASSERT_TRUE(script.Call("TEARDOWN")) << script.Error;
}

// One failing handler is fired in two ways. Called from C++, the error must come out of Click as a
// C++ exception; called from a script's try block, it must go through the framework and end in
// that script's except part.
TEST_F(ClassLibraryTest, AnErrorInAHandlerReachesTheCodeThatFiredTheEvent) {
  ScriptedUi script(R"(
var
  Button: TButton;

procedure ButtonClick(Sender: TObject);
begin
  RaiseException('the handler gave up');
end;

procedure Build;
begin
  Button := TButton.Create(nil);
  Button.OnClick := @ButtonClick;
  Expose(Button);
end;

procedure ClickFromScript;
begin
  try
    Button.Click;
  except
    Note('caught: ' + GetExceptionMessage);
  end;
end;

procedure TearDown;
begin
  Button.Free;
end;
)");
  ASSERT_TRUE(script.Call("BUILD")) << script.Error;
  ui::TButton& button = script.ExposedAs<ui::TButton>();
  try {
    button.Click();
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& error) {
    // Searches for the text instead of comparing it whole, so anything the executor adds around
    // the message does not matter.
    EXPECT_NE(std::string(error.what()).find("the handler gave up"), std::string::npos) << error.what();
  }
  // Fired by the script itself, the error travels back into the script's own handler.
  ASSERT_TRUE(script.Call("CLICKFROMSCRIPT")) << script.Error;
  // ButtonClick raises without noting anything, so the one note comes from the except part of
  // ClickFromScript. The size is asserted because the checks below index the list.
  ASSERT_EQ(script.Notes.size(), 1u);
  EXPECT_NE(script.Notes[0].find("caught: "), std::string::npos);
  EXPECT_NE(script.Notes[0].find("the handler gave up"), std::string::npos) << script.Notes[0];
  ASSERT_TRUE(script.Call("TEARDOWN")) << script.Error;
}

// Run makes an object that has no owner and frees it in a finally part. UseFreedOwner sets a
// property straight on the result of a constructor, without a variable, and finds the button again
// through its owner's component list.
TEST_F(ClassLibraryTest, MethodsAndIndexedPropertiesOfObjectsWithoutOwner) {
  ScriptedUi script(R"(
procedure Run;
var
  List: TStringList;
  I: Integer;
begin
  List := TStringList.Create;
  try
    List.Add('beta');
    I := List.Add('alpha');
    List.Strings[0] := List.Strings[0] + '!';
    Note(IntToStr(I) + ' ' + IntToStr(List.Count) + ' ' + List.Strings[0] + ' ' + IntToStr(List.IndexOf('alpha')));
  finally
    List.Free;
  end;
end;

procedure UseFreedOwner;
var
  Owner: TComponent;
begin
  Owner := TComponent.Create(nil);
  TButton.Create(Owner).Name := 'Child';
  Note(Owner.Components[0].Name);
  Owner.Free;
end;
)");
  ASSERT_TRUE(script.Call("RUN")) << script.Error;
  ASSERT_TRUE(script.Call("USEFREEDOWNER")) << script.Error;
  EXPECT_EQ(script.Notes, (std::vector<std::string>{"1 2 beta! 1", "Child"}));
}

// The error comes from the framework, which refuses the component name 'not a name' because of its
// spaces. The script's finally part frees the button and lets the error pass, so Call returns
// false with the framework's text.
TEST_F(ClassLibraryTest, FrameworkErrorsBecomeScriptErrors) {
  ScriptedUi script(R"(
procedure NilOwnerFocus;
var
  Button: TButton;
begin
  Button := TButton.Create(nil);
  try
    Button.Name := 'not a name';
  finally
    Button.Free;
  end;
end;
)");
  EXPECT_FALSE(script.Call("NILOWNERFOCUS"));
  EXPECT_NE(script.Error.find("not a name"), std::string::npos) << script.Error;
}

// The importer over a registry of its own: what reaches the script and what
// is left out, and why.
TEST(UiClassImporterTest, MembersWhoseTypesCannotCrossAreLeftOutWithAReason) {
  // A separate registry holds only what is put in here, so the list of skipped members can be
  // compared exactly.
  ui::ClassRegistry registry;
  const ui::EnumInfo mode{"TGadgetMode", {"gmOff", "gmOn"}};
  registry.RegisterEnum(mode);
  // The ancestors have to be known to this registry too, because importing TGadget also imports
  // its parents, up through TComponent.
  for (const ui::ClassInfo* framework :
       {&ui::TObject::StaticClass(), &ui::TPersistent::StaticClass(), &ui::TComponent::StaticClass()})
    registry.Register(*framework);
  ui::ClassInfo base;
  base.Name = "TGadgetBase";
  base.Parent = &ui::TComponent::StaticClass();
  base.IsComponent = true;
  ui::ClassInfo gadget;
  gadget.Name = "TGadget";
  // A plain pointer to the local above, so base has to live as long as gadget is in use.
  gadget.Parent = &base;
  gadget.IsComponent = true;
  // The last two fields are the accessors. With both empty the property can be neither read nor
  // written and is skipped; the entry of the same name that follows has a getter only and is
  // declared as "read".
  gadget.Properties.push_back({"Mode", {ui::TypeTag::Enum, "TGadgetMode"}, true, {}, nullptr, nullptr});
  gadget.Properties.push_back(
      {"Mode", {ui::TypeTag::Enum, "TGadgetMode"}, true, {}, [](const ui::ObjectRef&, const ui::Value&) {
         return ui::Value(0);
       }, nullptr});
  // An integer with a type name of its own needs no registration: it is declared as an alias,
  // TGadgetColour = Integer, and the property is kept.
  gadget.Properties.push_back({"Colour", {ui::TypeTag::Integer, "TGadgetColour"}, true, {},
                               [](const ui::ObjectRef&, const ui::Value&) { return ui::Value(0); }, nullptr});
  // An enumeration does need its registered value names, so this property is left out, as is
  // Partner below, whose class is not registered.
  gadget.Properties.push_back({"Level", {ui::TypeTag::Enum, "TUnknownLevel"}, true, {},
                               [](const ui::ObjectRef&, const ui::Value&) { return ui::Value(0); }, nullptr});
  gadget.Properties.push_back({"Partner", {ui::TypeTag::Object, "TUnregistered"}, true, {},
                               [](const ui::ObjectRef&, const ui::Value&) { return ui::Value(); }, nullptr});
  gadget.Methods.push_back({"Pulse", {{"Count", {ui::TypeTag::Integer, "Integer"}, false}}, {ui::TypeTag::Void, ""},
                            [](const ui::ObjectRef&, std::span<ui::Value>) { return ui::Value(); }});
  ui::EventInfo onDraw;
  onDraw.Name = "OnDraw";
  onDraw.Type = {ui::TypeTag::Event, "TGadgetDrawEvent"};
  // Sender alone could be passed; the TRect beside it is enough to leave out the whole event.
  // IsAssigned and Bind are both supplied, so the parameter type is the only obstacle.
  onDraw.Params = {{"Sender", {ui::TypeTag::Object, "TObject"}, false}, {"Area", {ui::TypeTag::Rect, "TRect"}, false}};
  onDraw.IsAssigned = [](const ui::ObjectRef&) { return false; };
  onDraw.Bind = [](const ui::ObjectRef&, ui::GenericHandler) {};
  gadget.Events.push_back(onDraw);
  registry.Register(base);
  registry.Register(gadget);

  ClassLibrary library;
  UiClassImporter importer(library, registry);
  // Asked for in lower case: the lookup ignores case and the library takes the spelling from the
  // registry.
  ClassId id = importer.Import("tgadget");
  EXPECT_EQ(library.Class(id).Name, "TGadget");
  EXPECT_EQ(library.Class(library.ParentOf(id)).Name, "TGadgetBase") << "parents come first";
  // Never imported by name here; it came in as an ancestor of TGadget.
  EXPECT_NE(library.FindClass("TComponent"), NoClass);
  EXPECT_EQ(importer.Import("TGadget"), id) << "a second import changes nothing";
  EXPECT_THROW(importer.Import("TNoSuchClass"), ui::EReflectionError);

  // Compared after the second import, so members listed twice would show up. Properties come in
  // the order they were added, then the event; Colour and the second Mode are absent because they
  // were accepted.
  EXPECT_EQ(importer.SkippedMembers(),
            (std::vector<std::string>{"TGadget.Mode: neither readable nor writable",
                                      "TGadget.Level: the enumeration TUnknownLevel is not registered",
                                      "TGadget.Partner: the class TUnregistered is not registered",
                                      "TGadget.OnDraw: a TRect cannot be passed to a script procedure"}));
  const std::string declarations = library.Declarations();
  // Fragments are looked for, not the whole text, so the layout and the members inherited from the
  // framework may change without breaking the test.
  for (const char* text : {"TGadgetMode = (gmOff, gmOn);", "TGadgetColour = Integer;",
                           "constructor Create(AOwner: TComponent);", "property Mode: TGadgetMode read;",
                           "procedure Pulse(Count: Integer);"})
    EXPECT_NE(declarations.find(text), std::string::npos) << text << "\n" << declarations;
  Declarations forCompiler;
  // The generated text must also be accepted by the compiler. The script is only compiled, never
  // run; Ord turns the enumeration value of Mode into the Integer that Pulse expects.
  forCompiler.AddTypes(declarations);
  CompileResult compiled = Compile("var G: TGadget; begin G := TGadget.Create(nil); G.Pulse(Ord(G.Mode)); end.",
                                   forCompiler);
  for (const CompileMessage& error : compiled.Errors) ADD_FAILURE() << error.Text;
}

}  // namespace
}  // namespace pascal
