// The command interpreter (cmd.exe, or COMMAND.COM on the 95 family) run
// through Wine. The interpreter reads the text after /C or /K itself, by
// quote rules of its own, and that text cannot pass through the argument
// vector Wine rebuilds a command line from: quotation marks inside an
// argument come back escaped. So the quote rules are applied here, and the
// command goes to the interpreter in an environment variable that it expands
// when it reads its command line ("cmd.exe /C %CV_INTERPRETER_COMMAND%").
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace win::prefix {

constexpr const char* InterpreterCommandVariable = "CV_INTERPRETER_COMMAND";

struct InterpreterCommand {
  std::string Switch;   // "/C" or "/K" as written
  std::string Command;  // the command, its quotes treated as cmd.exe treats them
};

// The switch and command of a command line whose second argument is /C or
// /K (any case); nothing otherwise. isFile tells whether a name is a file,
// for cmd.exe's rule that keeps the quotes around a lone program name.
std::optional<InterpreterCommand> FindInterpreterCommand(const std::string& commandLine,
                                                         const std::function<bool(const std::string&)>& isFile);

}  // namespace win::prefix
