// Builds class importers from the framework's registry: the constructor,
// Destroy, and one member per reflected property, method and event.
#include "pascal/classes/UiClassImporter.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>

#include "pascal/ScriptExec.h"
#include "pascal/classes/UiTypes.h"
#include "pascal/classes/UiValues.h"
#include "ui/Component.h"

namespace pascal {

namespace {

// The order carries no meaning, since Add brings in a class's parent first and skips what is
// already there. The size has to match the list: unused places would be empty names and be
// reported as missing.
constexpr std::array<std::string_view, 37> StandardClasses = {
    "TPersistent",    "TComponent",      "TStrings",        "TStringList",      "TGraphicsObject",
    "TFont",          "TPen",            "TBrush",          "TCanvas",          "TControl",
    "TWinControl",    "TGraphicControl", "TCustomControl",  "TDragObject",      "TScrollingWinControl",
    "TForm",          "TCustomLabel",    "TLabel",          "TCustomEdit",      "TEdit",
    "TCustomMemo",    "TMemo",           "TCustomComboBox", "TComboBox",        "TButtonControl",
    "TButton",        "TCustomCheckBox", "TCheckBox",       "TRadioButton",     "TCustomListBox",
    "TListBox",       "TPaintBox",       "TBevel",          "TCustomPanel",     "TPanel",
    "TPage",          "TNotebook",
};

bool SameName(std::string_view a, std::string_view b) {
  // Comparing the sizes first keeps std::equal from reading past the end of b. Only ASCII letters
  // are folded.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// Rebuilds a framework reference from the untyped pointer the VM passes. For TObject classes the
// pointer must have been stored as a TObject*, because the cast back from void* does no
// adjustment; other classes need their ClassInfo along with the address.
ui::ObjectRef SelfOf(void* self, const ui::ClassInfo& cls) {
  if (cls.IsTObject) return ui::ObjectRef(static_cast<ui::TObject*>(self));
  return ui::ObjectRef(self, cls);
}

void DestroyUiObject(void* self) {
  auto* object = static_cast<ui::TObject*>(self);
  auto* component = dynamic_cast<ui::TComponent*>(object);
  // An owned component is destroyed through its owner, which keeps track of it. Only an object
  // without an owner is deleted directly.
  if (component && component->Owner())
    component->Owner()->DestroyComponent(*component);
  else
    delete object;
}

MemberHandler Constructor(const ui::ClassInfo& cls, const ui::ClassRegistry& registry) {
  // The handler refers to the class info and the registry instead of copying them, so both must
  // outlive the library it is added to. The same holds for the other handlers built here.
  return [&cls, &registry](ScriptExec& exec, void*, ParamStack& stack) {
    const ClassLibrary& library = *exec.Classes();
    ui::TObject* created = nullptr;
    ui::ObjectRef owner;
    // Only component classes declare an owner parameter. For the rest there is no argument to
    // read, and owner stays nil.
    if (cls.IsComponent) owner = UiObjectOf(library, registry, stack.GetObject(stack.ParamPosition(0)));
    if (owner.IsNil()) {
      // Without an owner nobody else holds the object: release() gives it to the script, which has
      // to free it.
      created = cls.CreateInstance().release();
    } else {
      auto* ownerComponent = dynamic_cast<ui::TComponent*>(owner.AsTObject());
      if (!ownerComponent) throw ui::EReflectionError("the owner of a new " + cls.Name + " must be a component");
      created = &cls.CreateComponent(*ownerComponent);
    }
    stack.SetObject(stack.ResultPosition(), ScriptObjectOf(library, ui::ObjectRef(created)));
    return true;
  };
}

// Reads the index, if the property has one, then passes the getter's result to the script in the
// property's type. For a plain property the index stays an empty Value.
MemberHandler PropertyReader(const ui::ClassInfo& cls, const ui::PropertyInfo& property,
                             const ui::ClassRegistry& registry) {
  return [&cls, &property, &registry](ScriptExec& exec, void* self, ParamStack& stack) {
    const ClassLibrary& library = *exec.Classes();
    ui::Value index;
    if (property.IsIndexed())
      index = ReadUiValue(stack, stack.ParamPosition(0), property.IndexType, library, registry);
    WriteUiValue(stack, stack.ResultPosition(), property.Type, property.Get(SelfOf(self, cls), index), library);
    return true;
  };
}

// The value is at position 0, the index above it.
MemberHandler PropertyWriter(const ui::ClassInfo& cls, const ui::PropertyInfo& property,
                             const ui::ClassRegistry& registry) {
  return [&cls, &property, &registry](ScriptExec& exec, void* self, ParamStack& stack) {
    const ClassLibrary& library = *exec.Classes();
    ui::Value index;
    if (property.IsIndexed()) index = ReadUiValue(stack, 1, property.IndexType, library, registry);
    property.Set(SelfOf(self, cls), index, ReadUiValue(stack, 0, property.Type, library, registry));
    return true;
  };
}

// Converts the arguments, invokes the method and copies var parameters back. Invoke works on the
// arguments vector itself, so changes to var parameters show up in its elements.
MemberHandler MethodCaller(const ui::ClassInfo& cls, const ui::MethodInfo& method, const ui::ClassRegistry& registry) {
  return [&cls, &method, &registry](ScriptExec& exec, void* self, ParamStack& stack) {
    const ClassLibrary& library = *exec.Classes();
    std::vector<ui::Value> arguments;
    for (std::size_t i = 0; i < method.Params.size(); ++i)
      arguments.push_back(
          ReadUiValue(stack, stack.ParamPosition(static_cast<int>(i)), method.Params[i].Type, library, registry));
    ui::Value result = method.Invoke(SelfOf(self, cls), arguments);
    for (std::size_t i = 0; i < method.Params.size(); ++i)
      if (method.Params[i].IsVar)
        WriteUiValue(stack, stack.ParamPosition(static_cast<int>(i)), method.Params[i].Type, arguments[i], library);
    // A procedure has no result slot, so the result position may be asked for only when the method
    // returns something.
    if (method.Result.Tag != ui::TypeTag::Void)
      WriteUiValue(stack, stack.ResultPosition(), method.Result, result, library);
    return true;
  };
}

// What the framework calls when the event fires: the script procedure, with
// the event's arguments in host temporaries.
ui::GenericHandler ScriptEventHandler(ScriptExec& exec, std::uint32_t procNo, const ui::EventInfo& event,
                                      const ui::ClassRegistry& registry) {
  return [&exec, procNo, &event, &registry](std::span<ui::Value> arguments) {
    const ClassLibrary& library = *exec.Classes();
    // Owns the variables for the whole call. RunProc gets plain pointers, and var parameters refer
    // straight into their storage, so they must live until the values are read back.
    std::vector<std::unique_ptr<ScriptVariable>> temporaries;
    for (std::size_t i = 0; i < event.Params.size(); ++i)
      temporaries.push_back(UiTemporary(event.Params[i].Type, arguments[i], library));
    std::vector<ScriptVariable*> lastFirst;
    // RunProc expects the last parameter first, so arguments (Sender, Key) are passed as {Key,
    // Sender}. The condition i-- > 0 counts an unsigned index down to 0 without wrapping.
    for (std::size_t i = temporaries.size(); i-- > 0;) lastFirst.push_back(temporaries[i].get());
    if (!exec.RunProc(static_cast<int>(procNo), lastFirst)) {
      const ScriptErrorState& error = exec.LastError();
      // If a native exception started the failure, the framework gets that one back with its own
      // type. Otherwise the script error is thrown with its code and message.
      if (error.NativeException) std::rethrow_exception(error.NativeException);
      throw ScriptRuntimeError(error.Code, error.Message);
    }
    // Reached only after a successful run, so a failing handler leaves the event's var arguments
    // as they were.
    for (std::size_t i = 0; i < event.Params.size(); ++i)
      if (event.Params[i].IsVar) arguments[i] = ReadUiTemporary(*temporaries[i], event.Params[i].Type, library, registry);
  };
}

// The script procedure last assigned to the event of each object, so that
// reading the event gives it back; a handler the framework set itself reads
// as nil. NOTE: the entry of a freed object stays; a new object at its
// address reads nil all the same until a script assigns its event, because
// reading also asks the object whether a handler is set.
using EventAssignments = std::map<void*, ScriptMethod>;

// Reader and writer of an event hold the same map through the shared pointer, which keeps it alive
// as long as either handler exists.
MemberHandler EventReader(const ui::ClassInfo& cls, const ui::EventInfo& event,
                          std::shared_ptr<EventAssignments> assignments) {
  return [&cls, &event, assignments](ScriptExec&, void* self, ParamStack& stack) {
    ScriptMethod method;
    auto found = assignments->find(self);
    // Both conditions are needed: the map knows which procedure was assigned, the object knows
    // whether a handler is set now. If one fails, method keeps its default value.
    if (found != assignments->end() && event.IsAssigned(SelfOf(self, cls))) method = found->second;
    stack.SetMethod(stack.ResultPosition(), method);
    return true;
  };
}

MemberHandler EventWriter(const ui::ClassInfo& cls, const ui::EventInfo& event, const ui::ClassRegistry& registry,
                          std::shared_ptr<EventAssignments> assignments) {
  return [&cls, &event, &registry, assignments](ScriptExec& exec, void* self, ParamStack& stack) {
    ScriptMethod method = stack.GetMethod(0);
    // Assigning nil unbinds the event and removes the entry, so the map does not keep a procedure
    // that is no longer called.
    if (method.IsNil()) {
      event.Bind(SelfOf(self, cls), {});
      assignments->erase(self);
    } else {
      // Binds first and records afterwards, so if Bind throws the map still names the previous
      // procedure. The handler keeps only the procedure's number, which has a meaning only for the
      // code loaded in exec.
      event.Bind(SelfOf(self, cls), ScriptEventHandler(exec, method.ProcNo, event, registry));
      (*assignments)[self] = method;
    }
    return true;
  };
}

}  // namespace

UiClassImporter::UiClassImporter(ClassLibrary& library, const ui::ClassRegistry& registry)
    : Library(library), Registry(registry) {}

// Imports one class by name, with its ancestors and the classes its members mention. A class
// already in the library just gives its id; one the registry does not know is an exception.
ClassId UiClassImporter::Import(std::string_view className) {
  const ui::ClassInfo* info = Registry.FindClass(className);
  if (!info) throw ui::EReflectionError("the class " + std::string(className) + " is not registered");
  return Add(*info);
}

// Unlike Import, a class absent from the registry is no error here: its name is returned and the
// others are still imported.
std::vector<std::string> UiClassImporter::ImportStandardClasses() {
  std::vector<std::string> missing;
  for (std::string_view name : StandardClasses) {
    if (Registry.FindClass(name))
      Import(name);
    else
      missing.emplace_back(name);
  }
  return missing;
}

// Tells whether a member's type can be named in a declaration. A class found only in the registry
// is noted in referenced for Add to import later, not at once, because the class being built is
// not in the library yet.
bool UiClassImporter::KnowsClassesOf(const ui::TypeRef& type, std::vector<const ui::ClassInfo*>& referenced) const {
  if (type.Tag != ui::TypeTag::Object) return true;
  if (Library.FindClass(type.Name) != NoClass) return true;
  const ui::ClassInfo* cls = Registry.FindClass(type.Name);
  if (!cls) return false;
  referenced.push_back(cls);
  return true;
}

// Imports a class in a fixed order: its parent, its members, the types they need, the class
// itself, and last the classes it refers to. Members that cannot be passed to a script are left
// out with a note in Skipped, and the class is imported without them.
ClassId UiClassImporter::Add(const ui::ClassInfo& info) {
  // This also ends the recursion when classes refer to each other.
  if (ClassId existing = Library.FindClass(info.Name); existing != NoClass) return existing;
  if (info.Parent) Add(*info.Parent);

  ClassImporter importer;
  importer.Name = info.Name;
  // A class without a registered parent is placed directly under TObject.
  importer.Parent = info.Parent ? info.Parent->Name : "TObject";
  std::string types;
  std::vector<const ui::ClassInfo*> referenced;

  // One member if its types can all be declared and passed; else a note why not.
  auto addMember = [&](const std::string& name, const std::vector<ui::TypeRef>& memberTypes,
                       std::vector<UiTypeDeclaration> extraTypes, ClassMember member) {
    // The first member with a name wins, compared without case. Properties are added before
    // methods and methods before events, so a method named like a property is the one skipped.
    for (const ClassMember& other : importer.Members) {
      if (SameName(MemberNameOf(other.Declaration), name)) {
        Skipped.push_back(info.Name + "." + name + ": declared twice");
        return;
      }
    }
    // Collected separately and merged only when all types have passed, so a skipped member leaves
    // behind no type declarations and no classes to import.
    std::vector<const ui::ClassInfo*> memberClasses;
    std::vector<UiTypeDeclaration> needed;
    try {
      for (const ui::TypeRef& type : memberTypes) {
        if (!KnowsClassesOf(type, memberClasses))
          throw ui::EReflectionError("the class " + type.Name + " is not registered");
        std::vector<UiTypeDeclaration> declarations = UiTypeDeclarations(type, Registry);
        needed.insert(needed.end(), declarations.begin(), declarations.end());
      }
    } catch (const ui::EReflectionError& error) {
      Skipped.push_back(info.Name + "." + name + ": " + error.what());
      return;
    }
    // The extra types go last because an event's procedural type mentions the parameter types
    // declared before it.
    needed.insert(needed.end(), extraTypes.begin(), extraTypes.end());
    // DeclaredTypes belongs to the importer, not to this call. insert gives true only for a new
    // name, so a type shared by several classes is declared once.
    for (const UiTypeDeclaration& declaration : needed)
      if (DeclaredTypes.insert(declaration.Name).second) types += "  " + declaration.Text + "\n";
    referenced.insert(referenced.end(), memberClasses.begin(), memberClasses.end());
    importer.Members.push_back(std::move(member));
  };

  // Only TObject descendants can be created and destroyed through the framework's base class;
  // other classes get no Create and no Destroy here.
  if (info.IsTObject) {
    std::vector<ui::TypeRef> ownerType;
    std::string declaration = "constructor Create;";
    if (info.IsComponent) {
      ownerType.push_back({ui::TypeTag::Object, "TComponent"});
      declaration = "constructor Create(AOwner: TComponent);";
    }
    // The constructor goes in the read handler's place, which is where BindImports and CallMember
    // look for it.
    addMember("Create", ownerType, {}, {declaration, Constructor(info, Registry), nullptr});
    importer.Destroy = DestroyUiObject;
  }
  for (const ui::PropertyInfo& property : info.Properties) {
    if (!property.Get && !property.Set) {
      Skipped.push_back(info.Name + "." + property.Name + ": neither readable nor writable");
      continue;
    }
    std::vector<ui::TypeRef> propertyTypes{property.Type};
    if (property.IsIndexed()) propertyTypes.push_back(property.IndexType);
    // A missing getter or setter becomes an empty handler. BindImports tests for that, so a script
    // that writes a read-only property is refused when it is loaded.
    addMember(property.Name, propertyTypes, {},
              {UiPropertyDeclaration(property), property.Get ? PropertyReader(info, property, Registry) : nullptr,
               property.Set ? PropertyWriter(info, property, Registry) : nullptr});
  }
  for (const ui::MethodInfo& method : info.Methods) {
    std::vector<ui::TypeRef> methodTypes{method.Result};
    for (const ui::ParamInfo& param : method.Params) methodTypes.push_back(param.Type);
    addMember(method.Name, methodTypes, {}, {UiMethodDeclaration(method), MethodCaller(info, method, Registry), nullptr});
  }
  for (const ui::EventInfo& event : info.Events) {
    // Both functions are needed: the writer binds through one, the reader asks the other.
    if (!event.Bind || !event.IsAssigned) {
      Skipped.push_back(info.Name + "." + event.Name + ": the event cannot be assigned");
      continue;
    }
    // Event arguments reach the script in host variables, which cannot hold each type. One
    // parameter that does not fit rules out the whole event.
    auto unfit = std::find_if(event.Params.begin(), event.Params.end(),
                              [](const ui::ParamInfo& param) { return !UiFitsTemporary(param.Type); });
    if (unfit != event.Params.end()) {
      Skipped.push_back(info.Name + "." + event.Name + ": a " + UiPascalTypeName(unfit->Type) +
                        " cannot be passed to a script procedure");
      continue;
    }
    std::vector<ui::TypeRef> eventTypes;
    for (const ui::ParamInfo& param : event.Params) eventTypes.push_back(param.Type);
    // One map for each event, so two events of the same object do not overwrite each other's
    // entry.
    auto assignments = std::make_shared<EventAssignments>();
    addMember(event.Name, eventTypes, {UiEventTypeDeclaration(event)},
              {UiEventDeclaration(event), EventReader(info, event, assignments),
               EventWriter(info, event, Registry, assignments)});
  }

  // The types go in before the class, because the member declarations use their names. The "type"
  // heading is added only when there is something to declare.
  if (!types.empty()) Library.AddTypes("type\n" + types);
  ClassId id = Library.Add(std::move(importer));
  // Has to follow Library.Add. If A has a property of class B and B descends from A, importing B
  // asks for A again and must find it in the library, or the recursion would not end.
  for (const ui::ClassInfo* cls : referenced) Add(*cls);
  return id;
}

}  // namespace pascal
