// The compiler's view of Pascal types: what a declaration means, which
// values fit where, and how a type is stored (Module.h's TypeRecord).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/Module.h"

namespace pascal {

struct PType;
struct ClassDecl;

enum class PKind : std::uint8_t {
  Void,
  Ordinal,      // integers, Boolean, Char, enumerations and their subranges
  Float,
  String,
  Set,
  Record,
  StaticArray,
  DynArray,
  Class,
  ProcType,     // procedure/function types (events)
  Nil,          // the type of nil
  ConstArray,   // an `array of const` literal
  CharLiteral,  // a one-character string literal: a Char or a String
};

enum class ParamMode : std::uint8_t { Value, Const, Var, Out };

struct ParamDecl {
  std::string Name;
  const PType* Type = nullptr;
  ParamMode Mode = ParamMode::Value;
  bool ByRef() const { return Mode == ParamMode::Var || Mode == ParamMode::Out; }
};

struct ProcSig {
  std::vector<ParamDecl> Params;
  const PType* Result = nullptr;  // null for a procedure
};

struct FieldDecl {
  std::string Name;
  std::string Upper;
  const PType* Type = nullptr;
};

struct PType {
  PKind Kind = PKind::Void;
  std::string Name;
  OrdinalKind Ordinal = OrdinalKind::S32;
  std::int64_t Low = 0;   // Ordinal: range
  std::int64_t High = 0;
  const PType* Base = nullptr;     // Ordinal enumerations and their subranges: the enumeration
  std::vector<std::string> EnumNames;  // an enumeration's names, by ordinal
  const PType* Element = nullptr;  // Set, StaticArray, DynArray
  const PType* Index = nullptr;    // StaticArray: the index type (Low..High)
  std::vector<FieldDecl> Fields;   // Record
  ClassDecl* Class = nullptr;      // Class
  ProcSig Sig;                     // ProcType
};

enum class MemberKind : std::uint8_t { Constructor, Method, Property };

struct MemberDecl {
  MemberKind Kind = MemberKind::Method;
  std::string Name;
  std::string Upper;
  ProcSig Sig;                 // methods, constructors; properties: index parameters and Result = property type
  bool CanRead = false;
  bool CanWrite = false;
  bool IsDefault = false;      // the default indexed property
  mutable std::int32_t ReadImport = -1;
  mutable std::int32_t WriteImport = -1;
};

struct ClassDecl {
  std::string Name;
  std::string Upper;
  ClassDecl* Parent = nullptr;
  bool Defined = false;  // false while only forward-declared
  std::vector<std::unique_ptr<MemberDecl>> Members;
  std::unordered_map<std::string, MemberDecl*> ByName;
  const PType* Type = nullptr;
  mutable std::int32_t Import = -1;

  const MemberDecl* Find(const std::string& upper) const;
  const MemberDecl* DefaultProperty() const;
  bool InheritsFrom(const ClassDecl* other) const;
};

bool IsOrdinal(const PType* t);
bool IsInteger(const PType* t);   // an integer type (not Boolean, Char, enumeration)
bool IsBoolean(const PType* t);
bool IsChar(const PType* t);      // Char or a one-character literal
bool IsStringLike(const PType* t);  // String, Char, one-character literal
// Ordinals whose values mix: all integers; Char; Boolean; one enumeration
// and its subranges.
bool SameFamily(const PType* a, const PType* b);
// Same type for var parameters and structural equality of arrays.
bool SameType(const PType* a, const PType* b);
bool SameSignature(const ProcSig& a, const ProcSig& b);
std::string TypeName(const PType* t);

}  // namespace pascal
