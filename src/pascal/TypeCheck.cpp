// Typing of expressions: implicit conversions, the operators' rules, and
// constant folding with the same arithmetic the VM uses.
#include <cmath>

#include "pascal/Parser.h"

namespace pascal {

namespace {

// Types expressions while the parser builds them, and folds constants on the way. Coerce fits an
// expression to a wanted type, using Convert where the value's form has to change; Unary and
// Binary pick the result type of an operator and return either a folded constant or a new node.
// CheckArgs applies the same rules to call arguments, with NeedVariable guarding those passed by
// reference. Expressions are handed over by ownership, so a caller must go on with the returned
// pointer, which may be the same node changed in place. A rule that is broken ends in a ParseError
// with a source location.
bool IsNumeric(const PType* t) { return IsInteger(t) || (t && t->Kind == PKind::Float); }
bool IsFloat(const PType* t) { return t && t->Kind == PKind::Float; }

// Signed overflow is undefined in C++, so these three helpers compute unsigned, which wraps modulo
// 2^64: the highest Int64 plus 1 gives the lowest.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Finds the variable that an access path such as R.Items[2].X starts from, so that its ReadOnly
// flag can be tested. Null means the path has no such variable.
const VarDecl* RootVar(const Expr& e) {
  const Expr* x = &e;
  while (x->Kind == ExprKind::Field || x->Kind == ExprKind::Index || x->Kind == ExprKind::StrIndex) {
    // An element of a dynamic array does not count as part of the variable, so ReadOnly on the
    // array variable does not block assigning to its elements.
    if (x->Kind == ExprKind::Index && x->Left->Type->Kind == PKind::DynArray) return nullptr;
    x = x->Left.get();
  }
  return x->Kind == ExprKind::Var ? x->Var : nullptr;
}

}  // namespace

ExprPtr Parser::MakeConst(ConstValue v, const PType* type, SourceLoc loc) {
  auto e = std::make_unique<Expr>();
  e->Kind = ExprKind::Const;
  e->Const = std::move(v);
  e->Type = type;
  e->Loc = loc;
  return e;
}

ExprPtr Parser::MakeInt(std::int64_t v, const PType* type, SourceLoc loc) {
  ConstValue c;
  c.Type = ConstValue::Kind::Int;
  c.Int = v;
  return MakeConst(c, type, loc);
}

ExprPtr Parser::MakeVar(VarDecl* var, SourceLoc loc) {
  auto e = std::make_unique<Expr>();
  e->Kind = ExprKind::Var;
  e->Var = var;
  e->Type = var->Type;
  e->Loc = loc;
  return e;
}

// A constant is rewritten in place and stays a constant, which Binary relies on when it folds
// after coercing. Other expressions become the child of a new Convert node.
ExprPtr Parser::Convert(ConvKind conv, ExprPtr e, const PType* type) {
  if (e->IsConst()) {
    switch (conv) {
      case ConvKind::IntToFloat:
        e->Const.Type = ConstValue::Kind::Float;
        e->Const.Float = static_cast<double>(e->Const.Int);
        e->Type = type;
        return e;
      case ConvKind::CharToString:
        e->Const.Type = ConstValue::Kind::String;
        // The character code becomes a string of one byte: 65 gives "A".
        e->Const.Text = std::string(1, static_cast<char>(e->Const.Int));
        e->Type = type;
        return e;
      case ConvKind::Wrap:
        e->Const.Int = WrapOrdinal(e->Const.Int, type->Ordinal);
        e->Type = type;
        return e;
      case ConvKind::ObjectUp:
        e->Type = type;
        return e;
    }
  }
  auto c = std::make_unique<Expr>();
  c->Kind = ExprKind::Convert;
  c->Conv = conv;
  c->Loc = e->Loc;
  c->Depth = e->Depth + 1;
  c->Left = std::move(e);
  c->Type = type;
  return c;
}

// Follows Left down to the start of the path, which must be a variable: a field of a function
// result is refused. A character of a string is not addressable by itself; NeedVariable makes the
// exception for assignment.
bool Parser::IsAddressable(const Expr& e) const {
  switch (e.Kind) {
    case ExprKind::Var:
      return true;
    case ExprKind::Field:
      return IsAddressable(*e.Left);
    case ExprKind::Index:
      return IsAddressable(*e.Left);
    default:
      return false;
  }
}

void Parser::NeedVariable(const Expr& e, SourceLoc loc, bool forVarParam) const {
  if (!IsAddressable(e)) {
    // S[1] := 'x' is allowed when S is itself assignable. The second call tests S, so a read-only
    // S is still refused.
    if (e.Kind == ExprKind::StrIndex && !forVarParam && IsAddressable(*e.Left)) {
      NeedVariable(*e.Left, loc, false);
      return;
    }
    // A property can be the target of an assignment but not a var argument, since it has no
    // variable behind it to refer to.
    if (e.Kind == ExprKind::PropGet && !forVarParam) return;
    throw ParseError(loc, forVarParam ? "A var parameter needs a variable" : "Cannot assign to this expression");
  }
  const VarDecl* root = RootVar(e);
  if (root && root->ReadOnly) throw ParseError(loc, "Cannot assign to the constant parameter '" + root->Name + "'");
}

// Chooses a type that holds both operands. With Cardinal on one side, a 0..255 operand gives
// Cardinal, but an Integer may be negative and gives Int64. Types narrower than 32 bits end up as
// Integer.
const PType* Parser::IntegerResult(const PType* a, const PType* b) const {
  auto rank = [](const PType* t) { return t->Ordinal; };
  if (rank(a) == OrdinalKind::S64 || rank(b) == OrdinalKind::S64) return ctx_.Int64;
  bool aU32 = rank(a) == OrdinalKind::U32, bU32 = rank(b) == OrdinalKind::U32;
  if (aU32 && bU32) return ctx_.Cardinal;
  if (aU32 || bU32) {
    const PType* other = aU32 ? b : a;
    if (other->Low >= 0) return ctx_.Cardinal;
    return ctx_.Int64;
  }
  return ctx_.Integer;
}

// Returns the expression fitted to target, or throws. Where the value needs no change, a
// non-constant may come back with its own type, so callers must not assume that the result's Type
// equals target. A context, if given, is appended to the error text.
ExprPtr Parser::Coerce(ExprPtr e, const PType* target, const char* context) {
  const PType* src = e->Type;
  SourceLoc loc = e->Loc;
  auto incompatible = [&]() -> ExprPtr {
    std::string text = "Incompatible types: '" + TypeName(src) + "' and '" + TypeName(target) + "'";
    if (context) text += std::string(" ") + context;
    throw ParseError(loc, text);
  };
  if (src == target) return e;
  switch (target->Kind) {
    case PKind::Ordinal:
      if (!IsOrdinal(src) || !SameFamily(src, target)) return incompatible();
      if (e->IsConst()) {
        // For a constant flagged as a bit pattern the low 32 bits count: 4294967295 becomes -1 and
        // fits Integer. This must happen before the range test, which would refuse it.
        if (e->Const.BitPattern && target->Ordinal == OrdinalKind::S32) e->Const.Int = static_cast<std::int32_t>(e->Const.Int);
        if (e->Const.Int < target->Low || e->Const.Int > target->High)
          throw ParseError(loc, "Constant " + std::to_string(e->Const.Int) + " is out of the range of '" +
                                    TypeName(target) + "'");
        // A character literal holds both a code and a text; from here on its code counts.
        e->Const.Type = ConstValue::Kind::Int;
        e->Type = target;
        return e;
      }
      // A source range inside the target's needs no conversion, as with 0..255 into Integer.
      // Otherwise a Wrap node is built, so a variable is not refused the way a constant out of
      // range is.
      if (src->Low >= target->Low && src->High <= target->High) return e;
      return Convert(ConvKind::Wrap, std::move(e), target);
    case PKind::Float:
      if (IsFloat(src)) return e;
      if (IsInteger(src)) return Convert(ConvKind::IntToFloat, std::move(e), target);
      return incompatible();
    case PKind::String:
      if (src->Kind == PKind::String) {
        if (e->IsConst()) e->Type = target;
        return e;
      }
      if (IsChar(src)) {
        // The literal already holds its text, so changing the tag is enough. Other character
        // constants get their text from the code in Convert.
        if (e->IsConst() && src->Kind == PKind::CharLiteral) {
          e->Const.Type = ConstValue::Kind::String;
          e->Type = target;
          return e;
        }
        return Convert(ConvKind::CharToString, std::move(e), target);
      }
      return incompatible();
    case PKind::Set:
      if (src->Kind != PKind::Set) return incompatible();
      // A set without an element type fits every set type, so the family is compared only when
      // there is one.
      if (src->Element && !SameFamily(src->Element, target->Element)) return incompatible();
      if (e->IsConst() || e->Kind == ExprKind::SetCons) e->Type = target;
      return e;
    case PKind::Record:
      // Records match by identity, which the test at the top has already accepted; two separate
      // record types with equal fields do not fit.
      return src == target ? std::move(e) : incompatible();
    case PKind::StaticArray:
    case PKind::DynArray:
      if (target->Kind == PKind::DynArray && src->Kind == PKind::Nil) {
        e->Type = target;
        return e;
      }
      return SameType(src, target) ? std::move(e) : incompatible();
    case PKind::Class:
      if (src->Kind == PKind::Nil) {
        e->Type = target;
        return e;
      }
      // A descendant goes where its ancestor is wanted, without a conversion node and keeping its
      // own type.
      if (src->Kind == PKind::Class && src->Class->InheritsFrom(target->Class)) return e;
      return incompatible();
    case PKind::ProcType:
      if (src->Kind == PKind::Nil) {
        e->Type = target;
        return e;
      }
      if (src->Kind == PKind::ProcType && SameSignature(src->Sig, target->Sig)) return e;
      return incompatible();
    default:
      return incompatible();
  }
}

ExprPtr Parser::Unary(OpKind op, ExprPtr e, SourceLoc loc) {
  const PType* t = e->Type;
  if (op == OpKind::Neg) {
    if (IsInteger(t)) {
      // Negating a Cardinal needs Int64, because -4000000000 does not fit 32 bits.
      const PType* result = t->Ordinal == OrdinalKind::S64 ? ctx_.Int64
                            : t->Ordinal == OrdinalKind::U32 ? ctx_.Int64
                                                             : ctx_.Integer;
      if (e->IsConst()) return MakeInt(WrapOrdinal(WrapSub(0, e->Const.Int), result->Ordinal), result, loc);
      auto u = std::make_unique<Expr>();
      u->Kind = ExprKind::Unary;
      u->Op = op;
      u->Depth = e->Depth + 1;
      u->Left = std::move(e);
      u->Type = result;
      u->Loc = loc;
      return u;
    }
    if (IsFloat(t)) {
      if (e->IsConst()) {
        e->Const.Float = -e->Const.Float;
        e->Loc = loc;
        return e;
      }
      auto u = std::make_unique<Expr>();
      u->Kind = ExprKind::Unary;
      u->Op = op;
      u->Left = std::move(e);
      u->Type = ctx_.Extended;
      u->Loc = loc;
      return u;
    }
    throw ParseError(loc, "'-' needs a number");
  }
  // not
  if (IsBoolean(t)) {
    if (e->IsConst()) return MakeInt(e->Const.Int ? 0 : 1, ctx_.Boolean, loc);
  } else if (IsInteger(t)) {
    // Unlike negation, 'not' keeps Cardinal, since flipping 32 bits stays within 32 bits. Narrower
    // types widen to Integer: 'not' of 5 in a 0..255 type is -6.
    const PType* result = t->Ordinal == OrdinalKind::S64   ? ctx_.Int64
                          : t->Ordinal == OrdinalKind::U32 ? ctx_.Cardinal
                                                           : ctx_.Integer;
    if (e->IsConst()) return MakeInt(WrapOrdinal(~e->Const.Int, result->Ordinal), result, loc);
    t = result;
  } else {
    throw ParseError(loc, "'not' needs a Boolean or an integer");
  }
  auto u = std::make_unique<Expr>();
  u->Kind = ExprKind::Unary;
  u->Op = op;
  u->Depth = e->Depth + 1;
  u->Left = std::move(e);
  u->Type = IsBoolean(t) ? ctx_.Boolean : t;
  u->Loc = loc;
  return u;
}

// Tries the operand families in turn: set membership, numbers, Booleans, strings, other ordinals,
// sets, references. A pair that no block accepts reaches the final error. The types are read
// before the operands are coerced or moved, so messages name the original ones.
ExprPtr Parser::Binary(OpKind op, ExprPtr l, ExprPtr r, SourceLoc loc) {
  const PType* lt = l->Type;
  const PType* rt = r->Type;
  constexpr int MaxDepth = 400;
  const int depth = 1 + std::max(l->Depth, r->Depth);
  // A chain such as a + b + c nests one level per operator, so the cap bounds the recursion of
  // code that walks the tree. Folded constants start afresh and do not add up.
  if (depth > MaxDepth) throw ParseError(loc, "Expression too complex");
  // Moves both operands into the new node, so it can be used once per call and l and r are empty
  // afterwards.
  auto node = [&](const PType* type) {
    auto b = std::make_unique<Expr>();
    b->Depth = depth;
    b->Kind = ExprKind::Binary;
    b->Op = op;
    b->Left = std::move(l);
    b->Right = std::move(r);
    b->Type = type;
    b->Loc = loc;
    return b;
  };
  auto bad = [&]() -> ExprPtr {
    throw ParseError(loc, "Operator not applicable to '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
  };
  // Relies on the six comparison operators standing together in OpKind, from Eq to Ge.
  const bool isCompare = op >= OpKind::Eq && op <= OpKind::Ge;
  const bool bothConst = l->IsConst() && r->IsConst();

  if (op == OpKind::In) {
    if (!IsOrdinal(lt) || rt->Kind != PKind::Set) return bad();
    if (rt->Element && !SameFamily(lt, rt->Element)) return bad();
    if (bothConst) {
      std::int64_t v = l->Const.Int;
      // A set is 256 bits in four words: 70 is bit 6 of word 1. The range test must come first, as
      // it keeps the word index within 0..3; a value outside is simply not a member.
      bool in = v >= 0 && v < 256 && ((r->Const.Bits[v >> 6] >> (v & 63)) & 1);
      return MakeInt(in, ctx_.Boolean, loc);
    }
    return node(ctx_.Boolean);
  }

  // Numbers.
  if (IsNumeric(lt) && IsNumeric(rt) && op != OpKind::In) {
    // The '/' operator gives a float even for two integers, so 7 / 2 is 3.5.
    bool useFloat = IsFloat(lt) || IsFloat(rt) || op == OpKind::FloatDiv;
    if (useFloat) {
      if (op == OpKind::IntDiv || op == OpKind::Mod || op == OpKind::And || op == OpKind::Or ||
          op == OpKind::Xor || op == OpKind::Shl || op == OpKind::Shr)
        return bad();
      l = Coerce(std::move(l), ctx_.Extended);
      r = Coerce(std::move(r), ctx_.Extended);
      if (bothConst) {
        double a = l->Const.Float, b = r->Const.Float;
        if (isCompare) {
          bool v = op == OpKind::Eq ? a == b : op == OpKind::Ne ? a != b : op == OpKind::Lt ? a < b
                 : op == OpKind::Le ? a <= b : op == OpKind::Gt ? a > b : a >= b;
          return MakeInt(v, ctx_.Boolean, loc);
        }
        // Reported at compile time when both sides are constant; with a variable dividend the node
        // is built without this test.
        if (op == OpKind::FloatDiv && b == 0) throw ParseError(loc, "Division by zero");
        ConstValue c;
        c.Type = ConstValue::Kind::Float;
        c.Float = op == OpKind::Add ? a + b : op == OpKind::Sub ? a - b : op == OpKind::Mul ? a * b : a / b;
        return MakeConst(c, ctx_.Extended, loc);
      }
      return node(isCompare ? ctx_.Boolean : ctx_.Extended);
    }
    // Integers: a constant that fits adopts the other side's type.
    const PType* result;
    // Without this, Cardinal + 5 would become Int64 if the 5 were typed Integer. A constant
    // outside the other side's range, such as -1 beside a Cardinal, goes through the general rule.
    if (r->IsConst() && !l->IsConst() && r->Const.Int >= lt->Low && r->Const.Int <= lt->High)
      result = IntegerResult(lt, lt);
    else if (l->IsConst() && !r->IsConst() && l->Const.Int >= rt->Low && l->Const.Int <= rt->High)
      result = IntegerResult(rt, rt);
    else
      result = IntegerResult(lt, rt);
    // The shift count has no say in the result type: an Integer shifted by an Int64 stays Integer.
    if (op == OpKind::Shl || op == OpKind::Shr) result = IntegerResult(lt, lt);
    if (bothConst) {
      std::int64_t a = l->Const.Int, b = r->Const.Int, v = 0;
      switch (op) {
        case OpKind::Add: v = WrapAdd(a, b); break;
        case OpKind::Sub: v = WrapSub(a, b); break;
        case OpKind::Mul: v = WrapMul(a, b); break;
        case OpKind::IntDiv:
        case OpKind::Mod:
          if (b == 0) throw ParseError(loc, "Division by zero");
          // The lowest Int64 divided by -1 overflows, which is undefined in C++, so -1 is handled
          // by a wrapping negation and a remainder of 0.
          if (b == -1) v = op == OpKind::Mod ? 0 : WrapSub(0, a);
          else v = op == OpKind::Mod ? a % b : a / b;
          break;
        case OpKind::And: v = a & b; break;
        case OpKind::Or: v = a | b; break;
        case OpKind::Xor: v = a ^ b; break;
        case OpKind::Shl:
          // The count is masked because C++ leaves a shift by the full width undefined: in 32
          // bits, 1 shl 33 is 1 shl 1, which is 2.
          v = result->Ordinal == OrdinalKind::S64 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << (b & 63))
                                                  : static_cast<std::int64_t>(static_cast<std::uint32_t>(a) << (b & 31));
          break;
        case OpKind::Shr:
          // The shift is logical, with zeros coming in from the left: in 32 bits, -1 shr 28 is 15.
          v = result->Ordinal == OrdinalKind::S64 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) >> (b & 63))
                                                  : static_cast<std::int64_t>(static_cast<std::uint32_t>(a) >> (b & 31));
          break;
        // Comparisons return here with Boolean and skip the wrap to the integer result type. Both
        // values are compared as 64-bit numbers, so -1 is less than 4294967295.
        case OpKind::Eq: return MakeInt(a == b, ctx_.Boolean, loc);
        case OpKind::Ne: return MakeInt(a != b, ctx_.Boolean, loc);
        case OpKind::Lt: return MakeInt(a < b, ctx_.Boolean, loc);
        case OpKind::Le: return MakeInt(a <= b, ctx_.Boolean, loc);
        case OpKind::Gt: return MakeInt(a > b, ctx_.Boolean, loc);
        case OpKind::Ge: return MakeInt(a >= b, ctx_.Boolean, loc);
        default: return bad();
      }
      return MakeInt(WrapOrdinal(v, result->Ordinal), result, loc);
    }
    return node(isCompare ? ctx_.Boolean : result);
  }

  // Boolean logic.
  if (IsBoolean(lt) && IsBoolean(rt) && (op == OpKind::And || op == OpKind::Or || op == OpKind::Xor)) {
    if (bothConst) {
      std::int64_t a = l->Const.Int, b = r->Const.Int;
      return MakeInt(op == OpKind::And ? (a && b) : op == OpKind::Or ? (a || b) : (a != b), ctx_.Boolean, loc);
    }
    return node(ctx_.Boolean);
  }

  // Strings and characters.
  if (IsStringLike(lt) && IsStringLike(rt) && (op == OpKind::Add || isCompare)) {
    // Two characters compare by code without becoming strings. Adding them does go on to the
    // string path, so 'a' + 'b' is 'ab'.
    if (isCompare && IsChar(lt) && IsChar(rt)) {
      if (bothConst) {
        std::int64_t a = l->Const.Int, b = r->Const.Int;
        bool v = op == OpKind::Eq ? a == b : op == OpKind::Ne ? a != b : op == OpKind::Lt ? a < b
               : op == OpKind::Le ? a <= b : op == OpKind::Gt ? a > b : a >= b;
        return MakeInt(v, ctx_.Boolean, loc);
      }
      l = Coerce(std::move(l), ctx_.Char);
      r = Coerce(std::move(r), ctx_.Char);
      auto b = node(ctx_.Boolean);
      return b;
    }
    l = Coerce(std::move(l), ctx_.String);
    r = Coerce(std::move(r), ctx_.String);
    if (bothConst) {
      const std::string& a = l->Const.Text;
      const std::string& b = r->Const.Text;
      if (op == OpKind::Add) {
        ConstValue c;
        c.Type = ConstValue::Kind::String;
        c.Text = a + b;
        return MakeConst(c, ctx_.String, loc);
      }
      // Compares byte by byte, without a locale: "Z" is less than "a", and "ab" less than "abc".
      int cmp = a.compare(b);
      bool v = op == OpKind::Eq ? cmp == 0 : op == OpKind::Ne ? cmp != 0 : op == OpKind::Lt ? cmp < 0
             : op == OpKind::Le ? cmp <= 0 : op == OpKind::Gt ? cmp > 0 : cmp >= 0;
      return MakeInt(v, ctx_.Boolean, loc);
    }
    return node(isCompare ? ctx_.Boolean : ctx_.String);
  }

  // Other ordinals compare within their family.
  if (isCompare && IsOrdinal(lt) && IsOrdinal(rt)) {
    // Enumerations of different families do not compare, even where their ordinal numbers are
    // equal.
    if (!SameFamily(lt, rt)) return bad();
    if (bothConst) {
      std::int64_t a = l->Const.Int, b = r->Const.Int;
      bool v = op == OpKind::Eq ? a == b : op == OpKind::Ne ? a != b : op == OpKind::Lt ? a < b
             : op == OpKind::Le ? a <= b : op == OpKind::Gt ? a > b : a >= b;
      return MakeInt(v, ctx_.Boolean, loc);
    }
    return node(ctx_.Boolean);
  }

  // Sets.
  if (lt->Kind == PKind::Set && rt->Kind == PKind::Set) {
    if (lt->Element && rt->Element && !SameFamily(lt->Element, rt->Element)) return bad();
    // The side that has an element type gives the result its type, so an untyped set takes on the
    // type of its partner.
    const PType* type = lt->Element ? lt : rt;
    if (op == OpKind::Add || op == OpKind::Sub || op == OpKind::Mul) {
      if (bothConst) {
        ConstValue c;
        c.Type = ConstValue::Kind::Set;
        for (int i = 0; i < 4; ++i) {
          std::uint64_t a = l->Const.Bits[i], b = r->Const.Bits[i];
          // Union, difference and intersection, word by word: {1,2} is 6 and {2,3} is 12, which
          // give 14, 2 and 4.
          c.Bits[i] = op == OpKind::Add ? (a | b) : op == OpKind::Sub ? (a & ~b) : (a & b);
        }
        return MakeConst(c, type, loc);
      }
      return node(type);
    }
    // Set comparisons become nodes even for two constants; '<' and '>' are refused.
    if (op == OpKind::Eq || op == OpKind::Ne || op == OpKind::Le || op == OpKind::Ge) return node(ctx_.Boolean);
    return bad();
  }

  // Objects, procedures and nil.
  if (op == OpKind::Eq || op == OpKind::Ne) {
    auto isRef = [](const PType* t) {
      return t->Kind == PKind::Class || t->Kind == PKind::ProcType || t->Kind == PKind::Nil;
    };
    if (isRef(lt) && isRef(rt)) {
      if (lt->Kind == PKind::Nil && rt->Kind == PKind::Nil) return MakeInt(op == OpKind::Eq, ctx_.Boolean, loc);
      const PType* kind = lt->Kind == PKind::Nil ? rt : lt;
      // An object does not compare with a procedure value. Two class types pass without a test for
      // a common ancestor.
      if (lt->Kind != PKind::Nil && rt->Kind != PKind::Nil && lt->Kind != rt->Kind) return bad();
      // A nil operand takes the other side's type, so the node's operands agree in kind.
      if (lt->Kind == PKind::Nil) l = Coerce(std::move(l), kind);
      if (rt->Kind == PKind::Nil) r = Coerce(std::move(r), kind);
      return node(ctx_.Boolean);
    }
  }
  return bad();
}

// Checks the count first, then fits the arguments in place, so args holds the converted
// expressions afterwards.
void Parser::CheckArgs(const ProcSig& sig, std::vector<ExprPtr>& args, SourceLoc loc) {
  if (args.size() != sig.Params.size())
    throw ParseError(loc, "Expected " + std::to_string(sig.Params.size()) + " arguments but found " +
                              std::to_string(args.size()));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const ParamDecl& p = sig.Params[i];
    if (p.ByRef()) {
      NeedVariable(*args[i], args[i]->Loc, true);
      NeedNotForVariable(*args[i]);
      // The callee works on the caller's own variable, so no conversion is tried and the types
      // must match.
      if (!SameType(args[i]->Type, p.Type))
        throw ParseError(args[i]->Loc, "The var parameter '" + p.Name + "' needs a variable of type '" +
                                           TypeName(p.Type) + "', not '" + TypeName(args[i]->Type) + "'");
    } else {
      args[i] = Coerce(std::move(args[i]), p.Type);
    }
  }
}

}  // namespace pascal
