/*
 * Runs one registry operation from its command line and turns its errors into a message and exit
 * code 1. Help requests and unknown operation names are dealt with first, before a session is
 * made. The remaining arguments are then parsed and handed to the operation together with the
 * session. Exceptions other than the two registry error types pass through to the caller.
 */
#include "RegCommand.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "RegError.h"
#include "RegOperations.h"
#include "Usage.h"

namespace cvprefix {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string HelpHint(const std::string& operation) {
  return "Type \"cvprefix reg" + (operation.empty() ? "" : " " + operation) + " --help\" for help.";
}

int Fail(Console& console, const std::string& message) {
  console.Err << "reg: " << message << '\n';
  return 1;
}

int RunOperation(const std::string& operation, const std::vector<std::string>& arguments, Console& console) {
  RegSession session(console);
  if (operation == "query") return RunRegQuery(ParseRegQueryArguments(arguments), session);
  if (operation == "add") return RunRegAdd(ParseRegAddArguments(arguments), session);
  // Everything that is not query or add ends here, so the caller has to refuse unknown names
  // first.
  return RunRegDelete(ParseRegDeleteArguments(arguments), session);
}

}  // namespace

int RunRegCommand(const std::vector<std::string>& arguments, Console& console) {
  if (arguments.empty()) return Fail(console, "Invalid syntax. " + HelpHint(""));
  if (IsHelpOption(arguments.front())) {
    console.Out << RegUsage();
    return 0;
  }
  std::string operation = Lower(arguments.front());
  // The comparison uses the lower-cased name, but the message shows the user's own spelling.
  if (operation != "query" && operation != "add" && operation != "delete")
    return Fail(console, "Invalid option [" + arguments.front() + "]. " + HelpHint(""));

  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (!rest.empty() && IsHelpOption(rest.front())) {
    // Help has to stand alone: "reg query /? x" is a syntax error.
    if (rest.size() > 1) return Fail(console, "Invalid syntax. " + HelpHint(operation));
    console.Out << RegOperationUsage(operation);
    return 0;
  }
  try {
    return RunOperation(operation, rest, console);
  } catch (const ERegSyntaxError& error) {
    return Fail(console, std::string(error.what()) + " " + HelpHint(operation));
  } catch (const ERegError& error) {
    return Fail(console, error.what());
  }
}

}  // namespace cvprefix
