// The silent abort: an exception that unwinds a run without a message box,
// as when the user cancels and has already confirmed the exit question.
#pragma once

#include <exception>

namespace win {

class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace win
