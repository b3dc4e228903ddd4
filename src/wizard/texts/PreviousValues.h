// What the previous installation of the same application chose, read from
// its uninstall key when the wizard is created; every field empty when
// there was none or the package does not reuse it.
#pragma once

#include <string>
#include <vector>

namespace wizard {

struct TPrevInstallValues {
  std::string PrevAppDir;
  std::string PrevGroup;
  std::string PrevSetupType;
  std::string PrevUserName;
  std::string PrevUserOrg;
  std::vector<std::string> PrevSelectedComponents;
  std::vector<std::string> PrevDeselectedComponents;
  std::vector<std::string> PrevSelectedTasks;
  std::vector<std::string> PrevDeselectedTasks;
};

}  // namespace wizard
