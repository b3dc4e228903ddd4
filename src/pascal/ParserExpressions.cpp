// Expressions: operators by precedence, factors, designators with their
// selectors (fields, indexes, members, calls), set constructors and casts.
#include "pascal/Parser.h"

namespace pascal {

// Parses expressions by recursive descent and builds a tree of typed Expr nodes, checking types
// while it reads. Control runs from comparisons through sums and terms to factors, so an operator
// handled deeper in that chain binds tighter. Names go through ParseDesignator, and ParseSelectors
// then wraps the result in field, index, member and call nodes. The methods share the token
// position pos_, which a method leaves behind what it consumed, the with stack withs_ and the type
// context ctx_. Errors are thrown and end the parse of the expression.
ExprPtr Parser::ConstantExpression() {
  SourceLoc loc = Loc();
  ExprPtr e = ParseExpression();
  // The location was taken before parsing, so the error points at the start of the expression and
  // not at the token behind it.
  if (!e->IsConst()) throw ParseError(loc, "Expected a constant expression");
  return e;
}

// Takes at most one comparison, since there is no loop: in a = b = c the second '=' is left for
// the caller. Because 'and' binds tighter, a = 1 and b = 2 reads as a = (1 and b), with '= 2' left
// over, so such conditions need parentheses.
ExprPtr Parser::ParseExpression() {
  ExprPtr left = ParseSimpleExpression();
  SourceLoc loc = Loc();
  OpKind op;
  switch (Cur().Kind) {
    case Tok::Equal: op = OpKind::Eq; break;
    case Tok::NotEqual: op = OpKind::Ne; break;
    case Tok::Less: op = OpKind::Lt; break;
    case Tok::LessEqual: op = OpKind::Le; break;
    case Tok::Greater: op = OpKind::Gt; break;
    case Tok::GreaterEqual: op = OpKind::Ge; break;
    case Tok::KwIn: op = OpKind::In; break;
    // The right side is a type name and not an expression, so this case consumes its own tokens,
    // builds the node itself and returns before the common path below can call
    // ParseSimpleExpression.
    case Tok::KwIs: {
      ++pos_;
      SourceLoc typeLoc = Loc();
      const PType* t = ParseTypeName();
      if (left->Type->Kind != PKind::Class || t->Kind != PKind::Class)
        throw ParseError(typeLoc, "'is' needs an object and a class");
      auto e = std::make_unique<Expr>();
      e->Kind = ExprKind::Is;
      e->Left = std::move(left);
      e->Class = t->Class;
      e->Type = ctx_.Boolean;
      e->Loc = loc;
      return e;
    }
    default:
      return left;
  }
  ++pos_;
  ExprPtr right = ParseSimpleExpression();
  return Binary(op, std::move(left), std::move(right), loc);
}

// The loop folds each new operand into left, which makes the operators left-associative: 10 - 3 -
// 2 becomes (10 - 3) - 2 and gives 5. Recursing on the right side would give 9.
ExprPtr Parser::ParseSimpleExpression() {
  ExprPtr left = ParseTerm();
  while (true) {
    SourceLoc loc = Loc();
    OpKind op;
    switch (Cur().Kind) {
      case Tok::Plus: op = OpKind::Add; break;
      case Tok::Minus: op = OpKind::Sub; break;
      case Tok::KwOr: op = OpKind::Or; break;
      case Tok::KwXor: op = OpKind::Xor; break;
      default: return left;
    }
    ++pos_;
    ExprPtr right = ParseTerm();
    left = Binary(op, std::move(left), std::move(right), loc);
  }
}

// Works like ParseSimpleExpression, one level tighter. 'and', 'shl' and 'shr' rank with '*' here,
// so 1 + 2 shl 3 is 1 + (2 shl 3), which is 17.
ExprPtr Parser::ParseTerm() {
  ExprPtr left = ParseFactor();
  while (true) {
    SourceLoc loc = Loc();
    OpKind op;
    switch (Cur().Kind) {
      case Tok::Star: op = OpKind::Mul; break;
      case Tok::Slash: op = OpKind::FloatDiv; break;
      case Tok::KwDiv: op = OpKind::IntDiv; break;
      case Tok::KwMod: op = OpKind::Mod; break;
      case Tok::KwAnd: op = OpKind::And; break;
      case Tok::KwShl: op = OpKind::Shl; break;
      case Tok::KwShr: op = OpKind::Shr; break;
      case Tok::KwAs: {
        ++pos_;
        SourceLoc typeLoc = Loc();
        const PType* t = ParseTypeName();
        if (left->Type->Kind != PKind::Class || t->Kind != PKind::Class)
          throw ParseError(typeLoc, "'as' needs an object and a class");
        auto e = std::make_unique<Expr>();
        e->Kind = ExprKind::As;
        e->Left = std::move(left);
        e->Class = t->Class;
        e->Type = t;
        e->Loc = loc;
        // The cast result can carry selectors, which a plain operator result cannot. The
        // 'continue' then skips the shared code below the switch, because the type name has
        // already been consumed and no right operand follows.
        left = ParseSelectors(std::move(e));
        continue;
      }
      default: return left;
    }
    ++pos_;
    ExprPtr right = ParseFactor();
    left = Binary(op, std::move(left), std::move(right), loc);
  }
}

// Reads one operand with its prefix operators. Parentheses, signs and 'not' recurse back into this
// method, so the guard object lives once per open nesting level. Token values are copied out of t
// before pos_ moves on.
ExprPtr Parser::ParseFactor() {
  DepthGuard guard(*this);
  SourceLoc loc = Loc();
  const Token& t = Cur();
  switch (t.Kind) {
    case Tok::Integer: {
      if (t.Overflow) Fail("Integer constant too large");
      std::int64_t v = t.Int;
      bool hex = t.Hex;
      ++pos_;
      // The value picks the type: 2147483647 is an Integer, 2147483648 no longer fits 32 bits and
      // becomes an Int64. A minus sign is not part of the literal and is applied later by the
      // Tok::Minus case.
      ExprPtr e = MakeInt(v, v >= INT32_MIN && v <= INT32_MAX ? ctx_.Integer : ctx_.Int64, loc);
      // Marks hex literals that fit 32 unsigned bits, so $FFFFFFFF stays distinguishable from
      // 4294967295 written in decimal, although both hold the same Int64 value.
      e->Const.BitPattern = hex && v >= 0 && v <= UINT32_MAX;
      return e;
    }
    case Tok::Float: {
      ConstValue c;
      c.Type = ConstValue::Kind::Float;
      c.Float = t.Float;
      ++pos_;
      return MakeConst(c, ctx_.Extended, loc);
    }
    case Tok::String: {
      ConstValue c;
      c.Type = ConstValue::Kind::String;
      c.Text = t.Text;
      ++pos_;
      // A literal of one character is kept as its ordinal with the type CharLiteral, so it can
      // still serve as a character or as a string: 'A' becomes 65. The empty string and longer
      // ones stay strings.
      if (c.Text.size() == 1) {
        c.Type = ConstValue::Kind::Int;
        // Without the cast a byte above 127 would turn negative where char is signed: $E9 must
        // give 233 and not -23.
        c.Int = static_cast<std::uint8_t>(c.Text[0]);
        return MakeConst(c, ctx_.CharLiteral, loc);
      }
      return MakeConst(c, ctx_.String, loc);
    }
    case Tok::KwNil: {
      ++pos_;
      ConstValue c;
      c.Type = ConstValue::Kind::Nil;
      return MakeConst(c, ctx_.NilType, loc);
    }
    case Tok::LParen: {
      ++pos_;
      ExprPtr e = ParseExpression();
      Expect(Tok::RParen);
      return ParseSelectors(std::move(e));
    }
    // The operand is a single factor, so not a = b reads as (not a) = b. The minus sign below
    // binds the same way: -a * b is (-a) * b.
    case Tok::KwNot: {
      ++pos_;
      return Unary(OpKind::Not, ParseFactor(), loc);
    }
    case Tok::Minus: {
      ++pos_;
      return Unary(OpKind::Neg, ParseFactor(), loc);
    }
    // A leading plus leaves no node in the tree; only the type of its operand is checked.
    case Tok::Plus: {
      ++pos_;
      ExprPtr e = ParseFactor();
      if (!IsInteger(e->Type) && e->Type->Kind != PKind::Float) throw ParseError(loc, "'+' needs a number");
      return e;
    }
    case Tok::LBracket:
      ++pos_;
      return ParseSetConstructor(loc);
    case Tok::At: {
      ++pos_;
      SourceLoc nameLoc = Loc();
      std::string name = ExpectIdent();
      const Symbol* s = CurrentScope().Find(UpperCase(name));
      if (!s || s->Kind != SymKind::Proc || s->Proc->Kind != ProcKind::Script)
        throw ParseError(nameLoc, "'@' needs a procedure of the script");
      // Each '@' creates a new procedural type that carries the signature of the procedure. The
      // node refers to the procedure and does not call it, whereas a bare procedure name in
      // ParseDesignator is a call.
      PType* type = ctx_.NewType(PKind::ProcType);
      type->Sig = s->Proc->Sig;
      auto e = std::make_unique<Expr>();
      e->Kind = ExprKind::ProcRef;
      e->Proc = s->Proc;
      e->Type = type;
      e->Loc = loc;
      return e;
    }
    case Tok::Ident:
      return ParseDesignator();
    default:
      FailExpected("an expression");
  }
}

// Expects the '[' to be consumed already; loc is its position. The result is one constant when
// each bound and element is constant, otherwise a SetCons node that keeps the items. An empty []
// counts as constant and leaves the element type null.
ExprPtr Parser::ParseSetConstructor(SourceLoc loc) {
  std::vector<ExprPtr> items;
  const PType* element = nullptr;
  bool allConst = true;
  if (!At(Tok::RBracket)) {
    do {
      ExprPtr item = ParseExpression();
      if (!IsOrdinal(item->Type)) throw ParseError(item->Loc, "Set elements must be ordinal");
      if (element && !SameFamily(element, item->Type)) throw ParseError(item->Loc, "Set elements of different types");
      // The first item fixes the element type for those that follow. A character literal is
      // widened to Char, so that the set does not carry the literal's special type.
      if (!element) element = item->Type->Kind == PKind::CharLiteral ? ctx_.Char : item->Type;
      if (Accept(Tok::DotDot)) {
        ExprPtr high = ParseExpression();
        if (!SameFamily(element, high->Type)) throw ParseError(high->Loc, "Set elements of different types");
        auto range = std::make_unique<Expr>();
        range->Kind = ExprKind::Range;
        range->Loc = item->Loc;
        range->Type = element;
        // Has to run before the two moves below, which leave item and high empty.
        allConst = allConst && item->IsConst() && high->IsConst();
        range->Left = std::move(item);
        range->Right = std::move(high);
        items.push_back(std::move(range));
      } else {
        allConst = allConst && item->IsConst();
        items.push_back(std::move(item));
      }
    } while (Accept(Tok::Comma));
  }
  Expect(Tok::RBracket);
  PType* type = ctx_.NewType(PKind::Set);
  // Integer sets get Byte as element type whatever the width of their items, which matches the 0
  // to 255 that the bit map can hold.
  if (element && IsInteger(element)) element = ctx_.Byte;
  type->Element = element;
  if (allConst) {
    ConstValue c;
    c.Type = ConstValue::Kind::Set;
    // Sets one bit in an array of 64-bit words: 70 goes to word 70 >> 6 = 1, bit 70 & 63 = 6. The
    // range check must come first, as a value outside it would index beyond the 256 bits.
    auto add = [&](std::int64_t v, SourceLoc at) {
      if (v < 0 || v > 255) throw ParseError(at, "Set elements must lie between 0 and 255");
      c.Bits[v >> 6] |= std::uint64_t{1} << (v & 63);
    };
    for (const ExprPtr& item : items) {
      if (item->Kind == ExprKind::Range) {
        // A range whose low bound lies above its high bound, such as 5..3, runs zero times and
        // adds nothing.
        for (std::int64_t v = item->Left->Const.Int; v <= item->Right->Const.Int; ++v) {
          add(v, item->Loc);
          if (v >= 255) break;
        }
      } else {
        add(item->Const.Int, item->Loc);
      }
    }
    return MakeConst(c, type, loc);
  }
  auto e = std::make_unique<Expr>();
  e->Kind = ExprKind::SetCons;
  e->Args = std::move(items);
  e->Type = type;
  e->Loc = loc;
  return e;
}

// Searches the open with targets from the innermost outwards and returns null when none has the
// name. The token position differs by result: a record field leaves the identifier current, while
// a class member is stepped over, because ParseMemberAccess goes on to read arguments or indexes.
ExprPtr Parser::WithLookup(const std::string& upper, SourceLoc loc) {
  for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
    VarDecl* v = it->Var;
    const PType* t = v->Type;
    if (t->Kind == PKind::Record) {
      for (std::size_t i = 0; i < t->Fields.size(); ++i) {
        if (t->Fields[i].Upper != upper) continue;
        auto e = std::make_unique<Expr>();
        e->Kind = ExprKind::Field;
        e->Left = MakeVar(v, loc);
        e->FieldIndex = static_cast<std::int32_t>(i);
        e->Type = t->Fields[i].Type;
        e->Loc = loc;
        return e;
      }
    } else if (t->Kind == PKind::Class) {
      if (const MemberDecl* m = t->Class->Find(upper)) {
        ++pos_;
        return ParseMemberAccess(MakeVar(v, loc), t->Class, m, loc);
      }
    }
  }
  return nullptr;
}

// Resolves an identifier and hands the node to ParseSelectors. With targets are asked before the
// scope, so inside a with block a field hides a local variable of the same name. Lookup uses the
// upper-case form, while messages show the name as typed.
ExprPtr Parser::ParseDesignator() {
  SourceLoc loc = Loc();
  std::string name = Cur().Text;
  std::string upper = Cur().Upper;
  if (ExprPtr with = WithLookup(upper, loc)) {
    // Makes up for that difference. ParseMemberAccess yields MethodCall or PropGet nodes and no
    // Field node, so the kind tells whether the identifier still has to be consumed.
    if (with->Kind == ExprKind::Field) ++pos_;
    return ParseSelectors(std::move(with));
  }
  const Symbol* s = CurrentScope().Find(upper);
  if (!s) Fail("Unknown identifier '" + name + "'");
  ++pos_;
  switch (s->Kind) {
    case SymKind::Const:
      return ParseSelectors(MakeConst(s->Const, s->Type, loc));
    case SymKind::Var:
      return ParseSelectors(MakeVar(s->Var, loc));
    case SymKind::Type: {
      // A type name has two uses in an expression: followed by '(' it is a cast, and followed by
      // '.' on a class it must name a constructor. Anything else falls through to the error below.
      if (At(Tok::LParen)) return ParseSelectors(ParseCast(s->Type, loc));
      if (At(Tok::Dot) && s->Type->Kind == PKind::Class) {
        ++pos_;
        SourceLoc memberLoc = Loc();
        std::string memberName = ExpectIdent();
        const MemberDecl* m = s->Type->Class->Find(UpperCase(memberName));
        if (!m || m->Kind != MemberKind::Constructor)
          throw ParseError(memberLoc, "'" + memberName + "' is no constructor of " + s->Type->Name);
        auto e = std::make_unique<Expr>();
        e->Kind = ExprKind::New;
        e->Class = s->Type->Class;
        e->Member = m;
        e->Type = s->Type;
        e->Loc = loc;
        e->Args = ParseArgs(m->Sig, memberLoc, true);
        return ParseSelectors(std::move(e));
      }
      throw ParseError(loc, "The type '" + name + "' cannot be used as a value");
    }
    case SymKind::Proc:
      // Naming a procedure calls it, with or without parentheses.
      return ParseSelectors(ParseCallArgs(s->Proc, loc));
    case SymKind::Intrinsic:
      return ParseSelectors(ParseIntrinsic(s->Which, loc));
  }
  Fail("Unknown identifier '" + name + "'");
}

// Reads an optional argument list, so Foo and Foo() both give an empty one. CheckArgs runs in
// either case, which means that a call without parentheses is still measured against the
// signature.
std::vector<ExprPtr> Parser::ParseArgs(const ProcSig& sig, SourceLoc loc, bool parens) {
  std::vector<ExprPtr> args;
  if (parens && Accept(Tok::LParen)) {
    if (!At(Tok::RParen)) {
      do {
        args.push_back(ParseExpression());
      } while (Accept(Tok::Comma));
    }
    Expect(Tok::RParen);
  }
  CheckArgs(sig, args, loc);
  return args;
}

ExprPtr Parser::ParseCallArgs(ProcDecl* proc, SourceLoc loc) {
  auto e = std::make_unique<Expr>();
  e->Kind = ExprKind::Call;
  e->Proc = proc;
  e->Loc = loc;
  e->Type = proc->Sig.Result ? proc->Sig.Result : ctx_.NewType(PKind::Void);
  e->Args = ParseArgs(proc->Sig, loc, true);
  return e;
}

// Builds the access to a member of object. The current token must be the one behind the member
// name, or the '[' itself when ParseSelectors comes here for a default property.
ExprPtr Parser::ParseMemberAccess(ExprPtr object, const ClassDecl* cls, const MemberDecl* member, SourceLoc loc) {
  auto e = std::make_unique<Expr>();
  e->Left = std::move(object);
  e->Member = member;
  e->Class = cls;
  e->Loc = loc;
  switch (member->Kind) {
    case MemberKind::Constructor:
      throw ParseError(loc, "A constructor is called on the class: " + cls->Name + "." + member->Name);
    case MemberKind::Method:
      e->Kind = ExprKind::MethodCall;
      e->Type = member->Sig.Result ? member->Sig.Result : ctx_.NewType(PKind::Void);
      e->Args = ParseArgs(member->Sig, loc, true);
      return e;
    case MemberKind::Property: {
      e->Kind = ExprKind::PropGet;
      e->Type = member->Sig.Result;
      std::vector<ExprPtr> args;
      // A property with parameters demands its index list in brackets; one without parameters
      // leaves a following '[' to ParseSelectors, which applies it to the property's value.
      if (!member->Sig.Params.empty()) {
        Expect(Tok::LBracket);
        do {
          args.push_back(ParseExpression());
        } while (Accept(Tok::Comma));
        Expect(Tok::RBracket);
      }
      CheckArgs(member->Sig, args, loc);
      e->Args = std::move(args);
      // A property that cannot be read is accepted only as the direct target of an assignment:
      // with P write-only, Obj.P := 1 passes, but Obj.P.X := 1 fails because a dot follows P.
      if (!member->CanRead && !At(Tok::Assign))
        throw ParseError(loc, "The property '" + member->Name + "' cannot be read");
      return e;
    }
  }
  return e;
}

// Wraps base in one node per selector, with the earlier node on its left, until the next token is
// no selector. For a.b[1] the outermost node is the index, and the field access lies below it.
ExprPtr Parser::ParseSelectors(ExprPtr base) {
  for (int count = 0;; ++count) {
    // Bounds the length of one chain: 200 selectors pass, and after a 201st the next round fails.
    // A list such as [i, j] counts as one round.
    if (count > 200) Fail("Too many selectors");
    SourceLoc loc = Loc();
    if (At(Tok::Dot)) {
      ++pos_;
      SourceLoc nameLoc = Loc();
      std::string name = ExpectIdent();
      std::string upper = UpperCase(name);
      const PType* t = base->Type;
      if (t->Kind == PKind::Record) {
        bool found = false;
        for (std::size_t i = 0; i < t->Fields.size(); ++i) {
          if (t->Fields[i].Upper != upper) continue;
          auto e = std::make_unique<Expr>();
          e->Kind = ExprKind::Field;
          e->FieldIndex = static_cast<std::int32_t>(i);
          e->Type = t->Fields[i].Type;
          e->Loc = nameLoc;
          e->Left = std::move(base);
          base = std::move(e);
          found = true;
          break;
        }
        if (!found) throw ParseError(nameLoc, "Unknown field '" + name + "'");
        continue;
      }
      if (t->Kind == PKind::Class) {
        const MemberDecl* m = t->Class->Find(upper);
        if (!m) throw ParseError(nameLoc, "Unknown member '" + name + "' of " + t->Name);
        base = ParseMemberAccess(std::move(base), t->Class, m, nameLoc);
        continue;
      }
      throw ParseError(loc, "'.' needs a record or an object");
    }
    if (At(Tok::LBracket)) {
      const PType* t = base->Type;
      // The '[' is not consumed here, because ParseMemberAccess expects to find it when it reads
      // the index list of the default property.
      if (t->Kind == PKind::Class) {
        const MemberDecl* m = t->Class->DefaultProperty();
        if (!m) throw ParseError(loc, t->Name + " has no default property");
        base = ParseMemberAccess(std::move(base), t->Class, m, loc);
        continue;
      }
      ++pos_;
      // A[i, j] builds the same nodes as A[i][j]. The type is read again for each index, since
      // base has become the element chosen by the previous one.
      do {
        SourceLoc indexLoc = Loc();
        ExprPtr index = ParseExpression();
        const PType* bt = base->Type;
        auto e = std::make_unique<Expr>();
        e->Loc = base->Loc;
        if (bt->Kind == PKind::StaticArray) {
          e->Kind = ExprKind::Index;
          // A static array converts the index to its declared index type, which need not be an
          // integer type. Dynamic arrays and strings accept integers alone.
          index = Coerce(std::move(index), bt->Index, "as array index");
          e->Type = bt->Element;
        } else if (bt->Kind == PKind::DynArray) {
          e->Kind = ExprKind::Index;
          if (!IsInteger(index->Type)) throw ParseError(indexLoc, "An index must be an integer");
          e->Type = bt->Element;
        } else if (bt->Kind == PKind::String) {
          e->Kind = ExprKind::StrIndex;
          if (!IsInteger(index->Type)) throw ParseError(indexLoc, "An index must be an integer");
          e->Type = ctx_.Char;
        } else {
          throw ParseError(indexLoc, "'[' needs an array or a string");
        }
        e->Left = std::move(base);
        e->Right = std::move(index);
        base = std::move(e);
      } while (Accept(Tok::Comma));
      Expect(Tok::RBracket);
      continue;
    }
    // A procedural value is called only when '(' follows; without it the value itself is the
    // result, so it can be assigned or compared.
    if (At(Tok::LParen) && base->Type->Kind == PKind::ProcType) {
      auto e = std::make_unique<Expr>();
      e->Kind = ExprKind::IndirectCall;
      e->Loc = loc;
      e->Type = base->Type->Sig.Result ? base->Type->Sig.Result : ctx_.NewType(PKind::Void);
      e->Args = ParseArgs(base->Type->Sig, loc, true);
      // Base is moved last, because the lines above still reach the signature through it.
      e->Left = std::move(base);
      base = std::move(e);
      continue;
    }
    if (At(Tok::Caret)) Fail("Pointers are not supported");
    return base;
  }
}

// Tries the permitted casts from ordinal to class and takes the first that fits. Ordinal constants
// are wrapped during parsing and stay constants, while other ordinals get a conversion node.
ExprPtr Parser::ParseCast(const PType* type, SourceLoc loc) {
  Expect(Tok::LParen);
  ExprPtr e = ParseExpression();
  Expect(Tok::RParen);
  const PType* src = e->Type;
  if (type->Kind == PKind::Ordinal && IsOrdinal(src)) {
    if (e->IsConst()) return MakeInt(WrapOrdinal(e->Const.Int, type->Ordinal), type, loc);
    return Convert(ConvKind::Wrap, std::move(e), type);
  }
  if (type->Kind == PKind::String && IsStringLike(src)) return Coerce(std::move(e), type);
  if (type->Kind == PKind::Float && (IsInteger(src) || src->Kind == PKind::Float)) return Coerce(std::move(e), type);
  if (type->Kind == PKind::Class && (src->Kind == PKind::Class || src->Kind == PKind::Nil)) {
    // Nil and casts towards an ancestor need no test of the object's class. Other class casts
    // become the same As node that the 'as' operator builds.
    if (src->Kind == PKind::Nil || src->Class->InheritsFrom(type->Class)) return Coerce(std::move(e), type);
    auto as = std::make_unique<Expr>();
    as->Kind = ExprKind::As;
    as->Left = std::move(e);
    as->Class = type->Class;
    as->Type = type;
    as->Loc = loc;
    return as;
  }
  if (SameType(type, src)) return e;
  throw ParseError(loc, "Invalid type cast from '" + TypeName(src) + "' to '" + TypeName(type) + "'");
}

}  // namespace pascal
