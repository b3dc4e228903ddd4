// cvprefix: creates, restarts and inspects Wine-compatible prefixes (init, reboot, reg).
#include <iostream>
#include <string>
#include <vector>

#include "Console.h"
#include "InitCommand.h"
#include "RebootCommand.h"
#include "RegCommand.h"
#include "Usage.h"

namespace {

// Picks the command by the first argument and hands it the rest; what the command returns becomes
// the exit code. Names are compared exactly, so "Init" is an unknown command.
int RunTool(const std::vector<std::string>& arguments, cvprefix::Console& console) {
  const std::string hint = "Type \"cvprefix --help\" for help.";
  if (arguments.empty()) {
    console.Err << "cvprefix: no command given. " << hint << '\n';
    return 1;
  }
  const std::string& command = arguments.front();
  // There is at least one argument here, so begin() + 1 is valid; for a command alone, rest is
  // empty.
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") {
    if (rest.empty())
      console.Out << cvprefix::ToolUsage();
    else if (rest.size() == 1 && rest[0] == "init")
      console.Out << cvprefix::InitUsage();
    else if (rest.size() == 1 && rest[0] == "reboot")
      console.Out << cvprefix::RebootUsage();
    else if (rest.size() == 1 && rest[0] == "reg")
      console.Out << cvprefix::RegUsage();
    else {
      // rest[0] exists, because the case of an empty rest was taken first.
      console.Err << "cvprefix: no help on '" << rest[0] << "'. " << hint << '\n';
      return 1;
    }
    return 0;
  }
  if (command == "init") return cvprefix::RunInitCommand(rest, console);
  if (command == "reboot") return cvprefix::RunRebootCommand(rest, console);
  if (command == "reg") return cvprefix::RunRegCommand(rest, console);
  console.Err << "cvprefix: unknown command '" << command << "'. " << hint << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  cvprefix::Console console(std::cin, std::cout, std::cerr, cvprefix::StandardInputIsTerminal());
  try {
    // The program's name in argv[0] is left out: "cvprefix reg query HKLM" gives three arguments.
    return RunTool(std::vector<std::string>(argv + 1, argv + argc), console);
  } catch (const std::exception& error) {
    // Output written so far is pushed out first, so that it comes before the error text when both
    // streams go to the same place.
    std::cout.flush();
    std::cerr << "cvprefix: " << error.what() << '\n';
    return 1;
  }
}
