// The typed syntax tree the parser builds and the code generator walks.
// Names are resolved and types checked while parsing (Pascal declares before
// use), so every expression node already has its type; implicit conversions
// are nodes of their own and constants are folded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/Builtins.h"
#include "pascal/PascalTypes.h"

namespace pascal {

struct ProcDecl;
struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

struct SourceLoc {
  int Line = 0;
  int Column = 0;
};

struct ConstValue {
  enum class Kind : std::uint8_t { None, Int, Float, String, Set, Nil } Type = Kind::None;
  std::int64_t Int = 0;
  double Float = 0;
  std::string Text;
  SetBits Bits{};
  bool BitPattern = false;  // a hexadecimal literal: $FFFFFFFF fits an Integer as -1
};

enum class VarStorage : std::uint8_t { Global, Local };

// A variable: a global, a parameter, a local (also Result and the hidden
// variables of `with` and `for`).
struct VarDecl {
  std::string Name;
  const PType* Type = nullptr;
  VarStorage Storage = VarStorage::Local;
  std::int32_t Index = 0;  // global number or slot
  bool ByRef = false;      // var/out parameter (or a `with` reference)
  bool ReadOnly = false;   // const parameter
};

enum class ProcKind : std::uint8_t { Script, Native, Dll };

struct ProcDecl {
  std::string Name;
  std::string Upper;
  ProcSig Sig;
  ProcKind Kind = ProcKind::Script;
  bool Defined = false;   // has a body (or is external/native)
  SourceLoc Loc;
  std::int32_t Index = -1;  // procedure number, or import number
  std::string Declaration;  // natives: the host's text; DLLs: the import text
};

enum class ExprKind : std::uint8_t {
  Const,
  Var,
  Field,          // Left.record field FieldIndex
  Index,          // Left[Right]: static or dynamic array
  StrIndex,       // Left[Right]: a character of a string
  Unary,          // Op on Left
  Binary,         // Left Op Right
  Convert,        // Conv on Left
  Call,           // Proc(Args)
  BuiltinCall,    // Builtin(Args)
  MethodCall,     // Left.Member(Args)
  PropGet,        // Left.Member[Args]
  New,            // Class.Member(Args)
  IndirectCall,   // Left(Args), Left of a procedural type
  SetCons,        // [Args]; Range nodes for a..b
  Range,          // Left..Right inside a set constructor
  Is,             // Left is Class
  As,             // Left as Class
  ProcRef,        // @Proc
  ConstArray,     // [Args] as an array of const
  ArrayLength,    // Length(Left) of a dynamic array
  GetExceptionMessage,
};

enum class OpKind : std::uint8_t {
  Add, Sub, Mul, FloatDiv, IntDiv, Mod, And, Or, Xor, Shl, Shr,
  Eq, Ne, Lt, Le, Gt, Ge, In,
  Neg, Not,
};

enum class ConvKind : std::uint8_t { IntToFloat, CharToString, Wrap, ObjectUp };

struct Expr {
  ExprKind Kind = ExprKind::Const;
  const PType* Type = nullptr;
  SourceLoc Loc;
  ConstValue Const;          // Const
  VarDecl* Var = nullptr;    // Var
  ExprPtr Left, Right;
  std::int32_t FieldIndex = 0;
  OpKind Op = OpKind::Add;
  ConvKind Conv = ConvKind::Wrap;
  std::vector<ExprPtr> Args;
  ProcDecl* Proc = nullptr;
  const MemberDecl* Member = nullptr;
  const ClassDecl* Class = nullptr;
  Builtin BuiltinId = Builtin::Count;
  std::vector<std::int32_t> ConstKinds;  // ConstArray: the kind of each item (ConstArrayAdd A)
  int Depth = 1;  // of the tree below, kept bounded

  bool IsConst() const { return Kind == ExprKind::Const; }
};

enum class StmtKind : std::uint8_t {
  Empty,
  Compound,
  Assign,      // Target := Value
  Call,        // Value (a call)
  If,          // Cond Body[0] [Else]
  While,
  Repeat,      // Body until Cond
  For,         // ForVar := Value to/downto Limit do Body[0]
  Case,
  TryExcept,   // Body except Handler
  TryFinally,  // Body finally Handler
  Raise,       // Value (message) or re-raise when null; ErrorCode when set
  Exit,        // with Value for Exit(value)
  Break,
  Continue,
  With,        // WithVars := WithInits; Body[0]
  Inc,         // Target := Target +/- Value (Inc, Dec)
  SetLength,   // Target (a variable) to Value
};

struct CaseArm {
  std::vector<std::pair<ExprPtr, ExprPtr>> Labels;  // single labels have a null second
  StmtPtr Body;
};

struct Stmt {
  StmtKind Kind = StmtKind::Empty;
  SourceLoc Loc;
  ExprPtr Target;
  ExprPtr Value;
  ExprPtr Cond;
  ExprPtr Limit;
  ExprPtr Code;  // Raise with an error code
  VarDecl* ForVar = nullptr;
  VarDecl* LimitVar = nullptr;  // the hidden limit of a for loop
  bool Down = false;
  std::vector<StmtPtr> Body;
  std::vector<StmtPtr> Else;
  std::vector<StmtPtr> Handler;
  std::vector<CaseArm> Arms;
  std::vector<VarDecl*> WithVars;
  std::vector<ExprPtr> WithInits;
  ExprPtr AssignTo;  // Exit(value): the Result variable
};

}  // namespace pascal
