// Calls a native function through libffi: how a script's external
// declarations ('Name@lib.dll stdcall') reach the resolved function pointer.
//
// The script's values cross as 32-bit or 64-bit integers, pointers, Booleans
// (one byte, as the script's Boolean is) and strings, passed as a pointer to
// their NUL-terminated bytes. An argument passed by reference gives the callee
// the address of the value instead; for a string that is its own buffer, which
// the callee may fill like a C character buffer (a script sets the length
// first), and the string is cut at the first NUL afterwards.
//
// NOTE: stdcall and cdecl only differ on 32-bit x86. On x86-64 Linux (and any
// other 64-bit target) both are the platform's one C calling convention, so
// both are called the same way; the convention is kept so that declarations
// say what they say.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pascal {

enum class CallingConvention { Stdcall, Cdecl };

// The kind of a value is the alternative it holds; std::monostate is "none",
// used for the result of a procedure.
using FfiValue = std::variant<std::monostate, std::int32_t, std::int64_t, void*, bool, std::string>;

enum class FfiType { None, Int32, Int64, Pointer, Boolean, String };

struct FfiArgument {
  FfiValue Value;
  bool ByReference = false;  // the callee gets the value's address and may change the value
};

// Raised when a call cannot be made at all (no function, an argument without a
// value); what the called function does is beyond our reach.
class EFfiCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Calls function with the arguments in order and returns its result converted
// to resultType (a String result copies the returned NUL-terminated bytes, a
// null pointer giving the empty string). Arguments passed by reference hold
// what the callee left in them when the call returns.
FfiValue CallNative(void* function, CallingConvention convention, std::vector<FfiArgument>& arguments,
                    FfiType resultType);

}  // namespace pascal
