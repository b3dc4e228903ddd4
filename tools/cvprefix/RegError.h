// A reg operation that cannot go on: the text is what the user sees after
// "reg: ", in the words of Wine's reg where it has them.
#pragma once

#include <stdexcept>

namespace cvprefix {

class ERegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command line the operation does not accept; the user is sent to the help
// of that operation.
class ERegSyntaxError : public ERegError {
 public:
  ERegSyntaxError() : ERegError("Invalid syntax.") {}
};

}  // namespace cvprefix
