#include "Console.h"

#include <unistd.h>

#include <cctype>
#include <istream>
#include <ostream>

namespace cvprefix {

Answer Console::Ask(const std::string& question) {
  for (;;) {
    Out << question << std::flush;
    std::string line;
    bool answered = static_cast<bool>(std::getline(In, line));
    // A terminal echoes the user's Enter; from a pipe or file the answer
    // must not run into the next line of output.
    if (!InputIsTerminal || !answered) Out << '\n';
    if (!answered) return Answer::None;
    char first = line.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    if (first == 'Y') return Answer::Yes;
    if (first == 'N') return Answer::No;
  }
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace cvprefix
