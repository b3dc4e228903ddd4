// Code of expressions, designators and assignments.
#include "pascal/CodeGenProc.h"

namespace pascal {

namespace {

// Turns typed expression trees into instructions for a stack machine, operands before the operator
// that consumes them. Value leaves an expression's value on the stack, Address leaves a reference
// to its storage, and Assign combines the two into a store. JumpUnless merges a comparison with
// its branch where it can. Binary, Args and Const serve Value and call back into it for nested
// operands. Constants and imports go into the module through mb_, and instructions carry their
// index. The current position, loc_, is switched on entering a node and must be restored on
// leaving it.
bool IsFloatType(const PType* t) { return t->Kind == PKind::Float; }

// Whether e reads or may change v: it names v, or (for a global) calls
// something that could change it.
bool Mentions(const Expr& e, const VarDecl* v) {
  if (e.Kind == ExprKind::Var && e.Var == v) return true;
  // Code run by a call may assign a global without naming it in e, so a call counts as a mention
  // whatever its arguments are.
  if (v->Storage == VarStorage::Global &&
      (e.Kind == ExprKind::Call || e.Kind == ExprKind::MethodCall || e.Kind == ExprKind::PropGet ||
       e.Kind == ExprKind::New || e.Kind == ExprKind::IndirectCall))
    return true;
  if (e.Left && Mentions(*e.Left, v)) return true;
  if (e.Right && Mentions(*e.Right, v)) return true;
  for (const ExprPtr& a : e.Args)
    if (Mentions(*a, v)) return true;
  return false;
}

// A variable, or fields and items of one: what Address can reach.
bool IsAddressChain(const Expr& e) {
  // Follows Left down to the root: a[i].f ends at a variable and qualifies, while F(x).f ends at a
  // call, whose result has no storage to refer to.
  switch (e.Kind) {
    case ExprKind::Var:
      return true;
    case ExprKind::Field:
    case ExprKind::Index:
      return IsAddressChain(*e.Left);
    default:
      return false;
  }
}

}  // namespace

void ProcGen::Load(const VarDecl& v) {
  if (v.Storage == VarStorage::Global) {
    Emit(Op::LoadGlobal, v.Index);
  } else {
    Emit(Op::LoadLocal, v.Index);
    // The slot of a by-reference parameter holds a reference, so a second step fetches the value
    // behind it.
    if (v.ByRef) Emit(Op::LoadRef);
  }
}

// Overwrites the slot itself, even for a by-reference parameter, whose reference would be lost.
// Assign therefore handles such parameters before it gets here.
void ProcGen::Store(const VarDecl& v) {
  if (v.Storage == VarStorage::Global)
    Emit(Op::StoreGlobal, v.Index);
  else
    Emit(Op::StoreLocal, v.Index);
}

// How an integer result of type t is truncated: to 32 bits for Integer and
// Cardinal, not at all for Int64.
std::int32_t ProcGen::KindOf(const PType* t) const {
  // Ordinals narrower than 32 bits also map to S64, so arithmetic on them is not truncated by this
  // kind.
  const OrdinalKind k = t->Ordinal;
  return static_cast<std::int32_t>(k == OrdinalKind::S32 || k == OrdinalKind::U32 ? k : OrdinalKind::S64);
}

// A plain integer local (not a var parameter), whose slot an instruction can name.
static bool IsIntLocal(const Expr& e) {
  // A by-reference slot is excluded because an instruction naming it would find a reference there
  // instead of the integer.
  return e.Kind == ExprKind::Var && e.Var->Storage == VarStorage::Local && !e.Var->ByRef && IsOrdinal(e.Type);
}

static bool IsSmallConst(const Expr& e) {
  // Both bounds are exclusive, so the value fits a 32-bit instruction operand with room to spare.
  return e.IsConst() && e.Const.Type == ConstValue::Kind::Int && e.Const.Int > -(1 << 30) && e.Const.Int < (1 << 30);
}

std::size_t ProcGen::JumpUnless(const Expr& cond) {
  // Meaningful only for the operators Eq to Ge. It is used as a table index only after the
  // condition below has checked that range.
  const int compare = static_cast<int>(cond.Op) - static_cast<int>(OpKind::Eq);
  if (cond.Kind == ExprKind::Binary && cond.Op >= OpKind::Eq && cond.Op <= OpKind::Ge && IsIntLocal(*cond.Left) &&
      IsSmallConst(*cond.Right)) {
    // The table must keep the order of OpKind from Eq to Ge. For i < 10 the index is that of Lt,
    // and a single JumpUnlessLocalLt carries the slot of i and the constant 10, with nothing
    // pushed.
    static const Op jumps[] = {Op::JumpUnlessLocalEq, Op::JumpUnlessLocalNe, Op::JumpUnlessLocalLt,
                               Op::JumpUnlessLocalLe, Op::JumpUnlessLocalGt, Op::JumpUnlessLocalGe};
    SourceLoc outer = loc_;
    // A line of 0 means that the node has no position of its own; the instructions then stay with
    // the enclosing one.
    if (cond.Loc.Line) loc_ = cond.Loc;
    std::size_t at = EmitJump(jumps[compare], cond.Left->Var->Index, static_cast<std::int32_t>(cond.Right->Const.Int));
    loc_ = outer;
    return at;
  }
  // Both sides must be ordinals because strings, floats, sets and objects have comparison
  // instructions of their own, which the general path below selects.
  if (cond.Kind == ExprKind::Binary && cond.Op >= OpKind::Eq && cond.Op <= OpKind::Ge && IsOrdinal(cond.Left->Type) &&
      IsOrdinal(cond.Right->Type)) {
    SourceLoc outer = loc_;
    if (cond.Loc.Line) loc_ = cond.Loc;
    Value(*cond.Left);
    Value(*cond.Right);
    static const Op jumps[] = {Op::JumpUnlessEq, Op::JumpUnlessNe, Op::JumpUnlessLt,
                               Op::JumpUnlessLe, Op::JumpUnlessGt, Op::JumpUnlessGe};
    std::size_t at = EmitJump(jumps[static_cast<int>(cond.Op) - static_cast<int>(OpKind::Eq)]);
    loc_ = outer;
    return at;
  }
  Value(cond);
  return EmitJump(Op::JumpIfFalse);
}

void ProcGen::Const(const Expr& e) {
  const ConstValue& c = e.Const;
  switch (c.Type) {
    case ConstValue::Kind::Int:
      // An instruction operand has 32 bits. 2147483647 still travels inside PushInt, while
      // 2147483648 goes into the module's constants and PushInt64 carries its index.
      if (c.Int >= INT32_MIN && c.Int <= INT32_MAX)
        Emit(Op::PushInt, static_cast<std::int32_t>(c.Int));
      else
        Emit(Op::PushInt64, static_cast<std::int32_t>(mb_.IntConst(c.Int)));
      break;
    case ConstValue::Kind::Float:
      Emit(Op::PushFloat, static_cast<std::int32_t>(mb_.FloatConst(c.Float)));
      break;
    case ConstValue::Kind::String:
      Emit(Op::PushString, static_cast<std::int32_t>(mb_.StringConst(c.Text)));
      break;
    case ConstValue::Kind::Set:
      Emit(Op::PushSet, static_cast<std::int32_t>(mb_.SetConst(c.Bits)));
      break;
    case ConstValue::Kind::Nil:
    case ConstValue::Kind::None:
      // Nil takes a different form for each type: an empty array, a procedure value with index -1,
      // which no real procedure has, or a nil object.
      if (e.Type->Kind == PKind::DynArray)
        Emit(Op::PushNilArray);
      else if (e.Type->Kind == PKind::ProcType)
        Emit(Op::PushProc, -1);
      else
        Emit(Op::PushNil);
      break;
  }
}

void ProcGen::Args(const ProcSig& sig, const std::vector<ExprPtr>& args) {
  // Pushes from left to right. An argument for a by-reference parameter must be a variable or a
  // part of one, since Address emits no code for other expressions. sig needs at least as many
  // parameters as there are arguments.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (sig.Params[i].ByRef())
      Address(*args[i]);
    else
      Value(*args[i]);
  }
}

void ProcGen::Binary(const Expr& e) {
  const PType* lt = e.Left->Type;
  const OpKind op = e.Op;
  // Short-circuit form for Booleans; integer operands go on to BitAnd and BitOr. For "A and B"
  // with A false, the jump consumes the copy made by Dup and the original false remains as the
  // result. With A true, Pop drops the original and B becomes the result.
  if ((op == OpKind::And || op == OpKind::Or) && e.Type->Kind == PKind::Ordinal &&
      e.Type->Ordinal == OrdinalKind::Boolean && e.Left->Type->Ordinal == OrdinalKind::Boolean) {
    Value(*e.Left);
    Emit(Op::Dup);
    std::size_t skip = EmitJump(op == OpKind::And ? Op::JumpIfFalse : Op::JumpIfTrue);
    Emit(Op::Pop);
    Value(*e.Right);
    Patch(skip, Here());
    return;
  }
  const bool compare = op >= OpKind::Eq && op <= OpKind::Ge;
  // Subtraction becomes addition of the negated constant: x - 5 emits AddImm with -5. The limits
  // on the constant keep both k and -k within 32 bits.
  if ((op == OpKind::Add || op == OpKind::Sub) && IsInteger(e.Type) && e.Right->IsConst() &&
      e.Right->Const.Int > -(1 << 30) && e.Right->Const.Int < (1 << 30)) {
    auto k = static_cast<std::int32_t>(e.Right->Const.Int);
    if (IsIntLocal(*e.Left)) {
      Emit(Op::LoadLocalAddImm, e.Left->Var->Index, op == OpKind::Add ? k : -k, KindOf(e.Type));
      return;
    }
    Value(*e.Left);
    Emit(Op::AddImm, op == OpKind::Add ? k : -k, KindOf(e.Type));
    return;
  }
  Value(*e.Left);
  Value(*e.Right);
  // The element lies below the set on the stack, as Left is pushed first.
  if (op == OpKind::In) {
    Emit(Op::InSet);
    return;
  }
  if (compare) {
    const int index = static_cast<int>(op) - static_cast<int>(OpKind::Eq);
    static const Op ints[] = {Op::Eq, Op::Ne, Op::Lt, Op::Le, Op::Gt, Op::Ge};
    static const Op floats[] = {Op::FEq, Op::FNe, Op::FLt, Op::FLe, Op::FGt, Op::FGe};
    static const Op strings[] = {Op::SEq, Op::SNe, Op::SLt, Op::SLe, Op::SGt, Op::SGe};
    static const Op sets[] = {Op::SetEq, Op::SetNe, Op::SetEq, Op::SetSub, Op::SetEq, Op::SetSup};
    // The operand type selects the instruction, because the type of the comparison itself is
    // Boolean. In all the tables the index is the operator's distance from Eq, so their order must
    // follow OpKind.
    switch (lt->Kind) {
      case PKind::Float:
        Emit(floats[index]);
        return;
      case PKind::String:
        Emit(strings[index]);
        return;
      case PKind::Set:
        Emit(sets[index]);
        return;
      case PKind::Class:
        Emit(op == OpKind::Eq ? Op::ObjEq : Op::ObjNe);
        return;
      case PKind::ProcType:
        Emit(op == OpKind::Eq ? Op::MethodEq : Op::MethodNe);
        return;
      default:
        Emit(ints[index]);
        return;
    }
  }
  if (e.Type->Kind == PKind::Float) {
    // Indexed by the operator's own value, so Add, Sub, Mul and the real division must stay the
    // first four members of OpKind, in this order.
    static const Op floats[] = {Op::FAdd, Op::FSub, Op::FMul, Op::FDiv};
    Emit(floats[static_cast<int>(op)]);
    return;
  }
  if (e.Type->Kind == PKind::String) {
    Emit(Op::Concat);
    return;
  }
  if (e.Type->Kind == PKind::Set) {
    Emit(op == OpKind::Add ? Op::SetUnion : op == OpKind::Sub ? Op::SetDiff : Op::SetInter);
    return;
  }
  const std::int32_t kind = KindOf(e.Type);
  // The bitwise operators carry no kind: combining two values that are within a type's range
  // cannot produce one outside it.
  switch (op) {
    case OpKind::Add: Emit(Op::Add, kind); break;
    case OpKind::Sub: Emit(Op::Sub, kind); break;
    case OpKind::Mul: Emit(Op::Mul, kind); break;
    case OpKind::IntDiv: Emit(Op::IntDiv, kind); break;
    case OpKind::Mod: Emit(Op::Mod, kind); break;
    case OpKind::And: Emit(Op::BitAnd); break;
    case OpKind::Or: Emit(Op::BitOr); break;
    // For Booleans, exclusive or is the same as inequality: true xor true gives false, true xor
    // false gives true.
    case OpKind::Xor: Emit(e.Type->Ordinal == OrdinalKind::Boolean ? Op::Ne : Op::BitXor); break;
    case OpKind::Shl: Emit(Op::Shl, kind); break;
    case OpKind::Shr: Emit(Op::Shr, kind); break;
    default: break;
  }
}

// Emits the operands recursively and then the node's own instruction. Nodes without a position
// inherit that of their parent, and loc_ is put back at the end, so each case must leave by break,
// not return.
void ProcGen::Value(const Expr& e) {
  SourceLoc outer = loc_;
  if (e.Loc.Line) loc_ = e.Loc;
  switch (e.Kind) {
    case ExprKind::Const:
      Const(e);
      break;
    case ExprKind::Var:
      Load(*e.Var);
      break;
    case ExprKind::Field:
      // Goes through references so that only the wanted field is loaded, not the whole record. For
      // a local r, r.a.b gives RefLocal, RefField, RefField, LoadRef. A record without storage,
      // such as a call's result, is pushed whole and the field taken from it.
      if (IsAddressChain(*e.Left)) {
        Address(*e.Left);
        Emit(Op::RefField, e.FieldIndex, ClassOf(e.Type));
        Emit(Op::LoadRef);
      } else {
        Value(*e.Left);
        Emit(Op::LoadField, e.FieldIndex, ClassOf(e.Type));
      }
      break;
    case ExprKind::Index: {
      const PType* at = e.Left->Type;
      if (at->Kind == PKind::DynArray) {
        // The instruction names the array's slot, so only the index is pushed.
        if (e.Left->Kind == ExprKind::Var && e.Left->Var->Storage == VarStorage::Local) {
          Value(*e.Right);
          Emit(Op::IndexLocalDyn, e.Left->Var->Index, ClassOf(e.Type));
        } else {
          Value(*e.Left);
          Value(*e.Right);
          Emit(Op::IndexDyn, ClassOf(e.Type));
        }
        break;
      }
      if (IsAddressChain(*e.Left)) {
        Address(e);
        Emit(Op::LoadRef);
      } else {
        Value(*e.Left);
        Value(*e.Right);
        // The lower bound goes along because static arrays need not start at 0: in array[5..9],
        // index 7 is the third element.
        Emit(Op::IndexStatic, static_cast<std::int32_t>(at->Low), ClassOf(e.Type));
      }
      break;
    }
    case ExprKind::StrIndex:
      Value(*e.Left);
      Value(*e.Right);
      Emit(Op::CharAt);
      break;
    case ExprKind::Unary:
      Value(*e.Left);
      if (e.Op == OpKind::Neg)
        Emit(IsFloatType(e.Type) ? Op::FNeg : Op::Neg, IsFloatType(e.Type) ? 0 : KindOf(e.Type));
      else if (e.Type->Ordinal == OrdinalKind::Boolean)
        Emit(Op::BoolNot);
      else
        Emit(Op::BitNot, KindOf(e.Type));
      break;
    case ExprKind::Binary:
      Binary(e);
      break;
    case ExprKind::Convert:
      Value(*e.Left);
      switch (e.Conv) {
        case ConvKind::IntToFloat: Emit(Op::IntToFloat); break;
        case ConvKind::CharToString: Emit(Op::CharToString); break;
        case ConvKind::Wrap:
          // A character literal has a type kind of its own, so Char is passed in place of its
          // Ordinal.
          Emit(Op::Wrap, static_cast<std::int32_t>(e.Type->Kind == PKind::CharLiteral ? OrdinalKind::Char
                                                                                       : e.Type->Ordinal));
          break;
        // An object seen as its ancestor class is the same reference, so no instruction is needed.
        case ConvKind::ObjectUp: break;
      }
      break;
    case ExprKind::Call:
      Args(e.Proc->Sig, e.Args);
      switch (e.Proc->Kind) {
        case ProcKind::Script:
          Emit(Op::Call, e.Proc->Index);
          break;
        case ProcKind::Native:
          Emit(Op::CallNative, static_cast<std::int32_t>(mb_.NativeImport(*e.Proc)));
          break;
        case ProcKind::Dll:
          Emit(Op::CallDll, static_cast<std::int32_t>(mb_.DllImport(*e.Proc)));
          break;
      }
      break;
    case ExprKind::BuiltinCall: {
      // Effect holds one letter per argument, in order; 'S' marks those passed by reference.
      const char* effect = InfoOf(e.BuiltinId).Effect;
      for (std::size_t i = 0; i < e.Args.size(); ++i) {
        if (effect[i] == 'S')
          Address(*e.Args[i]);
        else
          Value(*e.Args[i]);
      }
      Emit(Op::CallBuiltin, static_cast<std::int32_t>(e.BuiltinId));
      break;
    }
    case ExprKind::MethodCall:
      Value(*e.Left);
      // Free is recognised by comparing member pointers, and gets its own instruction without
      // arguments or an import.
      if (e.Member == ctx_.TObject->Find("FREE")) {
        Emit(Op::Free);
        break;
      }
      Args(e.Member->Sig, e.Args);
      Emit(Op::CallMethod, static_cast<std::int32_t>(mb_.MemberImport(e.Class, e.Member, ImportKind::Method)));
      break;
    case ExprKind::PropGet:
      Value(*e.Left);
      Args(e.Member->Sig, e.Args);
      Emit(Op::GetProp, static_cast<std::int32_t>(mb_.MemberImport(e.Class, e.Member, ImportKind::PropertyRead)));
      break;
    case ExprKind::New:
      Args(e.Member->Sig, e.Args);
      Emit(Op::New, static_cast<std::int32_t>(mb_.MemberImport(e.Class, e.Member, ImportKind::Constructor)));
      break;
    case ExprKind::IndirectCall:
      // The procedure value goes below its arguments, and the signature index describes the call,
      // as the target is known only at run time.
      Value(*e.Left);
      Args(e.Left->Type->Sig, e.Args);
      Emit(Op::CallIndirect, static_cast<std::int32_t>(mb_.SignatureIndex(e.Left->Type->Sig)));
      break;
    case ExprKind::SetCons:
      // Starts from an empty set and adds the items one by one: [1, 3..5] adds 1 with SetAdd, then
      // pushes 3 and 5 for one SetAddRange.
      Emit(Op::PushSet, static_cast<std::int32_t>(mb_.SetConst({})));
      for (const ExprPtr& item : e.Args) {
        if (item->Kind == ExprKind::Range) {
          Value(*item->Left);
          Value(*item->Right);
          Emit(Op::SetAddRange);
        } else {
          Value(*item);
          Emit(Op::SetAdd);
        }
      }
      break;
    // A range has no value by itself; SetCons above takes its two ends directly.
    case ExprKind::Range:
      break;
    case ExprKind::Is:
      Value(*e.Left);
      Emit(Op::ObjIs, static_cast<std::int32_t>(mb_.ClassImport(e.Class)));
      break;
    case ExprKind::As:
      Value(*e.Left);
      Emit(Op::ObjAs, static_cast<std::int32_t>(mb_.ClassImport(e.Class)));
      break;
    case ExprKind::ProcRef:
      Emit(Op::PushProc, e.Proc->Index);
      break;
    case ExprKind::ConstArray:
      Emit(Op::ConstArrayNew);
      for (std::size_t i = 0; i < e.Args.size(); ++i) {
        Value(*e.Args[i]);
        // ConstKinds runs parallel to Args and tells the instruction what kind of value was just
        // pushed.
        Emit(Op::ConstArrayAdd, e.ConstKinds[i]);
      }
      break;
    case ExprKind::ArrayLength:
      Value(*e.Left);
      Emit(Op::ArrayLength);
      break;
    case ExprKind::GetExceptionMessage:
      Emit(Op::CallBuiltin, static_cast<std::int32_t>(Builtin::GetExceptionMessage));
      break;
  }
  loc_ = outer;
}

void ProcGen::Address(const Expr& e) {
  SourceLoc outer = loc_;
  if (e.Loc.Line) loc_ = e.Loc;
  switch (e.Kind) {
    case ExprKind::Var:
      if (e.Var->Storage == VarStorage::Global)
        Emit(Op::RefGlobal, e.Var->Index);
      else if (e.Var->ByRef)
        Emit(Op::LoadLocal, e.Var->Index);
      else
        Emit(Op::RefLocal, e.Var->Index);
      break;
    case ExprKind::Field:
      Address(*e.Left);
      Emit(Op::RefField, e.FieldIndex, ClassOf(e.Type));
      break;
    case ExprKind::Index:
      Address(*e.Left);
      Value(*e.Right);
      // Dynamic arrays start at 0, so only the static form needs a lower bound.
      if (e.Left->Type->Kind == PKind::DynArray)
        Emit(Op::RefDynIndex, ClassOf(e.Type));
      else
        Emit(Op::RefIndex, static_cast<std::int32_t>(e.Left->Type->Low), ClassOf(e.Type));
      break;
    default:
      break;
  }
  loc_ = outer;
}

// Turns s := s + a + b into appends to s in place, without building the joined string first.
// Returns false before emitting anything when the pattern does not fit, so that Assign can go on
// with the ordinary store.
bool ProcGen::TryAppend(const Expr& target, const Expr& value) {
  if (target.Kind != ExprKind::Var || target.Var->ByRef || target.Type->Kind != PKind::String) return false;
  std::vector<const Expr*> tail;
  const Expr* x = &value;
  // The tree leans left, so the pieces are collected from last to first: ((s + a) + b) gives b, a
  // and ends at s. The loop that emits them runs backwards to restore the order.
  while (x->Kind == ExprKind::Binary && x->Op == OpKind::Add && x->Type->Kind == PKind::String) {
    tail.push_back(x->Right.get());
    x = x->Left.get();
  }
  if (tail.empty() || x->Kind != ExprKind::Var || x->Var != target.Var) return false;
  // A piece that reads the target would see it already extended. With s = 'ab' and x = 'c', s + x
  // + s is 'abcab', but appending in place would give 'abcabc'.
  for (const Expr* t : tail)
    if (Mentions(*t, target.Var)) return false;
  for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
    Address(target);
    const Expr& piece = **it;
    // A single character is appended directly, which saves converting it to a string first.
    if (piece.Kind == ExprKind::Convert && piece.Conv == ConvKind::CharToString) {
      Value(*piece.Left);
      Emit(Op::AppendCharRef);
    } else {
      Value(piece);
      Emit(Op::AppendRef);
    }
  }
  return true;
}

// Except for a plain variable, the destination is pushed before the value, so in a[F] := G the
// call of F runs before that of G.
void ProcGen::Assign(const Expr& target, const Expr& value) {
  switch (target.Kind) {
    case ExprKind::Var:
      if (TryAppend(target, value)) return;
      if (target.Var->ByRef && target.Var->Storage == VarStorage::Local) {
        // The slot holds a reference to the caller's variable; StoreRef writes through it and
        // leaves the slot alone.
        Emit(Op::LoadLocal, target.Var->Index);
        Value(value);
        Emit(Op::StoreRef);
        return;
      }
      Value(value);
      Store(*target.Var);
      return;
    case ExprKind::Index:
      if (target.Left->Type->Kind == PKind::DynArray && target.Left->Kind == ExprKind::Var &&
          target.Left->Var->Storage == VarStorage::Local) {
        Value(*target.Right);
        Value(value);
        Emit(Op::StoreLocalDyn, target.Left->Var->Index, ClassOf(target.Type));
        return;
      }
      Address(target);
      Value(value);
      Emit(Op::StoreRef);
      return;
    case ExprKind::Field:
      Address(target);
      Value(value);
      Emit(Op::StoreRef);
      return;
    case ExprKind::StrIndex:
      // Takes a reference to the string itself, not to a character, then pushes the index and the
      // new character.
      Address(*target.Left);
      Value(*target.Right);
      Value(value);
      Emit(Op::SetCharRef);
      return;
    case ExprKind::PropGet: {
      Value(*target.Left);
      Args(target.Member->Sig, target.Args);
      // The value comes last, above the object and any index arguments, which are pushed as for
      // reading the property.
      Value(value);
      Emit(Op::SetProp,
           static_cast<std::int32_t>(mb_.MemberImport(target.Class, target.Member, ImportKind::PropertyWrite)));
      return;
    }
    default:
      return;
  }
}

}  // namespace pascal
