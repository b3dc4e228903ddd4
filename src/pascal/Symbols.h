// Names the compiler knows: constants, types, variables, procedures and the
// engine's intrinsics, in nested scopes (system, host, script globals,
// procedure). Look-up is by upper-case name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "pascal/Ast.h"

namespace pascal {

// Names the compiler handles itself, because their parameters or results
// depend on the arguments (Length of a string or an array, Inc of any
// ordinal...).
enum class Intrinsic : std::uint8_t {
  Length, SetLength, Copy, Pos, Delete, Insert, IntToStr, StrToInt, StrToIntDef, IntToHex, UpperCase, LowerCase,
  AnsiUpperCase, AnsiLowerCase, Chr, Ord, Succ, Pred, Inc, Dec, Odd, Abs, High, Low, StringOfChar, Format,
  FloatToStr, StrToFloat, Round, Trunc, Assigned, RaiseException, GetExceptionMessage, SetArrayLength,
  GetArrayLength, Exit, Break, Continue, Include, Exclude,
};

enum class SymKind : std::uint8_t { Const, Type, Var, Proc, Intrinsic };

struct Symbol {
  SymKind Kind = SymKind::Const;
  std::string Name;
  const PType* Type = nullptr;  // Const: its type; Type: the type
  ConstValue Const;
  VarDecl* Var = nullptr;
  ProcDecl* Proc = nullptr;
  Intrinsic Which = Intrinsic::Length;
};

class Scope {
 public:
  explicit Scope(const Scope* parent) : parent_(parent) {}
  const Symbol* Find(const std::string& upper) const {
    for (const Scope* s = this; s; s = s->parent_) {
      auto it = s->names_.find(upper);
      if (it != s->names_.end()) return &it->second;
    }
    return nullptr;
  }
  const Symbol* FindHere(const std::string& upper) const {
    auto it = names_.find(upper);
    return it == names_.end() ? nullptr : &it->second;
  }
  Symbol& Add(const std::string& upper, Symbol symbol) { return names_[upper] = std::move(symbol); }

 private:
  const Scope* parent_;
  std::unordered_map<std::string, Symbol> names_;
};

}  // namespace pascal
