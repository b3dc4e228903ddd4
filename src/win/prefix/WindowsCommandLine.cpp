#include "win/prefix/WindowsCommandLine.h"

#include <algorithm>

namespace win::prefix {

namespace {

bool HoldsBlank(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

std::string WindowsCommandLine(const std::vector<std::string>& arguments, const CodePage& codePage) {
  std::string commandLine;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string ansi = codePage.Utf8ToAnsi(arguments[i]);
    std::erase(ansi, '"');
    if (i == 0) {
      // The program's name is always quoted: what follows it is only found
      // when its end is.
      commandLine = '"' + ansi + '"';
      continue;
    }
    if (ansi.empty()) continue;
    commandLine += ' ';
    commandLine += HoldsBlank(ansi) ? '"' + ansi + '"' : ansi;
  }
  return commandLine;
}

}  // namespace win::prefix
