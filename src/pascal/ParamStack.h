// What a native function sees of a call: its arguments, its result and its
// var arguments, by position, through checked accessors.
//
// Position rule (the same list RunProc takes): parameters last-first, then
// the result. For `function F(A, B: Integer; var C: String): Boolean`,
// Count() is 4; position 0 is C, 1 is B, 2 is A, and 3 (Count()-1) is the
// result. For a procedure, Count() is the number of parameters and position
// Count()-1 is the first parameter. ParamPosition(i) gives the position of
// the i-th declared parameter (0-based), ResultPosition() that of the result.
//
// An accessor used on a value of another kind raises ScriptRuntimeError
// (TypeMismatch); a position out of range raises OutOfRange. Writing a
// by-value parameter changes only the callee's copy; writing a var
// parameter or the result changes the caller's variable. Integers written
// to a narrower declared type are truncated as Pascal stores them.
#pragma once

#include <cstdint>
#include <string>

#include "pascal/ClassTypes.h"
#include "pascal/Value.h"

namespace pascal {

struct Module;
struct Signature;
class Value;

class ParamStack {
 public:
  // items: the arguments in declaration order, then the result when the
  // signature has one.
  ParamStack(const Module& module, const Signature& signature, const std::string& name, Value* items);

  // The registered (upper-case) name of the function being called.
  const std::string& FunctionName() const { return name_; }
  int Count() const { return count_; }
  bool HasResult() const;
  int ResultPosition() const;
  int ParamPosition(int index) const;
  bool IsVarParam(int position) const;

  std::int64_t GetInt(int position) const;  // any ordinal: integers, Boolean, Char, enumerations
  void SetInt(int position, std::int64_t value);
  bool GetBool(int position) const;
  void SetBool(int position, bool value);
  char GetChar(int position) const;
  void SetChar(int position, char value);
  double GetFloat(int position) const;
  void SetFloat(int position, double value);
  std::string GetString(int position) const;
  void SetString(int position, std::string value);
  SetBits GetSet(int position) const;
  void SetSet(int position, const SetBits& value);
  ScriptObject GetObject(int position) const;
  void SetObject(int position, ScriptObject value);
  ScriptMethod GetMethod(int position) const;
  void SetMethod(int position, ScriptMethod value);

  // Dynamic arrays (TArrayOfString, TArrayOfChar, ...).
  int GetArrayLength(int position) const;
  void SetArrayLength(int position, int length);
  std::string GetArrayString(int position, int index) const;
  void SetArrayString(int position, int index, std::string value);
  std::int64_t GetArrayInt(int position, int index) const;
  void SetArrayInt(int position, int index, std::int64_t value);

  // Records (TRect, ...): ordinal fields by field number.
  std::int64_t GetFieldInt(int position, int field) const;
  void SetFieldInt(int position, int field, std::int64_t value);

 private:
  Value& At(int position) const;
  std::uint32_t TypeAt(int position) const;
  Value& Item(int position, int index, bool forArray) const;

  const Module& module_;
  const Signature& signature_;
  const std::string& name_;
  Value* items_;
  int count_;
};

}  // namespace pascal
