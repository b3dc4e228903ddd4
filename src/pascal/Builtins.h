// The engine's own run-time functions (CallBuiltin A): Length, Copy, Pos,
// IntToStr, Format... Defined once with their stack effect, in the letters of
// Opcodes.h, plus 'S' for a reference to a string variable.
#pragma once

#include <cstdint>

namespace pascal {

class Value;
class Vm;

#define CV_BUILTINS(X)                                                  \
  X(LengthStr, "Length", "s>i")                                         \
  X(SetLengthStr, "SetLength", "Si>")                                   \
  X(Copy, "Copy", "sii>s")                                              \
  X(Pos, "Pos", "ss>i")                                                 \
  X(Delete, "Delete", "Sii>")                                           \
  X(Insert, "Insert", "sSi>")                                           \
  X(IntToStr, "IntToStr", "i>s")                                        \
  X(StrToInt, "StrToInt", "s>i")                                        \
  X(StrToIntDef, "StrToIntDef", "si>i")                                 \
  X(IntToHex, "IntToHex", "ii>s")                                       \
  X(UpperCase, "UpperCase", "s>s")                                      \
  X(LowerCase, "LowerCase", "s>s")                                      \
  X(AnsiUpperCase, "AnsiUpperCase", "s>s")                              \
  X(AnsiLowerCase, "AnsiLowerCase", "s>s")                              \
  X(AbsInt, "Abs", "i>i")                                               \
  X(AbsFloat, "Abs", "f>f")                                             \
  X(StringOfChar, "StringOfChar", "ii>s")                               \
  X(Format, "Format", "sa>s")                                           \
  X(FloatToStr, "FloatToStr", "f>s")                                    \
  X(StrToFloat, "StrToFloat", "s>f")                                    \
  X(Round, "Round", "f>i")                                              \
  X(Trunc, "Trunc", "f>i")                                              \
  X(GetExceptionMessage, "GetExceptionMessage", ">s")

enum class Builtin : std::uint8_t {
#define CV_BUILTIN_ENUM(name, pascalName, effect) name,
  CV_BUILTINS(CV_BUILTIN_ENUM)
#undef CV_BUILTIN_ENUM
      Count
};

struct BuiltinInfo {
  const char* Name;
  const char* Effect;
};

const BuiltinInfo& InfoOf(Builtin builtin);

// Runs the built-in over its arguments args[0..n) (in push order), leaving
// its result, if any, in args[0]. Errors raise ScriptRuntimeError.
void RunBuiltin(Vm& vm, Builtin builtin, Value* args);

}  // namespace pascal
