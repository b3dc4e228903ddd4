// cvpack: builds setup packages from TOML manifests and shows what a package
// holds.
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Usage.h"

namespace {

// Picks the command from the first argument; what is not help or inspect goes to the build with
// the whole list, since a build has no command word. A manifest named "inspect" therefore has to
// be given as "./inspect".
int RunTool(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::cerr << "cvpack: nothing to do. Type \"cvpack --help\" for help.\n";
    return 1;
  }
  const std::string& first = arguments.front();
  if (first == "--help" || first == "-h" || first == "help") {
    if (arguments.size() == 2 && arguments[1] == "inspect")
      std::cout << cvpack::InspectUsage();
    else
      std::cout << cvpack::ToolUsage();
    return 0;
  }
  if (first == "inspect")
    return cvpack::RunInspectCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()), std::cout,
                                     std::cerr);
  return cvpack::RunBuildCommand(arguments, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunTool(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    // Puts out what was already printed before the error line, so the two keep their order on a
    // terminal.
    std::cout.flush();
    std::cerr << "cvpack: " << error.what() << '\n';
    return 1;
  }
}
