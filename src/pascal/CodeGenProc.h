// The code generator of one procedure (CodeGen.cpp: statements,
// CodeGenExpressions.cpp: expressions, designators, assignments).
#pragma once

#include "pascal/ByteReader.h"
#include "pascal/Parser.h"

namespace pascal {

class ProcGen {
 public:
  ProcGen(CompileContext& ctx, ProcDecl& decl);

  Procedure& Proc();
  DebugProc& Debug();
  void SetLoc(SourceLoc loc) { loc_ = loc; }
  void Emit(Op op, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0);
  void Statement(Stmt& s);
  void Finish();

 private:
  enum class TryKind { ExceptBody, FinallyBody, Handler };
  struct TryEntry {
    TryKind Kind;
    std::vector<StmtPtr>* Finally;
  };
  struct Loop {
    std::vector<std::size_t> Breaks;
    std::vector<std::size_t> Continues;
    std::size_t TryDepth;
  };

  std::size_t Here() const { return code_.Size(); }
  void Mark();
  // Emits a jump instruction with a placeholder target; returns where to patch it.
  std::size_t EmitJump(Op op, std::int32_t a = 0, std::int32_t b = 0);
  void Patch(std::size_t at, std::size_t target);
  void JumpTo(Op op, std::size_t target);
  std::int32_t ClassOf(const PType* t);

  void CloseLoop(std::size_t breakTarget, std::size_t continueTarget);
  void Unwind(std::size_t depth);
  void For(Stmt& s);
  void Case(Stmt& s);
  void Increment(Stmt& s);

  void Value(const Expr& e);
  void Address(const Expr& e);
  // Emits the condition and a jump taken when it is false; returns where to patch it.
  std::size_t JumpUnless(const Expr& cond);
  void Assign(const Expr& target, const Expr& value);
  bool TryAppend(const Expr& target, const Expr& value);
  void Load(const VarDecl& v);
  void Store(const VarDecl& v);
  void Args(const ProcSig& sig, const std::vector<ExprPtr>& args);
  void Const(const Expr& e);
  void Binary(const Expr& e);
  std::int32_t KindOf(const PType* t) const;

  CompileContext& ctx_;
  ModuleBuilder& mb_;
  std::uint32_t procNo_;
  ByteWriter code_;
  SourceLoc loc_;
  bool statement_ = false;
  std::vector<Loop> loops_;
  std::vector<TryEntry> tries_;
};

}  // namespace pascal
