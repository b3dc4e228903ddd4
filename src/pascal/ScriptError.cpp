// The engine's texts of its error codes.
#include "pascal/ScriptError.h"

namespace pascal {

// Turns an error code into its fixed English text through a switch with one return per code. A
// ScriptRuntimeError built from a code alone takes its message from here, so a new code needs its
// text here before it is thrown that way. The switch has no default label, so a compiler can warn
// about an enumerator without a case.
std::string ErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::NoError: return "No error";
    case ErrorCode::CannotImport: return "Cannot import";
    case ErrorCode::InvalidType: return "Invalid type";
    case ErrorCode::InternalError: return "Internal error";
    case ErrorCode::InvalidHeader: return "Invalid header";
    case ErrorCode::InvalidOpcode: return "Invalid opcode";
    case ErrorCode::InvalidOperand: return "Invalid opcode parameter";
    case ErrorCode::NoMainProc: return "No main procedure";
    case ErrorCode::GlobalOutOfRange: return "Global variable out of range";
    case ErrorCode::ProcOutOfRange: return "Procedure out of range";
    case ErrorCode::OutOfRange: return "Out of range";
    case ErrorCode::StackOverflow: return "Stack overflow";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::UnexpectedEof: return "Unexpected end of file";
    case ErrorCode::VersionError: return "Version error";
    case ErrorCode::DivideByZero: return "Division by zero";
    case ErrorCode::MathError: return "Math error";
    case ErrorCode::CouldNotCallProc: return "Could not call proc";
    case ErrorCode::RecordOutOfRange: return "Out of record fields range";
    case ErrorCode::OutOfMemory: return "Out of memory";
    case ErrorCode::Exception: return "Exception";
    case ErrorCode::NilObject: return "Nil object";
    case ErrorCode::ConvertError: return "Conversion error";
    case ErrorCode::NotAvailable: return "Not available";
    case ErrorCode::CustomError: return "Custom error";
  }
  // Reached by a number cast to ErrorCode that matches no enumerator: 99 gives "Unknown error 99".
  // The cast is needed because an enum class does not convert to int by itself.
  return "Unknown error " + std::to_string(static_cast<int>(code));
}

}  // namespace pascal
