// The engine's built-in functions, typed by their arguments: Length of a
// string or an array, Abs of an integer or a float, High of a type, Format
// with its array of const...
#include "pascal/Parser.h"

namespace pascal {

namespace {

// Turns calls of the built-in functions into typed expression nodes. ParseIntrinsic starts behind
// the function's name, reads the arguments, checks or converts their types and then takes one of
// three ways: a constant where the result is already known, a combination of ordinary nodes, or a
// BuiltinCall that carries the function's id. Small lambdas shared by the cases do the reading and
// converting. ConstKindOf serves Format, whose list stores a kind number beside each value.
std::int32_t ConstKindOf(const PType* t) {
  // The narrow tests come first, since a value that also counts as ordinal would otherwise end up
  // with the integer kinds below.
  if (IsBoolean(t)) return 2;
  if (IsChar(t)) return 3;
  // Unsigned 32-bit values share kind 1 with the 64-bit ones, because 4294967295 does not fit a
  // signed 32-bit integer. Format converts kind 1 to Int64 accordingly.
  if (IsOrdinal(t)) return t->Ordinal == OrdinalKind::S64 || t->Ordinal == OrdinalKind::U32 ? 1 : 0;
  if (t->Kind == PKind::Float) return 4;
  if (t->Kind == PKind::String) return 5;
  if (t->Kind == PKind::Class) return 6;
  return -1;
}

}  // namespace

// Dispatches on the function. Each case must consume its own parentheses, as the caller has
// stepped over the name alone, and the caller applies any selectors to the node returned.
ExprPtr Parser::ParseIntrinsic(Intrinsic which, SourceLoc loc) {
  auto builtin = [&](Builtin id, std::vector<ExprPtr> args, const PType* type) {
    auto e = std::make_unique<Expr>();
    e->Kind = ExprKind::BuiltinCall;
    e->BuiltinId = id;
    e->Args = std::move(args);
    // A null type marks a built-in without a result, such as Delete.
    e->Type = type ? type : ctx_.NewType(PKind::Void);
    e->Loc = loc;
    return e;
  };
  // Reads exactly count arguments; too few or too many fail at the expected comma or parenthesis.
  // With a count of zero the parentheses may be left out.
  auto args = [&](std::size_t count) {
    std::vector<ExprPtr> list;
    if (count == 0) {
      if (Accept(Tok::LParen)) Expect(Tok::RParen);
      return list;
    }
    Expect(Tok::LParen);
    for (std::size_t i = 0; i < count; ++i) {
      if (i) Expect(Tok::Comma);
      list.push_back(ParseExpression());
    }
    Expect(Tok::RParen);
    return list;
  };
  auto needInteger = [&](ExprPtr e) {
    if (!IsInteger(e->Type)) throw ParseError(e->Loc, "Expected an integer");
    return e;
  };
  auto toInt = [&](ExprPtr e) { return Coerce(needInteger(std::move(e)), ctx_.Integer); };
  auto toStr = [&](ExprPtr e) { return Coerce(std::move(e), ctx_.String); };
  // Gives the number behind an ordinal value, typed Integer, or Int64 where the source is a 64-bit
  // or an unsigned 32-bit type. Constants keep their value and change only their type.
  auto ordinalAsInt = [&](ExprPtr e) {
    if (!IsOrdinal(e->Type)) throw ParseError(e->Loc, "Expected an ordinal value");
    const PType* type = e->Type->Ordinal == OrdinalKind::S64 ? ctx_.Int64 : ctx_.Integer;
    if (e->Type->Ordinal == OrdinalKind::U32) type = ctx_.Int64;
    if (e->IsConst()) return MakeInt(e->Const.Int, type, e->Loc);
    // An integer whose range already lies within the target is returned as it is, so the result
    // can keep a narrower type such as Byte. Characters, Booleans and enumerations go on to the
    // conversion node.
    if (IsInteger(e->Type) && e->Type->Low >= type->Low && e->Type->High <= type->High) return e;
    auto c = std::make_unique<Expr>();
    c->Kind = ExprKind::Convert;
    c->Conv = ConvKind::Wrap;
    c->Loc = e->Loc;
    c->Type = type;
    c->Left = std::move(e);
    return c;
  };

  switch (which) {
    case Intrinsic::Length:
    case Intrinsic::GetArrayLength: {
      auto a = args(1);
      const PType* t = a[0]->Type;
      if (t->Kind == PKind::DynArray) {
        auto e = std::make_unique<Expr>();
        e->Kind = ExprKind::ArrayLength;
        e->Left = std::move(a[0]);
        e->Type = ctx_.Integer;
        e->Loc = loc;
        return e;
      }
      if (which == Intrinsic::GetArrayLength) throw ParseError(loc, "GetArrayLength needs a dynamic array");
      // The bounds are part of the type, so the length is a constant: array[3..7] gives 7 - 3 + 1
      // = 5. The argument itself is dropped and leaves no code to evaluate.
      if (t->Kind == PKind::StaticArray) return MakeInt(t->High - t->Low + 1, ctx_.Integer, loc);
      if (!IsStringLike(t)) throw ParseError(a[0]->Loc, "Length needs a string or an array");
      if (a[0]->IsConst()) {
        // Converted first because a one-character literal is held as an ordinal, while the length
        // is read from the text. The count is in bytes.
        ExprPtr s = toStr(std::move(a[0]));
        return MakeInt(static_cast<std::int64_t>(s->Const.Text.size()), ctx_.Integer, loc);
      }
      a[0] = toStr(std::move(a[0]));
      return builtin(Builtin::LengthStr, std::move(a), ctx_.Integer);
    }
    case Intrinsic::Copy: {
      auto a = args(3);
      a[0] = toStr(std::move(a[0]));
      a[1] = toInt(std::move(a[1]));
      a[2] = toInt(std::move(a[2]));
      return builtin(Builtin::Copy, std::move(a), ctx_.String);
    }
    case Intrinsic::Pos: {
      auto a = args(2);
      a[0] = toStr(std::move(a[0]));
      a[1] = toStr(std::move(a[1]));
      return builtin(Builtin::Pos, std::move(a), ctx_.Integer);
    }
    case Intrinsic::Delete: {
      auto a = args(3);
      // Delete changes its first argument in place, so this must be a variable and must already be
      // a string. Passing it through toStr could put a conversion in between. Insert treats its
      // second argument the same way.
      NeedVariable(*a[0], a[0]->Loc, true);
      if (a[0]->Type->Kind != PKind::String) throw ParseError(a[0]->Loc, "Delete needs a string variable");
      a[1] = toInt(std::move(a[1]));
      a[2] = toInt(std::move(a[2]));
      return builtin(Builtin::Delete, std::move(a), nullptr);
    }
    case Intrinsic::Insert: {
      auto a = args(3);
      a[0] = toStr(std::move(a[0]));
      NeedVariable(*a[1], a[1]->Loc, true);
      if (a[1]->Type->Kind != PKind::String) throw ParseError(a[1]->Loc, "Insert needs a string variable");
      a[2] = toInt(std::move(a[2]));
      return builtin(Builtin::Insert, std::move(a), nullptr);
    }
    case Intrinsic::IntToStr: {
      auto a = args(1);
      // A constant is turned into text at once, so IntToStr(42) is the constant '42' and can be
      // used where a constant expression is required.
      if (a[0]->IsConst() && IsInteger(a[0]->Type)) {
        ConstValue c;
        c.Type = ConstValue::Kind::String;
        c.Text = std::to_string(a[0]->Const.Int);
        return MakeConst(c, ctx_.String, loc);
      }
      // Widening to Int64 lets one built-in serve each integer type.
      a[0] = Coerce(needInteger(std::move(a[0])), ctx_.Int64);
      return builtin(Builtin::IntToStr, std::move(a), ctx_.String);
    }
    case Intrinsic::StrToInt: {
      auto a = args(1);
      a[0] = toStr(std::move(a[0]));
      return builtin(Builtin::StrToInt, std::move(a), ctx_.Integer);
    }
    case Intrinsic::StrToIntDef: {
      auto a = args(2);
      a[0] = toStr(std::move(a[0]));
      a[1] = toInt(std::move(a[1]));
      return builtin(Builtin::StrToIntDef, std::move(a), ctx_.Integer);
    }
    case Intrinsic::IntToHex: {
      auto a = args(2);
      a[0] = Coerce(needInteger(std::move(a[0])), ctx_.Int64);
      a[1] = toInt(std::move(a[1]));
      return builtin(Builtin::IntToHex, std::move(a), ctx_.String);
    }
    case Intrinsic::UpperCase:
    case Intrinsic::LowerCase:
    case Intrinsic::AnsiUpperCase:
    case Intrinsic::AnsiLowerCase: {
      auto a = args(1);
      a[0] = toStr(std::move(a[0]));
      Builtin id = which == Intrinsic::UpperCase       ? Builtin::UpperCase
                   : which == Intrinsic::LowerCase     ? Builtin::LowerCase
                   : which == Intrinsic::AnsiUpperCase ? Builtin::AnsiUpperCase
                                                       : Builtin::AnsiLowerCase;
      return builtin(id, std::move(a), ctx_.String);
    }
    case Intrinsic::Chr: {
      auto a = args(1);
      ExprPtr v = needInteger(std::move(a[0]));
      if (v->IsConst()) return MakeInt(WrapOrdinal(v->Const.Int, OrdinalKind::Char), ctx_.Char, loc);
      return Convert(ConvKind::Wrap, std::move(v), ctx_.Char);
    }
    case Intrinsic::Ord: {
      auto a = args(1);
      return ordinalAsInt(std::move(a[0]));
    }
    case Intrinsic::Succ:
    case Intrinsic::Pred: {
      auto a = args(1);
      // Taken before the argument is moved away. The step is computed on plain integers and the
      // result is given this type again: Succ('a') goes from 97 to 98 and comes back as the Char
      // 'b'.
      const PType* type = a[0]->Type->Kind == PKind::CharLiteral ? ctx_.Char : a[0]->Type;
      ExprPtr v = ordinalAsInt(std::move(a[0]));
      ExprPtr sum = Binary(which == Intrinsic::Succ ? OpKind::Add : OpKind::Sub, std::move(v),
                           MakeInt(1, ctx_.Integer, loc), loc);
      if (sum->IsConst()) {
        // Only constants can be checked during parsing: Pred(Chr(0)) yields -1, which lies below
        // the range of Char. Other values get the wrapping conversion below instead of an error.
        if (sum->Const.Int < type->Low || sum->Const.Int > type->High)
          throw ParseError(loc, "The result is out of the range of '" + TypeName(type) + "'");
        sum->Type = type;
        return sum;
      }
      return Convert(ConvKind::Wrap, std::move(sum), type);
    }
    case Intrinsic::Odd: {
      auto a = args(1);
      ExprPtr v = needInteger(std::move(a[0]));
      // Tests the lowest bit, which also works for negative numbers: -3 and 1 is 1, whereas -3 mod
      // 2 would be -1. The comparison with 0 then makes the result a Boolean.
      ExprPtr bit = Binary(OpKind::And, std::move(v), MakeInt(1, ctx_.Integer, loc), loc);
      return Binary(OpKind::Ne, std::move(bit), MakeInt(0, ctx_.Integer, loc), loc);
    }
    case Intrinsic::Abs: {
      auto a = args(1);
      const PType* t = a[0]->Type;
      if (IsInteger(t)) {
        const PType* type = t->Ordinal == OrdinalKind::S64 || t->Ordinal == OrdinalKind::U32 ? ctx_.Int64 : ctx_.Integer;
        if (a[0]->IsConst()) return MakeInt(WrapOrdinal(a[0]->Const.Int < 0 ? -a[0]->Const.Int : a[0]->Const.Int,
                                                        type->Ordinal), type, loc);
        // Computed in 64 bits because the absolute value of the smallest Integer, 2147483648, fits
        // there but not in 32 bits. Narrower types are converted back to Integer afterwards.
        a[0] = Coerce(std::move(a[0]), ctx_.Int64);
        ExprPtr r = builtin(Builtin::AbsInt, std::move(a), ctx_.Int64);
        return type == ctx_.Int64 ? std::move(r) : Convert(ConvKind::Wrap, std::move(r), type);
      }
      if (t->Kind == PKind::Float) {
        if (a[0]->IsConst()) {
          // The constant node is changed in place and returned, so it keeps its own type and
          // location.
          a[0]->Const.Float = a[0]->Const.Float < 0 ? -a[0]->Const.Float : a[0]->Const.Float;
          return std::move(a[0]);
        }
        return builtin(Builtin::AbsFloat, std::move(a), ctx_.Extended);
      }
      throw ParseError(loc, "Abs needs a number");
    }
    case Intrinsic::High:
    case Intrinsic::Low: {
      // Does not use args, because the argument may be a bare type name, which ParseExpression
      // rejects as a value.
      Expect(Tok::LParen);
      const PType* t = nullptr;
      ExprPtr value;
      if (At(Tok::Ident)) {
        const Symbol* s = CurrentScope().Find(Cur().Upper);
        // The closing parenthesis must follow directly. In High(Byte(x)) the type name begins a
        // cast, which has to be parsed as an expression.
        if (s && s->Kind == SymKind::Type && Peek().Kind == Tok::RParen) {
          t = s->Type;
          ++pos_;
        }
      }
      if (!t) {
        value = ParseExpression();
        t = value->Type;
      }
      Expect(Tok::RParen);
      bool high = which == Intrinsic::High;
      // A dynamic array has bounds only as a value; its type name alone falls through to the
      // error. Low is 0 and High is the length minus 1, which makes -1 for an empty array.
      if (t->Kind == PKind::DynArray && value) {
        if (!high) return MakeInt(0, ctx_.Integer, loc);
        auto len = std::make_unique<Expr>();
        len->Kind = ExprKind::ArrayLength;
        len->Left = std::move(value);
        len->Type = ctx_.Integer;
        len->Loc = loc;
        return Binary(OpKind::Sub, std::move(len), MakeInt(1, ctx_.Integer, loc), loc);
      }
      // The bound carries the index type, so High of array['a'..'z'] is a character and not the
      // number 122.
      if (t->Kind == PKind::StaticArray) return MakeInt(high ? t->High : t->Low, t->Index, loc);
      if (IsOrdinal(t)) {
        const PType* type = t->Kind == PKind::CharLiteral ? ctx_.Char : t;
        return MakeInt(high ? t->High : t->Low, type, loc);
      }
      throw ParseError(loc, std::string(high ? "High" : "Low") + " needs an ordinal type or an array");
    }
    case Intrinsic::StringOfChar: {
      auto a = args(2);
      a[0] = Coerce(std::move(a[0]), ctx_.Char);
      a[1] = toInt(std::move(a[1]));
      return builtin(Builtin::StringOfChar, std::move(a), ctx_.String);
    }
    case Intrinsic::Format: {
      // Parsed by hand because ParseExpression would read the bracketed list as a set constructor
      // and reject strings or mixed types in it. The list may be empty, but its brackets are
      // required.
      Expect(Tok::LParen);
      std::vector<ExprPtr> a;
      a.push_back(toStr(ParseExpression()));
      Expect(Tok::Comma);
      SourceLoc listLoc = Loc();
      Expect(Tok::LBracket);
      auto list = std::make_unique<Expr>();
      list->Kind = ExprKind::ConstArray;
      list->Type = ctx_.ConstArray;
      list->Loc = listLoc;
      if (!At(Tok::RBracket)) {
        do {
          ExprPtr item = ParseExpression();
          // Determined from the type as written, before the conversions below replace the item.
          std::int32_t kind = ConstKindOf(item->Type);
          if (kind < 0) throw ParseError(item->Loc, "This value cannot be formatted");
          if (item->Type->Kind == PKind::CharLiteral) item = Coerce(std::move(item), ctx_.Char);
          if (kind == 1) item = Coerce(std::move(item), ctx_.Int64);
          // ConstKinds and Args grow together, so one index finds a value and its kind.
          list->ConstKinds.push_back(kind);
          list->Args.push_back(std::move(item));
        } while (Accept(Tok::Comma));
      }
      Expect(Tok::RBracket);
      Expect(Tok::RParen);
      a.push_back(std::move(list));
      return builtin(Builtin::Format, std::move(a), ctx_.String);
    }
    case Intrinsic::FloatToStr: {
      auto a = args(1);
      a[0] = Coerce(std::move(a[0]), ctx_.Extended);
      return builtin(Builtin::FloatToStr, std::move(a), ctx_.String);
    }
    case Intrinsic::StrToFloat: {
      auto a = args(1);
      a[0] = toStr(std::move(a[0]));
      return builtin(Builtin::StrToFloat, std::move(a), ctx_.Extended);
    }
    case Intrinsic::Round:
    case Intrinsic::Trunc: {
      auto a = args(1);
      // Integers are accepted too and widened to Extended first. The result is an Int64, as a
      // rounded float can exceed 32 bits.
      a[0] = Coerce(std::move(a[0]), ctx_.Extended);
      return builtin(which == Intrinsic::Round ? Builtin::Round : Builtin::Trunc, std::move(a), ctx_.Int64);
    }
    case Intrinsic::Assigned: {
      auto a = args(1);
      const PType* t = a[0]->Type;
      // A dynamic array is tested by its length, so an empty one counts as not assigned. Objects
      // and procedural values are compared with nil below.
      if (t->Kind == PKind::DynArray) {
        auto len = std::make_unique<Expr>();
        len->Kind = ExprKind::ArrayLength;
        len->Left = std::move(a[0]);
        len->Type = ctx_.Integer;
        len->Loc = loc;
        return Binary(OpKind::Ne, std::move(len), MakeInt(0, ctx_.Integer, loc), loc);
      }
      if (t->Kind != PKind::Class && t->Kind != PKind::ProcType)
        throw ParseError(loc, "Assigned needs an object, a procedure or an array");
      ConstValue nil;
      nil.Type = ConstValue::Kind::Nil;
      return Binary(OpKind::Ne, std::move(a[0]), MakeConst(nil, ctx_.NilType, loc), loc);
    }
    case Intrinsic::GetExceptionMessage: {
      // Called only to consume an optional empty pair of parentheses; the list it returns is not
      // needed.
      args(0);
      auto e = std::make_unique<Expr>();
      e->Kind = ExprKind::GetExceptionMessage;
      e->Type = ctx_.String;
      e->Loc = loc;
      return e;
    }
    // Functions without a case above have no meaning inside an expression and are rejected at
    // their name.
    default:
      throw ParseError(loc, "This procedure has no value and must be called as a statement");
  }
}

}  // namespace pascal
