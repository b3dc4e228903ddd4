// The splitting follows Wine's CommandLineToArgvW, which reproduces the
// Windows one including its treatment of runs of quotation marks.
#include "win/prefix/CommandLineArguments.h"

namespace win::prefix {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> CommandLineToArgv(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  const std::size_t end = commandLine.size();

  // The program name: no escapes at all.
  std::string program;
  if (at < end && commandLine[at] == '"') {
    std::size_t close = commandLine.find('"', at + 1);
    if (close == std::string::npos) close = end;
    program = commandLine.substr(at + 1, close - at - 1);
    at = close < end ? close + 1 : end;
  } else {
    while (at < end && !IsBlank(commandLine[at])) program += commandLine[at++];
  }
  arguments.push_back(program);
  while (at < end && IsBlank(commandLine[at])) ++at;
  if (at >= end) return arguments;

  std::string argument;
  std::size_t backslashes = 0;
  int quotes = 0;  // odd while inside quotes
  while (at < end) {
    char c = commandLine[at];
    if (IsBlank(c) && quotes % 2 == 0) {
      argument.append(backslashes, '\\');
      arguments.push_back(argument);
      argument.clear();
      backslashes = 0;
      while (at < end && IsBlank(commandLine[at])) ++at;
      if (at >= end) return arguments;
      continue;
    }
    if (c == '\\') {
      ++backslashes;
      ++at;
      continue;
    }
    if (c == '"') {
      argument.append(backslashes / 2, '\\');
      if (backslashes % 2 == 0)
        ++quotes;
      else
        argument += '"';
      backslashes = 0;
      ++at;
      // A run of quotation marks: every third one is literal.
      while (at < end && commandLine[at] == '"') {
        if (++quotes == 3) {
          argument += '"';
          quotes = 0;
        }
        ++at;
      }
      if (quotes == 2) quotes = 0;
      continue;
    }
    argument.append(backslashes, '\\');
    backslashes = 0;
    argument += c;
    ++at;
  }
  argument.append(backslashes, '\\');
  arguments.push_back(argument);
  return arguments;
}

}  // namespace win::prefix
