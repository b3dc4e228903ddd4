// The class registry: for every framework class its name, parent class,
// factory, published and public properties, methods and events, each with
// type tags and accessors over TObject. The script class library is built
// from it, so a script sees exactly what the framework declares here.
// Values cross the registry in one small variant type (Value).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/graphics/Types.h"

namespace ui {

class TObject;
class TComponent;
struct ClassInfo;

// Wrong use of the registry: unknown member, wrong type, read of a write-only
// property, wrong argument count, abstract class.
class EReflectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TypeTag : std::uint8_t {
  Void,     // no value (procedures)
  Boolean,
  Integer,  // 32-bit signed
  Cardinal, // 32-bit unsigned
  Char,     // one ANSI character
  String,   // ANSI byte string
  Enum,     // ordinal of the enumeration named in TypeRef::Name
  Set,      // bit mask over the enumeration named in TypeRef::Name (bit n = ordinal n)
  Object,   // reference to an instance of the class named in TypeRef::Name (or nil)
  Rect,     // TRect record
  Event,    // method pointer of the event type named in TypeRef::Name
};

// A type as the script sees it: the tag plus the name of the enumeration,
// set element type, class or event type ("TAlign", "TFont", "TNotifyEvent");
// for plain types the Pascal name ("Integer", "TColor", "Byte").
struct TypeRef {
  TypeTag Tag = TypeTag::Void;
  std::string Name;
};

// A reference to an instance of a registered class. Framework objects derive
// from TObject and know their class; the drawing objects of the graphics
// library (TFont, TPen, TBrush, TCanvas) do not, so a reference to one of
// them carries its class alongside.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(TObject* object);
  ObjectRef(void* instance, const ClassInfo& cls) : Instance(instance), Class(instance ? &cls : nullptr) {}

  bool IsNil() const { return Instance == nullptr; }
  void* Pointer() const { return Instance; }
  const ClassInfo* ClassOf() const { return Class; }
  // The framework object, or null for nil and for a graphics object.
  TObject* AsTObject() const { return Object; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Instance == b.Instance; }

 private:
  void* Instance = nullptr;
  TObject* Object = nullptr;
  const ClassInfo* Class = nullptr;
};

// The value that crosses the registry. Integer, Cardinal, Enum and Set are all
// held as a 64-bit integer.
class Value {
 public:
  Value() = default;
  Value(bool value) : Data(value) {}
  Value(int value) : Data(static_cast<std::int64_t>(value)) {}
  Value(unsigned value) : Data(static_cast<std::int64_t>(value)) {}
  Value(std::int64_t value) : Data(value) {}
  Value(char value) : Data(value) {}
  Value(const char* value) : Data(std::string(value)) {}
  Value(std::string value) : Data(std::move(value)) {}
  Value(TObject* value) : Data(ObjectRef(value)) {}
  Value(const ObjectRef& value) : Data(value) {}
  Value(const TRect& value) : Data(value) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(Data); }
  bool IsBoolean() const { return std::holds_alternative<bool>(Data); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(Data); }
  bool IsChar() const { return std::holds_alternative<char>(Data); }
  bool IsString() const { return std::holds_alternative<std::string>(Data); }
  bool IsObject() const { return std::holds_alternative<ObjectRef>(Data); }
  bool IsRect() const { return std::holds_alternative<TRect>(Data); }

  // Each accessor raises EReflectionError when the value holds another kind.
  // A one-character string reads as a Char; nil reads as a null object.
  bool AsBoolean() const;
  std::int64_t AsInteger() const;
  char AsChar() const;
  const std::string& AsString() const;
  ObjectRef AsObject() const;
  const TRect& AsRect() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, bool, std::int64_t, char, std::string, ObjectRef, TRect> Data;
};

struct ParamInfo {
  std::string Name;
  TypeRef Type;
  bool IsVar = false;  // passed by reference: the callee's value is written back
};

struct PropertyInfo {
  std::string Name;
  TypeRef Type;
  bool Published = true;
  // An indexed property (Strings[i], Checked[i]) takes one argument of this type.
  TypeRef IndexType;
  bool IsIndexed() const { return IndexType.Tag != TypeTag::Void; }
  // index is empty for plain properties. A missing getter means write-only,
  // a missing setter read-only.
  std::function<Value(const ObjectRef& self, const Value& index)> Get;
  std::function<void(const ObjectRef& self, const Value& index, const Value& value)> Set;
};

struct MethodInfo {
  std::string Name;
  std::vector<ParamInfo> Params;
  TypeRef Result;  // Void for procedures
  // args holds one value per parameter; var parameters come back updated.
  std::function<Value(const ObjectRef& self, std::span<Value> args)> Invoke;
};

// A handler bound from outside (the script engine): it receives one value per
// event parameter and may change the values of var parameters.
using GenericHandler = std::function<void(std::span<Value> args)>;

struct EventInfo {
  std::string Name;
  TypeRef Type;  // Tag Event, Name "TNotifyEvent" and so on
  std::vector<ParamInfo> Params;
  std::function<bool(const ObjectRef& self)> IsAssigned;
  // An empty handler clears the event.
  std::function<void(const ObjectRef& self, GenericHandler handler)> Bind;
  // Fires the current handler (nothing when none is set).
  std::function<void(const ObjectRef& self, std::span<Value> args)> Invoke;
  // The handler as an opaque value, so it can be saved and put back later.
  std::function<std::any(const ObjectRef& self)> Save;
  std::function<void(const ObjectRef& self, const std::any& saved)> Restore;
};

struct EnumInfo {
  std::string Name;                 // "TAlign"
  std::vector<std::string> Values;  // "alNone", "alTop", ... by ordinal
};

struct ClassInfo {
  std::string Name;
  const ClassInfo* Parent = nullptr;
  bool IsComponent = false;
  // False for the graphics classes, whose instances are no TObject.
  bool IsTObject = true;
  // Makes a free-standing instance; empty for abstract classes.
  std::function<std::unique_ptr<TObject>()> Factory;
  // Members declared by this class itself (not inherited), in declaration order.
  std::vector<PropertyInfo> Properties;
  std::vector<MethodInfo> Methods;
  std::vector<EventInfo> Events;

  bool InheritsFrom(const ClassInfo& other) const;
  // Look-ups are case-insensitive and walk up to the parents.
  const PropertyInfo* FindProperty(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  const EventInfo* FindEvent(std::string_view name) const;

  // A free-standing instance; the caller owns it.
  std::unique_ptr<TObject> CreateInstance() const;
  // A component adopted by owner in the same call.
  TComponent& CreateComponent(TComponent& owner) const;
};

// Every registered class and enumeration, in registration order.
class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  void Register(const ClassInfo& info);
  void RegisterEnum(const EnumInfo& info);
  const ClassInfo* FindClass(std::string_view name) const;
  const EnumInfo* FindEnum(std::string_view name) const;
  const std::vector<const ClassInfo*>& Classes() const { return ClassList; }
  const std::vector<const EnumInfo*>& Enums() const { return EnumList; }

 private:
  std::vector<const ClassInfo*> ClassList;
  std::vector<const EnumInfo*> EnumList;
};

// Generic access by name; unknown names and type errors raise EReflectionError.
Value GetProperty(const ObjectRef& object, std::string_view name, const Value& index = {});
void SetProperty(const ObjectRef& object, std::string_view name, const Value& value, const Value& index = {});
Value CallMethod(const ObjectRef& object, std::string_view name, std::span<Value> args);
void BindEvent(const ObjectRef& object, std::string_view name, GenericHandler handler);

}  // namespace ui
