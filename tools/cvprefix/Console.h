// The tool's standard streams, and the yes/no questions of reg asked on them.
#pragma once

#include <iosfwd>
#include <string>

namespace cvprefix {

enum class Answer { Yes, No, None };

class Console {
 public:
  Console(std::istream& in, std::ostream& out, std::ostream& err, bool inputIsTerminal)
      : In(in), Out(out), Err(err), InputIsTerminal(inputIsTerminal) {}

  // Prints the question and reads lines until one starts with y or n (any
  // case), as Wine's reg does. Input that ends first (a closed or empty
  // standard input) gives None: nobody agreed, so nothing may be changed.
  Answer Ask(const std::string& question);

  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;

 private:
  bool InputIsTerminal;
};

bool StandardInputIsTerminal();

}  // namespace cvprefix
