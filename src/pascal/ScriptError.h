// The engine's error codes, their texts, and the exception the engine uses
// inside itself for a run-time error. Codes are part of the host contract:
// the host shows ErrorText(code) (code 17 is "Could not call proc").
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace pascal {

enum class ErrorCode : int {
  NoError = 0,
  CannotImport = 1,        // an import (native function, class member, DLL function) cannot be resolved
  InvalidType = 2,         // a type record of the compiled code is damaged
  InternalError = 3,
  InvalidHeader = 4,       // not compiled code of this engine
  InvalidOpcode = 5,
  InvalidOperand = 6,      // an operand out of range, a jump into an instruction, a stack that does not match
  NoMainProc = 7,
  GlobalOutOfRange = 8,
  ProcOutOfRange = 9,
  OutOfRange = 10,         // index or length out of range
  StackOverflow = 11,      // call depth or value stack exhausted
  TypeMismatch = 12,
  UnexpectedEof = 13,      // the compiled code ends inside a record
  VersionError = 14,       // compiled by another format version
  DivideByZero = 15,
  MathError = 16,          // invalid floating-point operation, conversion out of range
  CouldNotCallProc = 17,   // a native handler reported failure, or a procedure cannot be called like that
  RecordOutOfRange = 18,
  OutOfMemory = 19,
  Exception = 20,          // a native function raised a C++ exception
  NilObject = 21,          // a member of a nil object was used
  ConvertError = 22,       // a string is no valid number, a Format argument does not fit
  NotAvailable = 23,       // a facility of the engine that this build lacks
  CustomError = 24,        // RaiseException / raise in the script
};

// The engine's text for a code ("Could not call proc" for 17).
std::string ErrorText(ErrorCode code);

// A run-time error inside the engine, on its way to a script handler or to
// the error state. Message is the full text (for CustomError the script's
// own text); Native holds the C++ exception a native function raised.
class ScriptRuntimeError : public std::runtime_error {
 public:
  ScriptRuntimeError(ErrorCode code, const std::string& message, std::exception_ptr native = nullptr)
      : std::runtime_error(message), Code(code), Native(std::move(native)) {}
  explicit ScriptRuntimeError(ErrorCode code) : ScriptRuntimeError(code, ErrorText(code)) {}

  ErrorCode Code;
  std::exception_ptr Native;
};

// The error state after LoadCode or RunProc.
struct ScriptErrorState {
  ErrorCode Code = ErrorCode::NoError;
  std::string Message;          // the engine's text, with its detail ("Cannot import FOO")
  int ProcNo = -1;              // procedure where it occurred; -1 for load errors outside a procedure
  std::uint32_t Position = 0;   // byte offset of the instruction within the procedure's code
  std::exception_ptr NativeException;  // set when a native function raised it
};

}  // namespace pascal
