// cvscript: runs, compiles and lists scripts of the setup's Pascal dialect.
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Usage.h"

namespace {

// The first argument picks the command, which gets the others without its own name and checks them
// itself. Help is recognised only in first place: "run --help" takes "--help" as the script's file
// name.
int RunTool(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::cerr << "cvscript: nothing to do. Type \"cvscript --help\" for help.\n";
    return cvscript::ExitUsage;
  }
  const std::string& command = arguments.front();
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << cvscript::ToolUsage();
    return cvscript::ExitSuccess;
  }
  if (command == "run") return cvscript::RunRunCommand(rest, std::cout, std::cerr);
  if (command == "compile") return cvscript::RunCompileCommand(rest, std::cout, std::cerr);
  if (command == "dis") return cvscript::RunDisCommand(rest, std::cout, std::cerr);
  std::cerr << "cvscript: unknown command " << command << ". Type \"cvscript --help\" for help.\n";
  return cvscript::ExitUsage;
}

}  // namespace

// Exceptions from the commands, such as a file that can't be read, end here as one line and exit
// code 1. Output already written is flushed first so that it precedes the message.
int main(int argc, char** argv) {
  try {
    return RunTool(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "cvscript: " << error.what() << '\n';
    return cvscript::ExitFailure;
  }
}
