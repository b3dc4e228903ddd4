// The Ready page's summary of the choices made.
#pragma once

#include <string>
#include <vector>

namespace wizard {

// What the summary reports, taken from the pages' controls.
struct TReadyMemoInput {
  std::string UserName;
  std::string UserOrg;
  std::string Dir;
  std::string TypeDescription;           // the selected setup type's expanded description
  std::vector<std::string> Components;  // selected, descriptions, indented by level
  std::string Group;
  bool NoIcons = false;
  std::vector<std::string> Tasks;  // selected, descriptions without "&", indented by level
};

// The memo's text: empty when the package wants no summary; the script's
// UpdateReadyMemo when it has one; else the non-empty sections (user info,
// directory, type, components, group, tasks) with an empty line between.
std::string BuildReadyMemoText(const TReadyMemoInput& input);

}  // namespace wizard
