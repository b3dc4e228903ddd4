// The class registry and generic member access by name.
#include "ui/Reflection.h"

#include "ui/Component.h"
#include "ui/Strings.h"

namespace ui {

// Looks up classes and their members by name and works on objects through the accessors stored
// there. A generic call takes the class from the ObjectRef, searches it and its parents for the
// member, checks access and index, and hands over to the stored function. Values travel as Value,
// whose accessors raise EReflectionError on the wrong kind instead of converting freely. The
// registry keeps pointers to ClassInfo and EnumInfo objects and compares them by address, so those
// objects must stay alive and in place.
ObjectRef::ObjectRef(TObject* object) : Instance(object), Object(object) {
  if (object) Class = &object->ClassType();
}

namespace {

// Being noreturn, it lets the accessors below end without a return statement.
[[noreturn]] void WrongKind(const char* wanted) {
  throw EReflectionError(std::string("The value is not ") + wanted);
}

}  // namespace

bool Value::AsBoolean() const {
  if (const bool* v = std::get_if<bool>(&Data)) return *v;
  WrongKind("a Boolean");
}

std::int64_t Value::AsInteger() const {
  if (const std::int64_t* v = std::get_if<std::int64_t>(&Data)) return *v;
  // Goes through unsigned char so that characters above 127 do not turn negative: a char of -28
  // reads as 228.
  if (const char* c = std::get_if<char>(&Data)) return static_cast<unsigned char>(*c);
  WrongKind("an integer");
}

char Value::AsChar() const {
  if (const char* v = std::get_if<char>(&Data)) return *v;
  if (const std::string* s = std::get_if<std::string>(&Data); s && s->size() == 1) return (*s)[0];
  WrongKind("a character");
}

const std::string& Value::AsString() const {
  if (const std::string* v = std::get_if<std::string>(&Data)) return *v;
  WrongKind("a string");
}

ObjectRef Value::AsObject() const {
  if (const ObjectRef* v = std::get_if<ObjectRef>(&Data)) return *v;
  // An empty Value counts as nil here, though the other accessors reject it.
  if (IsEmpty()) return {};
  WrongKind("an object");
}

const TRect& Value::AsRect() const {
  if (const TRect* v = std::get_if<TRect>(&Data)) return *v;
  WrongKind("a rectangle");
}

// The search starts at the class itself, so a class inherits from itself.
bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

namespace {

// The nearest class wins, so a member declared again in a derived class hides the parent's entry
// of that name. The result points into the class's own vector and would dangle if that vector grew
// afterwards.
template <class T>
const T* FindMember(const ClassInfo* cls, std::string_view name, std::vector<T> ClassInfo::*list) {
  for (; cls; cls = cls->Parent)
    for (const T& member : cls->*list)
      if (SameText(member.Name, name)) return &member;
  return nullptr;
}

}  // namespace

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  return FindMember(this, name, &ClassInfo::Properties);
}
const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
  return FindMember(this, name, &ClassInfo::Methods);
}
const EventInfo* ClassInfo::FindEvent(std::string_view name) const {
  return FindMember(this, name, &ClassInfo::Events);
}

std::unique_ptr<TObject> ClassInfo::CreateInstance() const {
  if (!Factory) throw EReflectionError("Cannot create an instance of the abstract class " + Name);
  return Factory();
}

TComponent& ClassInfo::CreateComponent(TComponent& owner) const {
  if (!IsComponent) throw EReflectionError(Name + " is no component");
  std::unique_ptr<TObject> object = CreateInstance();
  // A unique_ptr cannot be cast down directly, so ownership is released and wrapped again. The
  // static_cast checks nothing at run time and relies on the IsComponent test above.
  std::unique_ptr<TComponent> component(static_cast<TComponent*>(object.release()));
  return owner.InsertComponent(std::move(component));
}

ClassRegistry& ClassRegistry::Instance() {
  // Created on the first call, so registration also works from static initialisers in other source
  // files.
  static ClassRegistry registry;
  return registry;
}

// Registering the same object twice has no effect. Two different objects with one name are both
// kept, and FindClass then returns the one registered first.
void ClassRegistry::Register(const ClassInfo& info) {
  for (const ClassInfo* known : ClassList)
    if (known == &info) return;
  ClassList.push_back(&info);
}

void ClassRegistry::RegisterEnum(const EnumInfo& info) {
  for (const EnumInfo* known : EnumList)
    if (known == &info) return;
  EnumList.push_back(&info);
}

const ClassInfo* ClassRegistry::FindClass(std::string_view name) const {
  for (const ClassInfo* info : ClassList)
    if (SameText(info->Name, name)) return info;
  return nullptr;
}

const EnumInfo* ClassRegistry::FindEnum(std::string_view name) const {
  for (const EnumInfo* info : EnumList)
    if (SameText(info->Name, name)) return info;
  return nullptr;
}

namespace {

// Gives the generic calls below their class, and stops nil references before an accessor could use
// the null pointer.
const ClassInfo& ClassOfRef(const ObjectRef& object) {
  if (object.IsNil() || !object.ClassOf()) throw EReflectionError("Access to a nil object");
  return *object.ClassOf();
}

std::string Unknown(const char* kind, const ClassInfo& cls, std::string_view name) {
  return std::string("Unknown ") + kind + " " + cls.Name + "." + std::string(name);
}

}  // namespace

Value GetProperty(const ObjectRef& object, std::string_view name, const Value& index) {
  const ClassInfo& cls = ClassOfRef(object);
  const PropertyInfo* property = cls.FindProperty(name);
  if (!property) throw EReflectionError(Unknown("property", cls, name));
  if (!property->Get) throw EReflectionError("The property " + property->Name + " is write-only");
  // The two flags are equal in just the wrong cases: an indexed property without an index (true,
  // true) and a plain property with one (false, false).
  if (property->IsIndexed() == index.IsEmpty())
    throw EReflectionError("The property " + property->Name + (property->IsIndexed() ? " needs an index" : " takes no index"));
  return property->Get(object, index);
}

void SetProperty(const ObjectRef& object, std::string_view name, const Value& value, const Value& index) {
  const ClassInfo& cls = ClassOfRef(object);
  const PropertyInfo* property = cls.FindProperty(name);
  if (!property) throw EReflectionError(Unknown("property", cls, name));
  if (!property->Set) throw EReflectionError("The property " + property->Name + " is read-only");
  if (property->IsIndexed() == index.IsEmpty())
    throw EReflectionError("The property " + property->Name + (property->IsIndexed() ? " needs an index" : " takes no index"));
  // The setter takes the index before the value, the reverse of this function's own parameter
  // order.
  property->Set(object, index, value);
}

Value CallMethod(const ObjectRef& object, std::string_view name, std::span<Value> args) {
  const ClassInfo& cls = ClassOfRef(object);
  const MethodInfo* method = cls.FindMethod(name);
  if (!method) throw EReflectionError(Unknown("method", cls, name));
  // The span is passed on as it is, so values written back to var parameters land in the caller's
  // own array.
  return method->Invoke(object, args);
}

void BindEvent(const ObjectRef& object, std::string_view name, GenericHandler handler) {
  const ClassInfo& cls = ClassOfRef(object);
  const EventInfo* event = cls.FindEvent(name);
  if (!event) throw EReflectionError(Unknown("event", cls, name));
  event->Bind(object, std::move(handler));
}

}  // namespace ui
