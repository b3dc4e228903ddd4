// Conversions by reflected type tag.
#include "pascal/classes/UiValues.h"

namespace pascal {

namespace {

// Being noreturn, it lets the default cases of the value-returning functions below end without a
// return statement.
[[noreturn]] void CannotPass(const ui::TypeRef& type) {
  throw ui::EReflectionError("a value of type " + (type.Name.empty() ? std::string("(none)") : type.Name) +
                             " cannot be passed between the script and the framework");
}

}  // namespace

// The way back from script to framework goes by class name: the id in the script object gives the
// library's name, and the registry is searched for that name. Nil is answered first, so its class
// id is never looked up.
ui::ObjectRef UiObjectOf(const ClassLibrary& library, const ui::ClassRegistry& registry, ScriptObject object) {
  if (object.IsNil()) return {};
  const std::string& name = library.Class(object.Class).Name;
  const ui::ClassInfo* info = registry.FindClass(name);
  if (!info) throw ui::EReflectionError("an object of class " + name + " is no object of the user interface");
  // Instance is cast straight to TObject, so it must hold the address of the TObject part itself.
  // For other classes the reference is given the class information along with the pointer.
  if (info->IsTObject) return ui::ObjectRef(static_cast<ui::TObject*>(object.Instance));
  return ui::ObjectRef(object.Instance, *info);
}

ScriptObject ScriptObjectOf(const ClassLibrary& library, const ui::ObjectRef& object) {
  if (object.IsNil()) return {};
  // Walks from the object's own class towards the root and stops at the first name the library
  // knows. An unimported descendant of TButton is thus tagged TButton, and UiObjectOf will later
  // see it under that name.
  for (const ui::ClassInfo* cls = object.ClassOf(); cls; cls = cls->Parent) {
    ClassId id = library.FindClass(cls->Name);
    if (id != NoClass) return {object.Pointer(), id};
  }
  // With no known class on the whole chain the object still passes, tagged with class id 0.
  return {object.Pointer(), 0};
}

ui::Value ReadUiValue(const ParamStack& stack, int position, const ui::TypeRef& type, const ClassLibrary& library,
                      const ui::ClassRegistry& registry) {
  switch (type.Tag) {
    case ui::TypeTag::Boolean: return stack.GetBool(position);
    case ui::TypeTag::Integer:
    case ui::TypeTag::Cardinal:
    case ui::TypeTag::Enum: return stack.GetInt(position);
    case ui::TypeTag::Char: return stack.GetChar(position);
    case ui::TypeTag::String: return stack.GetString(position);
    // Only the first word of the set's bits is carried, as an integer: bits 0 and 2 set travel as
    // 5.
    case ui::TypeTag::Set: return static_cast<std::int64_t>(stack.GetSet(position)[0]);
    case ui::TypeTag::Object: return UiObjectOf(library, registry, stack.GetObject(position));
    case ui::TypeTag::Rect:
      // The indexes follow the field order of the TRect record that UiTypeDeclarations declares.
      return ui::TRect{static_cast<int>(stack.GetFieldInt(position, 0)), static_cast<int>(stack.GetFieldInt(position, 1)),
                       static_cast<int>(stack.GetFieldInt(position, 2)), static_cast<int>(stack.GetFieldInt(position, 3))};
    default: CannotPass(type);
  }
}

void WriteUiValue(ParamStack& stack, int position, const ui::TypeRef& type, const ui::Value& value,
                  const ClassLibrary& library) {
  switch (type.Tag) {
    case ui::TypeTag::Boolean: stack.SetBool(position, value.AsBoolean()); return;
    case ui::TypeTag::Integer:
    case ui::TypeTag::Cardinal:
    case ui::TypeTag::Enum: stack.SetInt(position, value.AsInteger()); return;
    case ui::TypeTag::Char: stack.SetChar(position, value.AsChar()); return;
    case ui::TypeTag::String: stack.SetString(position, value.AsString()); return;
    case ui::TypeTag::Set: {
      // The braces clear every word, so those beyond the first, which the framework's value does
      // not carry, reach the script as zero.
      SetBits bits{};
      bits[0] = static_cast<std::uint64_t>(value.AsInteger());
      stack.SetSet(position, bits);
      return;
    }
    case ui::TypeTag::Object: stack.SetObject(position, ScriptObjectOf(library, value.AsObject())); return;
    case ui::TypeTag::Rect: {
      const ui::TRect& rect = value.AsRect();
      stack.SetFieldInt(position, 0, rect.Left);
      stack.SetFieldInt(position, 1, rect.Top);
      stack.SetFieldInt(position, 2, rect.Right);
      stack.SetFieldInt(position, 3, rect.Bottom);
      return;
    }
    default: CannotPass(type);
  }
}

// Must accept just the tags that UiTemporary and ReadUiTemporary have a case for; one accepted
// here alone would raise when the value is converted. Set and Rect pass on the parameter stack but
// not here.
bool UiFitsTemporary(const ui::TypeRef& type) {
  switch (type.Tag) {
    case ui::TypeTag::Boolean:
    case ui::TypeTag::Char:
    case ui::TypeTag::Integer:
    case ui::TypeTag::Cardinal:
    case ui::TypeTag::Enum:
    case ui::TypeTag::String:
    case ui::TypeTag::Object: return true;
    default: return false;
  }
}

// Several tags share one kind of temporary (Boolean and Char a Byte; Integer, Cardinal and Enum an
// Integer), so the temporary does not tell what it holds. ReadUiTemporary must be given the same
// type to read it back.
std::unique_ptr<ScriptVariable> UiTemporary(const ui::TypeRef& type, const ui::Value& value,
                                            const ClassLibrary& library) {
  std::unique_ptr<ScriptVariable> variable;
  switch (type.Tag) {
    case ui::TypeTag::Boolean:
      variable = std::make_unique<ScriptVariable>(TempType::Byte);
      variable->SetByte(value.AsBoolean() ? 1 : 0);
      break;
    case ui::TypeTag::Char:
      variable = std::make_unique<ScriptVariable>(TempType::Byte);
      variable->SetByte(static_cast<std::uint8_t>(value.AsChar()));
      break;
    case ui::TypeTag::Integer:
    case ui::TypeTag::Cardinal:
    case ui::TypeTag::Enum:
      variable = std::make_unique<ScriptVariable>(TempType::Integer);
      // Keeps the low 32 bits, so the Cardinal 4294967295 is stored as -1.
      variable->SetInteger(static_cast<std::int32_t>(value.AsInteger()));
      break;
    case ui::TypeTag::String:
      variable = std::make_unique<ScriptVariable>(TempType::String);
      variable->SetString(value.AsString());
      break;
    case ui::TypeTag::Object:
      variable = std::make_unique<ScriptVariable>(TempType::Object);
      variable->SetObject(ScriptObjectOf(library, value.AsObject()));
      break;
    default: CannotPass(type);
  }
  return variable;
}

ui::Value ReadUiTemporary(const ScriptVariable& variable, const ui::TypeRef& type, const ClassLibrary& library,
                          const ui::ClassRegistry& registry) {
  switch (type.Tag) {
    case ui::TypeTag::Boolean: return variable.GetByte() != 0;
    case ui::TypeTag::Char: return static_cast<char>(variable.GetByte());
    // Going through the unsigned type undoes the wrap made by UiTemporary: a stored -1 comes back
    // as 4294967295. Widening it directly would keep the -1.
    case ui::TypeTag::Cardinal: return static_cast<std::int64_t>(static_cast<std::uint32_t>(variable.GetInteger()));
    case ui::TypeTag::Integer:
    case ui::TypeTag::Enum: return static_cast<std::int64_t>(variable.GetInteger());
    case ui::TypeTag::String: return variable.GetString();
    // A handler may have put another object into a var parameter; UiObjectOf raises if its class
    // is not in the registry.
    case ui::TypeTag::Object: return UiObjectOf(library, registry, variable.GetObject());
    default: CannotPass(type);
  }
}

}  // namespace pascal
