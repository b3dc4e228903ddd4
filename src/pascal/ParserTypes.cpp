// Type declarations: names, subranges, enumerations, sets, arrays, records,
// procedural types, and (in the host's declarations only) classes.
#include "pascal/Parser.h"

namespace pascal {

// Turns type declarations into PType objects that ctx_ creates and the rest of the compiler refers
// to by pointer. ParseType accepts the full syntax and recurses for element, index and field
// types, while ParseTypeName takes just a declared name, optionally behind "array of", as
// parameters of properties, results and parent classes require. Ranges of constants end in
// SubrangeType, which picks the storage for integers through SmallestIntegerType. Enumerations and
// classes also declare names as they are parsed, and a class is entered before its members so that
// they can refer to it.
const PType* Parser::SmallestIntegerType(std::int64_t low, std::int64_t high) {
  PType* t = ctx_.NewType(PKind::Ordinal);
  t->Low = low;
  t->High = high;
  // The exact bounds stay in Low and High; this only picks the storage. Narrow kinds are tried
  // first, and unsigned before signed at each width: 0..100 becomes U8, while -1..200 fails U8 for
  // its low end, S8 for its high end and U16 again for the low end, and becomes S16.
  if (low >= 0 && high <= 255)
    t->Ordinal = OrdinalKind::U8;
  else if (low >= -128 && high <= 127)
    t->Ordinal = OrdinalKind::S8;
  else if (low >= 0 && high <= 65535)
    t->Ordinal = OrdinalKind::U16;
  else if (low >= -32768 && high <= 32767)
    t->Ordinal = OrdinalKind::S16;
  else if (low >= INT32_MIN && high <= INT32_MAX)
    t->Ordinal = OrdinalKind::S32;
  else if (low >= 0 && high <= UINT32_MAX)
    t->Ordinal = OrdinalKind::U32;
  else
    t->Ordinal = OrdinalKind::S64;
  return t;
}

const PType* Parser::SubrangeType(const ExprPtr& low, const ExprPtr& high) {
  // Both ends have to be known now, since the bounds are stored in the type.
  if (!low->IsConst() || !high->IsConst() || !IsOrdinal(low->Type) || !IsOrdinal(high->Type))
    throw ParseError(low->Loc, "Expected an ordinal constant range");
  // Refuses mixtures such as a Boolean with an integer, or names from two different enumerations.
  if (!SameFamily(low->Type, high->Type)) throw ParseError(high->Loc, "Both ends of a range need the same type");
  std::int64_t lo = low->Const.Int, hi = high->Const.Int;
  // Equal ends are allowed and give a type with a single value.
  if (lo > hi) throw ParseError(high->Loc, "The range ends before it starts");
  if (IsInteger(low->Type)) return SmallestIntegerType(lo, hi);
  PType* t = ctx_.NewType(PKind::Ordinal);
  t->Low = lo;
  t->High = hi;
  if (IsChar(low->Type)) {
    t->Ordinal = OrdinalKind::Char;
  } else if (IsBoolean(low->Type)) {
    t->Ordinal = OrdinalKind::Boolean;
  } else {
    t->Ordinal = OrdinalKind::Enum;
    // Base is copied from the low end, so a subrange of a subrange still points to the enumeration
    // itself, which is what SameFamily compares.
    t->Base = low->Type->Base;
  }
  return t;
}

const PType* Parser::ParseTypeName() {
  if (At(Tok::KwArray)) {
    ++pos_;
    Expect(Tok::KwOf);
    PType* t = ctx_.NewType(PKind::DynArray);
    // Recursion allows "array of array of T", but the innermost element has to be a declared name.
    t->Element = ParseTypeName();
    return t;
  }
  SourceLoc loc = Loc();
  std::string name = ExpectIdent();
  const Symbol* s = CurrentScope().Find(UpperCase(name));
  if (!s) throw ParseError(loc, "Unknown type '" + name + "'");
  if (s->Kind != SymKind::Type) throw ParseError(loc, "'" + name + "' is not a type");
  return s->Type;
}

const PType* Parser::ParseType() {
  switch (Cur().Kind) {
    case Tok::KwArray:
      return ParseArrayType();
    case Tok::KwRecord:
      return ParseRecordType();
    case Tok::LParen:
      return ParseEnumType();
    case Tok::KwSet: {
      ++pos_;
      Expect(Tok::KwOf);
      SourceLoc loc = Loc();
      const PType* element = ParseType();
      // The whole range of the element type is tested, not the values in use: -1..5 fails for its
      // low end and 0..256 for its high end.
      if (!IsOrdinal(element) || element->Low < 0 || element->High > 255)
        throw ParseError(loc, "Sets may only have ordinal elements between 0 and 255");
      PType* t = ctx_.NewType(PKind::Set);
      t->Element = element;
      return t;
    }
    case Tok::KwProcedure:
    case Tok::KwFunction: {
      // Has to be read before the token is skipped.
      bool isFunction = At(Tok::KwFunction);
      ++pos_;
      return ParseProcType(isFunction);
    }
    case Tok::KwClass:
      Fail("Classes cannot be declared here");
    case Tok::Ident: {
      // "packed" is accepted in front of a type and has no effect on the result.
      if (Cur().Upper == "PACKED") {
        ++pos_;
        return ParseType();
      }
      const Symbol* s = CurrentScope().Find(Cur().Upper);
      if (!s && Peek().Kind != Tok::DotDot) Fail("Unknown type '" + Cur().Text + "'");
      // A name followed by ".." or "(" is not taken as the type itself but left to the constant
      // expression below, as the low end of a range.
      if (s && s->Kind == SymKind::Type && Peek().Kind != Tok::DotDot && Peek().Kind != Tok::LParen) {
        ++pos_;
        if (s->Type->Kind == PKind::String && At(Tok::LBracket)) {  // string[80]: a string all the same
          ++pos_;
          ConstantExpression();
          Expect(Tok::RBracket);
        }
        return s->Type;
      }
      break;
    }
    default:
      break;
  }
  ExprPtr low = ConstantExpression();
  if (!At(Tok::DotDot)) {
    // A constant without ".." means that something other than a type was written, as in "x: 5",
    // hence the different message.
    if (low->IsConst()) Fail("Expected a type");
    FailExpected("'..'");
  }
  ++pos_;
  ExprPtr high = ConstantExpression();
  return SubrangeType(low, high);
}

const PType* Parser::ParseEnumType() {
  Expect(Tok::LParen);
  PType* t = ctx_.NewType(PKind::Ordinal);
  t->Ordinal = OrdinalKind::Enum;
  // An enumeration is its own Base, so it and its subranges meet at the same pointer in
  // SameFamily.
  t->Base = t;
  std::vector<std::string> names;
  do {
    std::string name = ExpectIdent();
    names.push_back(name);
  } while (Accept(Tok::Comma));
  Expect(Tok::RParen);
  t->EnumNames = names;
  t->Low = 0;
  // The loop above reads at least one name, so High is not below 0; three names give 0..2.
  t->High = static_cast<std::int64_t>(names.size()) - 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    Symbol s;
    s.Kind = SymKind::Const;
    s.Name = names[i];
    s.Type = t;
    s.Const.Type = ConstValue::Kind::Int;
    s.Const.Int = static_cast<std::int64_t>(i);
    // Each name becomes a constant of the new type with its position as value: in "(Red, Green,
    // Blue)" Green is 1. The names are declared outside the type, even if the enumeration stands
    // inside a record.
    DeclareName(UpperCase(names[i]), s);
  }
  return t;
}

const PType* Parser::ParseArrayType() {
  Expect(Tok::KwArray);
  if (Accept(Tok::KwOf)) {
    PType* t = ctx_.NewType(PKind::DynArray);
    t->Element = ParseType();
    return t;
  }
  Expect(Tok::LBracket);
  std::vector<const PType*> indexes;
  do {
    SourceLoc loc = Loc();
    const PType* index = ParseType();
    if (!IsOrdinal(index)) throw ParseError(loc, "An array index must be of an ordinal type");
    // Checked for each index: 0..1048575 still passes, 0..1048576 does not.
    if (index->High - index->Low >= (1 << 20)) throw ParseError(loc, "The array is too large");
    indexes.push_back(index);
  } while (Accept(Tok::Comma));
  Expect(Tok::RBracket);
  Expect(Tok::KwOf);
  const PType* element = ParseType();
  // Several indexes become nested arrays, built from the last one outwards. "array[0..2, 0..4] of
  // T" first wraps T in 0..4 and then that in 0..2, so the first index selects the outer array.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    PType* t = ctx_.NewType(PKind::StaticArray);
    t->Index = *it;
    t->Low = (*it)->Low;
    t->High = (*it)->High;
    t->Element = element;
    element = t;
  }
  return element;
}

const PType* Parser::ParseRecordType() {
  Expect(Tok::KwRecord);
  PType* t = ctx_.NewType(PKind::Record);
  while (!At(Tok::KwEnd)) {
    std::vector<std::string> names;
    do {
      names.push_back(ExpectIdent());
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    const PType* type = ParseType();
    for (const std::string& n : names) {
      std::string upper = UpperCase(n);
      // The fields of the same name list are already in t->Fields one by one, so "a, A: Integer"
      // is caught too; case does not matter.
      for (const FieldDecl& f : t->Fields)
        if (f.Upper == upper) Fail("Field redeclared: '" + n + "'");
      t->Fields.push_back({n, upper, type});
    }
    // The semicolon before "end" is optional.
    if (!Accept(Tok::Semicolon)) break;
  }
  Expect(Tok::KwEnd);
  return t;
}

const PType* Parser::ParseProcType(bool isFunction) {
  PType* t = ctx_.NewType(PKind::ProcType);
  t->Sig = ParseParamList();
  if (isFunction) {
    Expect(Tok::Colon);
    t->Sig.Result = ParseTypeName();
  }
  // "of object" is checked and skipped but leaves no trace in the type, so types with and without
  // it compare equal in SameSignature.
  if (Accept(Tok::KwOf)) {
    if (!At(Tok::Ident) || Cur().Upper != "OBJECT") FailExpected("'object'");
    ++pos_;
  }
  return t;
}

// Handles a forward declaration, the completion of one and a full declaration at once. Completing
// reuses the ClassDecl and PType made earlier, so pointers taken from the forward declaration
// remain right.
const PType* Parser::ParseClassType(const std::string& name) {
  Expect(Tok::KwClass);
  std::string upper = UpperCase(name);
  ClassDecl* cls = nullptr;
  // Only a class that is still undefined may be completed; otherwise cls stays null and the name
  // goes through DeclareName again.
  if (const Symbol* s = ctx_.Host.FindHere(upper); s && s->Kind == SymKind::Type && s->Type->Kind == PKind::Class &&
                                                     !s->Type->Class->Defined) {
    cls = s->Type->Class;
  }
  if (At(Tok::Semicolon)) {  // forward declaration
    if (!cls) {
      auto decl = std::make_unique<ClassDecl>();
      decl->Name = name;
      decl->Upper = upper;
      PType* t = ctx_.NewType(PKind::Class, name);
      t->Class = decl.get();
      decl->Type = t;
      Symbol s;
      s.Kind = SymKind::Type;
      s.Name = name;
      s.Type = t;
      DeclareName(upper, s);
      // ctx_.Classes takes ownership; the pointer in t->Class stays good because moving a
      // unique_ptr does not move its object.
      ctx_.Classes.push_back(std::move(decl));
      return t;
    }
    return cls->Type;
  }
  if (!cls) {
    auto decl = std::make_unique<ClassDecl>();
    decl->Name = name;
    decl->Upper = upper;
    PType* t = ctx_.NewType(PKind::Class, name);
    t->Class = decl.get();
    decl->Type = t;
    Symbol s;
    s.Kind = SymKind::Type;
    s.Name = name;
    s.Type = t;
    DeclareName(upper, s);
    cls = decl.get();
    ctx_.Classes.push_back(std::move(decl));
  }
  // The parent when no other is named in parentheses.
  cls->Parent = ctx_.TObject;
  if (Accept(Tok::LParen)) {
    SourceLoc loc = Loc();
    const PType* parent = ParseTypeName();
    if (parent->Kind != PKind::Class) throw ParseError(loc, "A class can only derive from a class");
    // Defined is set only further down, so a class cannot name itself as its parent either. This
    // keeps the Parent chain free of cycles, which the loops in ClassDecl rely on to end.
    if (!parent->Class->Defined) throw ParseError(loc, "Class '" + parent->Name + "' is not defined yet");
    cls->Parent = parent->Class;
    Expect(Tok::RParen);
  }
  // Set before the members are read: from here on another declaration of the name no longer counts
  // as completing this one.
  cls->Defined = true;
  while (!At(Tok::KwEnd) && !At(Tok::Eof)) ParseClassMember(*cls);
  Expect(Tok::KwEnd);
  return cls->Type;
}

void Parser::ParseClassMember(ClassDecl& cls) {
  auto member = std::make_unique<MemberDecl>();
  if (Accept(Tok::KwConstructor)) {
    member->Kind = MemberKind::Constructor;
    member->Name = ExpectIdent();
    member->Sig = ParseParamList();
    // A constructor is treated as a function that returns its class.
    member->Sig.Result = cls.Type;
  } else if (At(Tok::KwProcedure) || At(Tok::KwFunction)) {
    bool isFunction = At(Tok::KwFunction);
    ++pos_;
    member->Kind = MemberKind::Method;
    member->Name = ExpectIdent();
    member->Sig = ParseParamList();
    if (isFunction) {
      Expect(Tok::Colon);
      member->Sig.Result = ParseTypeName();
    }
  } else if (Accept(Tok::KwProperty)) {
    member->Kind = MemberKind::Property;
    member->Name = ExpectIdent();
    if (Accept(Tok::LBracket)) {
      // Index parameters are grouped by type: "[A, B: Integer; C: String]" adds three value
      // parameters to Sig.
      do {
        std::vector<std::string> names;
        do {
          names.push_back(ExpectIdent());
        } while (Accept(Tok::Comma));
        Expect(Tok::Colon);
        const PType* type = ParseTypeName();
        for (auto& n : names) member->Sig.Params.push_back({n, type, ParamMode::Value});
      } while (Accept(Tok::Semicolon));
      Expect(Tok::RBracket);
    }
    Expect(Tok::Colon);
    member->Sig.Result = ParseTypeName();
    while (At(Tok::Ident) && (Cur().Upper == "READ" || Cur().Upper == "WRITE")) {
      (Cur().Upper == "READ" ? member->CanRead : member->CanWrite) = true;
      ++pos_;
    }
    // "read" and "write" stand alone, without accessor names. A property with neither is open to
    // both.
    if (!member->CanRead && !member->CanWrite) member->CanRead = member->CanWrite = true;
  } else {
    FailExpected("'constructor', 'procedure', 'function' or 'property'");
  }
  Expect(Tok::Semicolon);
  // "default" follows the semicolon that ended the property, and brings a semicolon of its own.
  if (member->Kind == MemberKind::Property && At(Tok::Ident) && Cur().Upper == "DEFAULT") {
    ++pos_;
    Expect(Tok::Semicolon);
    if (member->Sig.Params.empty()) Fail("Only an indexed property can be the default");
    member->IsDefault = true;
  }
  member->Upper = UpperCase(member->Name);
  // Only this class is searched, so a member may hide one of the parent, but two members of one
  // class cannot share a name, whatever their parameters.
  if (cls.ByName.count(member->Upper)) Fail("Member redeclared: '" + member->Name + "'");
  // The pointer has to be taken before the move on the next line empties member.
  cls.ByName[member->Upper] = member.get();
  cls.Members.push_back(std::move(member));
}

}  // namespace pascal
