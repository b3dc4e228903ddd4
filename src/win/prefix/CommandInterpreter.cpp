#include "win/prefix/CommandInterpreter.h"

#include <algorithm>

namespace win::prefix {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// cmd.exe keeps the quotes when there are exactly two, with blanks and none
// of its special characters between them, around the name of a file;
// otherwise a leading quote goes, and with it the last quote of the line.
std::string ApplyQuoteRules(const std::string& text, const std::function<bool(const std::string&)>& isFile) {
  if (std::count(text.begin(), text.end(), '"') == 2) {
    std::size_t open = text.find('"');
    std::size_t close = text.find('"', open + 1);
    std::string quoted = text.substr(open + 1, close - open - 1);
    bool hasBlank = std::any_of(quoted.begin(), quoted.end(), IsBlank);
    bool hasSpecial = quoted.find_first_of("&<>()@^|") != std::string::npos;
    if (hasBlank && !hasSpecial && isFile(quoted)) return text;
  }
  if (text.empty() || text[0] != '"') return text;
  std::size_t last = text.rfind('"');
  if (last == 0) return text.substr(1);
  return text.substr(1, last - 1) + text.substr(last + 1);
}

}  // namespace

std::optional<InterpreterCommand> FindInterpreterCommand(const std::string& commandLine,
                                                         const std::function<bool(const std::string&)>& isFile) {
  // Past the program name, by the rule of the program name: quoted without
  // escapes, or up to the first blank.
  std::size_t at = 0;
  if (at < commandLine.size() && commandLine[at] == '"') {
    std::size_t close = commandLine.find('"', 1);
    at = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
  }
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  if (at + 2 > commandLine.size() || commandLine[at] != '/') return std::nullopt;
  char letter = commandLine[at + 1];
  if (letter != 'c' && letter != 'C' && letter != 'k' && letter != 'K') return std::nullopt;
  if (at + 2 < commandLine.size() && !IsBlank(commandLine[at + 2])) return std::nullopt;
  InterpreterCommand command;
  command.Switch = commandLine.substr(at, 2);
  at += 2;
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  command.Command = ApplyQuoteRules(commandLine.substr(at), isFile);
  return command;
}

}  // namespace win::prefix
