// Procedure layout and statements.
#include "pascal/CodeGen.h"

#include "pascal/CodeGenProc.h"

namespace pascal {

// Turns the checked statements of one procedure into byte code, together with its slot layout and
// debug positions. GenerateProcedure lays out the slots, parameters first, generates the body
// through ProcGen::Statement, adds a closing Return for paths that run off the end, and hands the
// code over with Finish. Forward jumps are emitted with an empty target and patched once the place
// is known. loops_ and tries_ mirror the nesting at the point being generated; Break, Continue and
// Exit use them to find their targets and the blocks they must leave.
void GenerateProcedure(CompileContext& ctx, ProcDecl& decl, const std::vector<VarDecl*>& slots, VarDecl* result,
                       std::vector<StmtPtr>& body) {
  ProcGen gen(ctx, decl);
  Procedure& proc = gen.Proc();
  DebugProc& debug = gen.Debug();
  proc.Signature = ctx.Builder.SignatureIndex(decl.Sig);
  proc.Locals.clear();
  debug.SlotNames.clear();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i >= decl.Sig.Params.size()) proc.Locals.push_back({ctx.Builder.TypeIndex(slots[i]->Type), slots[i]->ByRef});
    debug.SlotNames.push_back(slots[i]->Name);
  }
  proc.ResultSlot = result ? result->Index : -1;
  for (StmtPtr& s : body) gen.Statement(*s);
  gen.SetLoc(decl.Loc);
  gen.Emit(Op::Return);
  gen.Finish();
}

ProcGen::ProcGen(CompileContext& ctx, ProcDecl& decl)
    : ctx_(ctx), mb_(ctx.Builder), procNo_(static_cast<std::uint32_t>(decl.Index)) {}

Procedure& ProcGen::Proc() { return mb_.Result().Procs[procNo_]; }
DebugProc& ProcGen::Debug() { return mb_.Debug().Procs[procNo_]; }

// Moves the code out of the writer, so nothing may be emitted afterwards.
void ProcGen::Finish() { Proc().Code = std::move(code_.Data()); }

// Notes the source position of the instruction about to be written, so it must run before the
// opcode byte. A new entry is added when a statement starts or the position changes; an entry
// already at this offset is updated and keeps its statement flag.
void ProcGen::Mark() {
  auto offset = static_cast<std::uint32_t>(code_.Size());
  auto& positions = Debug().Positions;
  if (!positions.empty() && positions.back().Offset == offset) {
    positions.back().Line = loc_.Line;
    positions.back().Column = loc_.Column;
    positions.back().Statement = positions.back().Statement || statement_;
  } else if (statement_ || positions.empty() || positions.back().Line != loc_.Line ||
             positions.back().Column != loc_.Column) {
    positions.push_back({offset, loc_.Line, loc_.Column, statement_});
  }
  // Cleared so that only the first instruction of a statement carries the flag.
  statement_ = false;
}

void ProcGen::Emit(Op op, std::int32_t a, std::int32_t b, std::int32_t c) {
  Mark();
  code_.U8(static_cast<std::uint8_t>(op));
  // The opcode table decides how many operands are written; surplus arguments are ignored.
  int n = InfoOf(op).Operands;
  if (n > 0) code_.Leb(a);
  if (n > 1) code_.Leb(b);
  if (n > 2) code_.Leb(c);
}

// Writes the operands that come before the target, then five bytes to be filled in, and returns
// their offset for Patch. The fixed width means that patching does not shift code or upset offsets
// already handed out.
std::size_t ProcGen::EmitJump(Op op, std::int32_t a, std::int32_t b) {
  Mark();
  code_.U8(static_cast<std::uint8_t>(op));
  const int before = JumpOperand(op);
  if (before > 0) code_.Leb(a);
  if (before > 1) code_.Leb(b);
  std::size_t at = code_.Size();
  for (int i = 0; i < 5; ++i) code_.U8(0);
  return at;
}

void ProcGen::Patch(std::size_t at, std::size_t target) {
  auto v = static_cast<std::uint32_t>(target);
  std::string& out = code_.Data();
  // A LEB128 number padded to five bytes: the first four carry the continuation bit even when the
  // rest is zero. Target 300 becomes AC 82 80 80 00.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(((v >> (7 * i)) & 0x7F) | 0x80);
  // Holds bits 28 to 30. Bit 0x40 stays clear, so ByteReader::Leb reads the target as positive.
  out[at + 4] = static_cast<char>((v >> 28) & 0x07);
}

void ProcGen::JumpTo(Op op, std::size_t target) { Patch(EmitJump(op), target); }

std::int32_t ProcGen::ClassOf(const PType* t) { return static_cast<std::int32_t>(mb_.Result().TagOfType(mb_.TypeIndex(t))); }

void ProcGen::Statement(Stmt& s) {
  SetLoc(s.Loc);
  statement_ = true;
  switch (s.Kind) {
    case StmtKind::Empty:
      // An empty statement emits nothing, so the flag must not pass to the next instruction.
      statement_ = false;
      break;
    case StmtKind::Compound:
      statement_ = false;
      for (StmtPtr& b : s.Body) Statement(*b);
      break;
    case StmtKind::Assign:
      Assign(*s.Target, *s.Value);
      break;
    case StmtKind::Call:
      Value(*s.Value);
      // A function called as a statement leaves a result that nobody uses; without the Pop it
      // would stay on the stack.
      if (s.Value->Type->Kind != PKind::Void) Emit(Op::Pop);
      break;
    case StmtKind::If: {
      std::size_t toElse = JumpUnless(*s.Cond);
      for (StmtPtr& b : s.Body) Statement(*b);
      if (s.Else.empty()) {
        Patch(toElse, Here());
      } else {
        std::size_t toEnd = EmitJump(Op::Jump);
        Patch(toElse, Here());
        for (StmtPtr& b : s.Else) Statement(*b);
        Patch(toEnd, Here());
      }
      break;
    }
    case StmtKind::While: {
      std::size_t top = Here();
      std::size_t toEnd = JumpUnless(*s.Cond);
      // The current try depth is stored with the loop so that a Break leaves only the try blocks
      // opened inside it: with depth 1 here and 2 at the Break, one block is unwound.
      loops_.push_back({{}, {}, tries_.size()});
      for (StmtPtr& b : s.Body) Statement(*b);
      JumpTo(Op::Jump, top);
      // Continue goes back to the condition, Break to just behind the closing jump.
      CloseLoop(Here(), top);
      Patch(toEnd, Here());
      break;
    }
    case StmtKind::Repeat: {
      // The body's statements set their own flag; the loop as a whole has no instruction of its
      // own at the top.
      statement_ = false;
      std::size_t top = Here();
      loops_.push_back({{}, {}, tries_.size()});
      for (StmtPtr& b : s.Body) Statement(*b);
      std::size_t check = Here();
      SetLoc(s.Cond->Loc);
      statement_ = true;
      // The loop repeats while the condition is false, so the false branch is patched back to the
      // top at once. Continue lands on the condition, not on the top.
      Patch(JumpUnless(*s.Cond), top);
      CloseLoop(Here(), check);
      break;
    }
    case StmtKind::For:
      For(s);
      break;
    case StmtKind::Case:
      Case(s);
      break;
    case StmtKind::TryExcept: {
      std::size_t toHandler = EmitJump(Op::TryExcept);
      tries_.push_back({TryKind::ExceptBody, nullptr});
      for (StmtPtr& b : s.Body) Statement(*b);
      tries_.pop_back();
      // Reached only when the body finished normally: the handler is dropped and the jump passes
      // over it.
      Emit(Op::PopTry, 0);
      std::size_t toEnd = EmitJump(Op::Jump);
      Patch(toHandler, Here());
      // Inside the handler an exception is being held, so an Exit or Break from here must emit
      // PopException instead of PopTry.
      tries_.push_back({TryKind::Handler, nullptr});
      for (StmtPtr& b : s.Handler) Statement(*b);
      tries_.pop_back();
      Emit(Op::PopException);
      Patch(toEnd, Here());
      break;
    }
    case StmtKind::TryFinally: {
      std::size_t toFinally = EmitJump(Op::TryFinally);
      tries_.push_back({TryKind::FinallyBody, &s.Handler});
      for (StmtPtr& b : s.Body) Statement(*b);
      tries_.pop_back();
      Emit(Op::PopTry, 1);
      // The normal path falls through into the same finally code that the exception path jumps to,
      // so one copy serves both.
      Patch(toFinally, Here());
      tries_.push_back({TryKind::Handler, nullptr});
      for (StmtPtr& b : s.Handler) Statement(*b);
      tries_.pop_back();
      Emit(Op::EndFinally);
      break;
    }
    case StmtKind::Raise:
      if (s.Code) {
        // The code is pushed before the value; RaiseCode relies on that order.
        Value(*s.Code);
        Value(*s.Value);
        Emit(Op::RaiseCode);
      } else if (s.Value) {
        Value(*s.Value);
        Emit(Op::Raise);
      } else {
        Emit(Op::Reraise);
      }
      break;
    case StmtKind::Exit:
      // The result is assigned before unwinding, while the try blocks around the Exit still guard
      // the expression.
      if (s.Value) Assign(*s.AssignTo, *s.Value);
      Unwind(0);
      Emit(Op::Return);
      break;
    case StmtKind::Break:
    case StmtKind::Continue: {
      Loop& loop = loops_.back();
      Unwind(loop.TryDepth);
      std::size_t at = EmitJump(Op::Jump);
      (s.Kind == StmtKind::Break ? loop.Breaks : loop.Continues).push_back(at);
      break;
    }
    case StmtKind::With:
      for (std::size_t i = 0; i < s.WithVars.size(); ++i) {
        VarDecl* v = s.WithVars[i];
        // A by-reference slot receives the address, others the value. Either way the expression is
        // evaluated once, before the body.
        if (v->ByRef)
          Address(*s.WithInits[i]);
        else
          Value(*s.WithInits[i]);
        Emit(Op::StoreLocal, v->Index);
      }
      for (StmtPtr& b : s.Body) Statement(*b);
      break;
    case StmtKind::Inc:
      Increment(s);
      break;
    case StmtKind::SetLength:
      Address(*s.Target);
      Value(*s.Value);
      Emit(Op::SetArrayLength, static_cast<std::int32_t>(mb_.TypeIndex(s.Target->Type)));
      break;
  }
}

void ProcGen::CloseLoop(std::size_t breakTarget, std::size_t continueTarget) {
  Loop& loop = loops_.back();
  for (std::size_t at : loop.Breaks) Patch(at, breakTarget);
  for (std::size_t at : loop.Continues) Patch(at, continueTarget);
  loops_.pop_back();
}

// Leaves the try blocks above depth: their handlers are dropped and their
// finally parts run, innermost first.
void ProcGen::Unwind(std::size_t depth) {
  // The unwinding is only for the jump out; the statements after it in the source are still inside
  // these blocks, so the list is restored at the end.
  std::vector<TryEntry> saved = tries_;
  while (tries_.size() > depth) {
    TryEntry entry = tries_.back();
    // Removed before the finally part is generated, so that an Exit within that part does not
    // unwind the same block again without end.
    tries_.pop_back();
    switch (entry.Kind) {
      case TryKind::ExceptBody:
        Emit(Op::PopTry, 0);
        break;
      case TryKind::Handler:
        Emit(Op::PopException);
        break;
      case TryKind::FinallyBody:
        Emit(Op::PopTry, 1);
        tries_.push_back({TryKind::Handler, nullptr});
        // The finally statements are generated anew for each jump out, in addition to the copy at
        // the end of the try block.
        for (StmtPtr& b : *entry.Finally) Statement(*b);
        tries_.pop_back();
        Emit(Op::EndFinally);
        break;
    }
  }
  tries_ = std::move(saved);
}

void ProcGen::For(Stmt& s) {
  VarDecl* v = s.ForVar;
  VarDecl* limit = s.LimitVar;
  Value(*s.Value);
  Store(*v);
  Value(*s.Limit);
  // The limit is evaluated once into its own slot, so changes made by the body to variables it was
  // computed from do not move the end.
  Emit(Op::StoreLocal, limit->Index);
  Load(*v);
  Emit(Op::LoadLocal, limit->Index);
  // Skips the whole loop when the start is already past the limit, as in 5 to 3. Later rounds are
  // decided at the step, not here.
  Emit(s.Down ? Op::Lt : Op::Gt);
  std::size_t toEnd = EmitJump(Op::JumpIfTrue);
  std::size_t top = Here();
  loops_.push_back({{}, {}, tries_.size()});
  for (StmtPtr& b : s.Body) Statement(*b);
  std::size_t step = Here();
  SetLoc(s.Loc);
  if (v->Storage == VarStorage::Local && !v->ByRef) {
    Patch(EmitJump(s.Down ? Op::ForStepDown : Op::ForStep, v->Index, limit->Index), top);
  } else if (v->Storage == VarStorage::Global) {
    Patch(EmitJump(s.Down ? Op::ForStepDownGlobal : Op::ForStepGlobal, v->Index, limit->Index), top);
  } else {
    // Counters that are neither plain locals nor globals have no step instruction. The test for
    // equality comes before the addition, so the counter does not pass the limit: in 1 to 3 it
    // ends at 3.
    Load(*v);
    Emit(Op::LoadLocal, limit->Index);
    Emit(Op::Eq);
    std::size_t done = EmitJump(Op::JumpIfTrue);
    Load(*v);
    Emit(Op::AddImm, s.Down ? -1 : 1, static_cast<std::int32_t>(OrdinalKind::S64));
    Store(*v);
    JumpTo(Op::Jump, top);
    Patch(done, Here());
  }
  // Continue goes to the step; going to top would repeat the body without advancing the counter.
  CloseLoop(Here(), step);
  Patch(toEnd, Here());
}

void ProcGen::Case(Stmt& s) {
  VarDecl* tmp = s.ForVar;
  const bool isString = tmp->Type->Kind == PKind::String;
  Value(*s.Value);
  // The selector is evaluated once and kept in a slot, since each label compares against it anew.
  // Labels are tried in source order, so the first match wins.
  Emit(Op::StoreLocal, tmp->Index);
  std::vector<std::size_t> toEnd;
  for (CaseArm& arm : s.Arms) {
    std::vector<std::size_t> toBody;
    for (auto& [low, high] : arm.Labels) {
      if (!high) {
        Emit(Op::LoadLocal, tmp->Index);
        Value(*low);
        Emit(isString ? Op::SEq : Op::Eq);
        toBody.push_back(EmitJump(Op::JumpIfTrue));
        continue;
      }
      // For a range 3..5, the value 2 fails at the lower bound and goes on to the next label, 4
      // jumps to the body, and 7 fails the upper test and falls through to the next label.
      Emit(Op::LoadLocal, tmp->Index);
      Value(*low);
      Emit(Op::Lt);
      std::size_t next = EmitJump(Op::JumpIfTrue);
      Emit(Op::LoadLocal, tmp->Index);
      Value(*high);
      Emit(Op::Le);
      toBody.push_back(EmitJump(Op::JumpIfTrue));
      Patch(next, Here());
    }
    std::size_t nextArm = EmitJump(Op::Jump);
    for (std::size_t at : toBody) Patch(at, Here());
    Statement(*arm.Body);
    toEnd.push_back(EmitJump(Op::Jump));
    Patch(nextArm, Here());
  }
  // Placed where the last arm's failed tests arrive, so it runs only when no label matched;
  // finished arms jump past it.
  for (StmtPtr& b : s.Else) Statement(*b);
  for (std::size_t at : toEnd) Patch(at, Here());
}

void ProcGen::Increment(Stmt& s) {
  const Expr& target = *s.Target;
  const OrdinalKind kind = target.Type->Kind == PKind::CharLiteral ? OrdinalKind::Char : target.Type->Ordinal;
  // The short form needs a constant that fits the operand. The bound of 2^30 either way also lets
  // delta be negated for Dec without overflow.
  if (target.Kind == ExprKind::Var && target.Var->Storage == VarStorage::Local && !target.Var->ByRef &&
      s.Value->IsConst() && s.Value->Const.Int >= -(1 << 30) && s.Value->Const.Int <= (1 << 30)) {
    auto delta = static_cast<std::int32_t>(s.Value->Const.Int);
    Emit(Op::IncLocal, target.Var->Index, s.Down ? -delta : delta, static_cast<std::int32_t>(kind));
    return;
  }
  if (target.Kind == ExprKind::Var && target.Var->Storage == VarStorage::Global) {
    Emit(Op::LoadGlobal, target.Var->Index);
    Value(*s.Value);
    Emit(s.Down ? Op::Sub : Op::Add, static_cast<std::int32_t>(kind));
    Emit(Op::StoreGlobal, target.Var->Index);
    return;
  }
  // The address is computed once and duplicated: one copy is read through, the other stays below
  // the sum for StoreRef. An index expression in the target therefore runs only once.
  Address(target);
  Emit(Op::Dup);
  Emit(Op::LoadRef);
  Value(*s.Value);
  Emit(s.Down ? Op::Sub : Op::Add, static_cast<std::int32_t>(kind));
  Emit(Op::StoreRef);
}

}  // namespace pascal
