// Type names and declarations of reflected members.
#include "pascal/classes/UiTypes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pascal {

namespace {

// Names the language knows; anything else of a plain tag is an alias.
bool IsLanguageType(std::string_view name) {
  // A name missing here is declared as an alias of its tag's base type: without Longint, an
  // Integer tag of that name would yield "Longint = Integer;".
  static constexpr std::array<std::string_view, 12> names = {"Boolean",  "Integer",  "Longint", "Cardinal",
                                                             "LongWord", "Byte",     "Word",    "ShortInt",
                                                             "SmallInt", "Int64",    "Char",    "String"};
  return std::any_of(names.begin(), names.end(), [&](std::string_view known) {
    // The length is compared first because this std::equal trusts name to be as long as known.
    // Setting bit 0x20 folds letter case, so "INTEGER" matches; the digits of Int64 already have
    // that bit and stay as they are.
    return known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
             return (a | 0x20) == (b | 0x20);
           });
  });
}

std::string BaseName(ui::TypeTag tag) {
  switch (tag) {
    case ui::TypeTag::Boolean: return "Boolean";
    case ui::TypeTag::Integer: return "Integer";
    case ui::TypeTag::Cardinal: return "Cardinal";
    case ui::TypeTag::Char: return "Char";
    case ui::TypeTag::String: return "String";
    default: return "";
  }
}

// The values are written in registry order, and Pascal numbers them from 0 in that order: in
// "TAlign = (alNone, alTop);" alTop is 1. Enumeration values cross to the framework as plain
// integers, so reordering them changes what a script's constant means there.
UiTypeDeclaration EnumDeclaration(const std::string& name, const ui::ClassRegistry& registry) {
  const ui::EnumInfo* info = registry.FindEnum(name);
  if (!info) throw ui::EReflectionError("the enumeration " + name + " is not registered");
  std::string text = name + " = (";
  for (std::size_t i = 0; i < info->Values.size(); ++i) text += (i ? ", " : "") + info->Values[i];
  return {name, text + ");"};
}

}  // namespace

std::string UiSetTypeName(const std::string& elementName) { return elementName + "s"; }

std::string UiPascalTypeName(const ui::TypeRef& type) {
  switch (type.Tag) {
    // For a set, Name holds the element enumeration, so the set's own name is derived from it,
    // just as UiTypeDeclarations derives it.
    case ui::TypeTag::Set: return UiSetTypeName(type.Name);
    case ui::TypeTag::Rect: return "TRect";
    case ui::TypeTag::Enum:
    case ui::TypeTag::Object:
    case ui::TypeTag::Event: return type.Name;
    // A named plain tag keeps its alias: Integer with the name TColor reads "TColor", without a
    // name "Integer".
    default: return type.Name.empty() ? BaseName(type.Tag) : type.Name;
  }
}

std::string UiParameterList(const std::vector<ui::ParamInfo>& params) {
  if (params.empty()) return "";
  std::string text = "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) text += "; ";
    if (params[i].IsVar) text += "var ";
    // A parameter without a name is numbered by its position from 1, so an unnamed second one
    // becomes Param2.
    text += params[i].Name.empty() ? "Param" + std::to_string(i + 1) : params[i].Name;
    text += ": " + UiPascalTypeName(params[i].Type);
  }
  return text + ")";
}

std::string UiPropertyDeclaration(const ui::PropertyInfo& property) {
  std::string text = "property " + property.Name;
  if (property.IsIndexed()) text += "[Index: " + UiPascalTypeName(property.IndexType) + "]";
  return text + ": " + UiPascalTypeName(property.Type) + ";";
}

std::string UiMethodDeclaration(const ui::MethodInfo& method) {
  bool isFunction = method.Result.Tag != ui::TypeTag::Void;
  std::string text = (isFunction ? "function " : "procedure ") + method.Name + UiParameterList(method.Params);
  if (isFunction) text += ": " + UiPascalTypeName(method.Result);
  return text + ";";
}

std::string UiEventDeclaration(const ui::EventInfo& event) {
  return "property " + event.Name + ": " + event.Type.Name + ";";
}

std::vector<UiTypeDeclaration> UiTypeDeclarations(const ui::TypeRef& type, const ui::ClassRegistry& registry) {
  switch (type.Tag) {
    case ui::TypeTag::Void:
    case ui::TypeTag::Object: return {};
    case ui::TypeTag::Enum: return {EnumDeclaration(type.Name, registry)};
    case ui::TypeTag::Set:
      // The enumeration comes first because the text of the set refers to it.
      return {EnumDeclaration(type.Name, registry),
              {UiSetTypeName(type.Name), UiSetTypeName(type.Name) + " = set of " + type.Name + ";"}};
    // ReadUiValue and WriteUiValue address Left, Top, Right and Bottom as fields 0 to 3, so this
    // order must stay in step with them.
    case ui::TypeTag::Rect: return {{"TRect", "TRect = record Left, Top, Right, Bottom: Integer; end;"}};
    case ui::TypeTag::Event: throw ui::EReflectionError("an event cannot be passed as a value");
    default:
      if (type.Name.empty() || IsLanguageType(type.Name)) return {};
      return {{type.Name, type.Name + " = " + BaseName(type.Tag) + ";"}};
  }
}

// The text is built from the parameters alone; an event type has no result.
UiTypeDeclaration UiEventTypeDeclaration(const ui::EventInfo& event) {
  return {event.Type.Name, event.Type.Name + " = procedure" + UiParameterList(event.Params) + ";"};
}

}  // namespace pascal
