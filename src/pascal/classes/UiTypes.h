// How the framework's reflected types read in Pascal: the type names member
// declarations use and the type declarations those names need.
#pragma once

#include <string>
#include <vector>

#include "ui/Reflection.h"

namespace pascal {

// The Pascal name of a reflected type: "Integer", "TColor", "TAlign",
// "TButton", "TNotifyEvent", and for a set the name UiSetTypeName gives.
std::string UiPascalTypeName(const ui::TypeRef& type);

// The name under which a set over an enumeration is declared: "TBorderIcon"
// gives "TBorderIcons".
std::string UiSetTypeName(const std::string& elementName);

// "(Sender: TObject; var Key: Char)", empty for no parameters.
std::string UiParameterList(const std::vector<ui::ParamInfo>& params);

// "constructor Create(AOwner: TComponent);", "property Caption: String;",
// "property Checked[Index: Integer]: Boolean;", "function Add(const S: String): Integer;"
std::string UiPropertyDeclaration(const ui::PropertyInfo& property);
std::string UiMethodDeclaration(const ui::MethodInfo& method);
std::string UiEventDeclaration(const ui::EventInfo& event);

// The Pascal type declarations (without "type") that a type needs, each a
// name and its text ("TAlign", "TAlign = (alNone, alTop);"); nothing for the
// language's own types and for classes, which the library declares itself.
// Raises ui::EReflectionError when the type names an enumeration the
// registry does not have or has a tag the engine cannot pass.
struct UiTypeDeclaration {
  std::string Name;
  std::string Text;
};
std::vector<UiTypeDeclaration> UiTypeDeclarations(const ui::TypeRef& type, const ui::ClassRegistry& registry);
// The procedure type of an event: "TNotifyEvent = procedure(Sender: TObject);".
UiTypeDeclaration UiEventTypeDeclaration(const ui::EventInfo& event);

}  // namespace pascal
