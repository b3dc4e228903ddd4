// The parser's base: the compilation's system names, tokens and errors.
#include "pascal/Parser.h"

#include "pascal/CodeGen.h"

namespace pascal {

namespace {

// Sets up what a compilation starts from and the token handling that the parsing methods share.
// The CompileContext constructor creates the built-in types and fills the System scope, which Host
// and, through it, Globals fall back on. A Parser tokenizes its whole text at once and then moves
// pos_ along the tokens. Errors travel as ParseError: Fail throws one, Report records it, and
// SkipTo moves to a token where parsing can resume. NewLocal and GenerateProc work on proc_, so a
// procedure must be open when they are called.
struct IntrinsicName {
  const char* Name;
  Intrinsic Which;
};

// The names are upper-case because the constructor uses them directly as keys of the System scope,
// whose other keys are upper-case too.
const IntrinsicName IntrinsicNames[] = {
    {"LENGTH", Intrinsic::Length},
    {"SETLENGTH", Intrinsic::SetLength},
    {"COPY", Intrinsic::Copy},
    {"POS", Intrinsic::Pos},
    {"DELETE", Intrinsic::Delete},
    {"INSERT", Intrinsic::Insert},
    {"INTTOSTR", Intrinsic::IntToStr},
    {"STRTOINT", Intrinsic::StrToInt},
    {"STRTOINTDEF", Intrinsic::StrToIntDef},
    {"INTTOHEX", Intrinsic::IntToHex},
    {"UPPERCASE", Intrinsic::UpperCase},
    {"LOWERCASE", Intrinsic::LowerCase},
    {"ANSIUPPERCASE", Intrinsic::AnsiUpperCase},
    {"ANSILOWERCASE", Intrinsic::AnsiLowerCase},
    {"CHR", Intrinsic::Chr},
    {"ORD", Intrinsic::Ord},
    {"SUCC", Intrinsic::Succ},
    {"PRED", Intrinsic::Pred},
    {"INC", Intrinsic::Inc},
    {"DEC", Intrinsic::Dec},
    {"ODD", Intrinsic::Odd},
    {"ABS", Intrinsic::Abs},
    {"HIGH", Intrinsic::High},
    {"LOW", Intrinsic::Low},
    {"STRINGOFCHAR", Intrinsic::StringOfChar},
    {"FORMAT", Intrinsic::Format},
    {"FLOATTOSTR", Intrinsic::FloatToStr},
    {"STRTOFLOAT", Intrinsic::StrToFloat},
    {"ROUND", Intrinsic::Round},
    {"TRUNC", Intrinsic::Trunc},
    {"ASSIGNED", Intrinsic::Assigned},
    {"RAISEEXCEPTION", Intrinsic::RaiseException},
    {"GETEXCEPTIONMESSAGE", Intrinsic::GetExceptionMessage},
    {"SETARRAYLENGTH", Intrinsic::SetArrayLength},
    {"GETARRAYLENGTH", Intrinsic::GetArrayLength},
    {"EXIT", Intrinsic::Exit},
    {"BREAK", Intrinsic::Break},
    {"CONTINUE", Intrinsic::Continue},
    {"INCLUDE", Intrinsic::Include},
    {"EXCLUDE", Intrinsic::Exclude},
};

}  // namespace

// The context owns the type. The returned pointer stays valid while Types grows, because the
// vector moves only the unique_ptrs and not the types they hold.
PType* CompileContext::NewType(PKind kind, std::string name) {
  auto t = std::make_unique<PType>();
  t->Kind = kind;
  t->Name = std::move(name);
  Types.push_back(std::move(t));
  return Types.back().get();
}

VarDecl* CompileContext::NewVar(std::string name, const PType* type) {
  auto v = std::make_unique<VarDecl>();
  v->Name = std::move(name);
  v->Type = type;
  Vars.push_back(std::move(v));
  return Vars.back().get();
}

CompileContext::CompileContext() {
  auto ordinal = [&](const char* name, OrdinalKind kind, std::int64_t low, std::int64_t high) {
    PType* t = NewType(PKind::Ordinal, name);
    t->Ordinal = kind;
    t->Low = low;
    t->High = high;
    return t;
  };
  auto addType = [&](const char* upper, const PType* t) {
    Symbol s;
    s.Kind = SymKind::Type;
    s.Name = t->Name;
    s.Type = t;
    System.Add(upper, s);
  };
  Integer = ordinal("Integer", OrdinalKind::S32, INT32_MIN, INT32_MAX);
  Cardinal = ordinal("Cardinal", OrdinalKind::U32, 0, UINT32_MAX);
  Int64 = ordinal("Int64", OrdinalKind::S64, INT64_MIN, INT64_MAX);
  Byte = ordinal("Byte", OrdinalKind::U8, 0, 255);
  Boolean = ordinal("Boolean", OrdinalKind::Boolean, 0, 1);
  Char = ordinal("Char", OrdinalKind::Char, 0, 255);
  addType("INTEGER", Integer);
  // Longint gets a PType of its own with the range of Integer, so comparing pointers tells the two
  // apart, while "ANSICHAR" below is a second key for the very same Char type.
  addType("LONGINT", ordinal("Longint", OrdinalKind::S32, INT32_MIN, INT32_MAX));
  addType("CARDINAL", Cardinal);
  addType("LONGWORD", ordinal("LongWord", OrdinalKind::U32, 0, UINT32_MAX));
  addType("DWORD", ordinal("DWORD", OrdinalKind::U32, 0, UINT32_MAX));
  addType("INT64", Int64);
  addType("BYTE", Byte);
  addType("WORD", ordinal("Word", OrdinalKind::U16, 0, 65535));
  addType("SHORTINT", ordinal("ShortInt", OrdinalKind::S8, -128, 127));
  addType("SMALLINT", ordinal("SmallInt", OrdinalKind::S16, -32768, 32767));
  addType("BOOLEAN", Boolean);
  addType("CHAR", Char);
  addType("ANSICHAR", Char);
  // This type shares the name and range of Char but has its own kind. It gets no symbol in System,
  // so it is reachable only through the CharLiteral member.
  PType* charLiteral = NewType(PKind::CharLiteral, "Char");
  charLiteral->Low = 0;
  charLiteral->High = 255;
  charLiteral->Ordinal = OrdinalKind::Char;
  CharLiteral = charLiteral;
  String = NewType(PKind::String, "String");
  addType("STRING", String);
  addType("ANSISTRING", String);
  addType("PCHAR", NewType(PKind::String, "PChar"));
  addType("PANSICHAR", NewType(PKind::String, "PAnsiChar"));
  Extended = NewType(PKind::Float, "Extended");
  addType("EXTENDED", Extended);
  addType("DOUBLE", NewType(PKind::Float, "Double"));
  addType("SINGLE", NewType(PKind::Float, "Single"));
  addType("REAL", NewType(PKind::Float, "Real"));
  NilType = NewType(PKind::Nil, "nil");
  ConstArray = NewType(PKind::ConstArray, "array of const");

  // The class and its type point at each other. The raw pointers to the class and to Free are
  // taken before the unique_ptrs are moved into their owning vectors, since the local owners are
  // empty afterwards.
  auto tobject = std::make_unique<ClassDecl>();
  tobject->Name = "TObject";
  tobject->Upper = "TOBJECT";
  tobject->Defined = true;
  auto free = std::make_unique<MemberDecl>();
  free->Kind = MemberKind::Method;
  free->Name = "Free";
  free->Upper = "FREE";
  tobject->ByName["FREE"] = free.get();
  tobject->Members.push_back(std::move(free));
  TObject = tobject.get();
  PType* objectType = NewType(PKind::Class, "TObject");
  objectType->Class = TObject;
  TObject->Type = objectType;
  ObjectType = objectType;
  Classes.push_back(std::move(tobject));
  addType("TOBJECT", objectType);

  auto addConst = [&](const char* upper, const char* name, std::int64_t v, const PType* t) {
    Symbol s;
    s.Kind = SymKind::Const;
    s.Name = name;
    s.Type = t;
    s.Const.Type = ConstValue::Kind::Int;
    s.Const.Int = v;
    System.Add(upper, s);
  };
  addConst("TRUE", "True", 1, Boolean);
  addConst("FALSE", "False", 0, Boolean);
  addConst("MAXINT", "MaxInt", INT32_MAX, Integer);
  for (const IntrinsicName& n : IntrinsicNames) {
    Symbol s;
    s.Kind = SymKind::Intrinsic;
    s.Name = n.Name;
    s.Which = n.Which;
    System.Add(n.Name, s);
  }
}

constexpr int MaxNesting = 200;

// When a constructor throws, the destructor doesn't run, so the count is taken back by hand before
// Fail. At depth 199 the guard raises it to 200 and passes; at 200 it reaches 201, returns to 200
// and throws.
Parser::DepthGuard::DepthGuard(Parser& p) : parser(p) {
  if (++parser.depth_ > MaxNesting) {
    --parser.depth_;
    parser.Fail("Nested too deeply");
  }
}

Parser::Parser(CompileContext& ctx, std::string_view text, std::string source)
    : ctx_(ctx), tokens_(Tokenize(text)), source_(std::move(source)) {}

// Looking past the end yields the last token: with 5 tokens and pos_ at 4, Peek(1) still returns
// the one at index 4.
const Token& Parser::Peek(int ahead) const {
  std::size_t at = std::min(pos_ + static_cast<std::size_t>(ahead), tokens_.size() - 1);
  return tokens_[at];
}

// Eof is matched but not consumed, so pos_ stays on a valid token however often the end is
// accepted.
bool Parser::Accept(Tok kind) {
  if (!At(kind)) return false;
  if (!At(Tok::Eof)) ++pos_;
  return true;
}

void Parser::FailExpected(const std::string& what) const {
  Fail("Expected " + what + " but found " + Describe(Cur()));
}

// The reference points into tokens_, so it still denotes the matched token after pos_ has moved
// on.
const Token& Parser::Expect(Tok kind) {
  if (!At(kind)) FailExpected(Describe(kind));
  const Token& t = Cur();
  if (!At(Tok::Eof)) ++pos_;
  return t;
}

// Returns the spelling used in the source, which messages show; callers upper-case it themselves
// for scope lookups.
std::string Parser::ExpectIdent() {
  if (!At(Tok::Ident)) FailExpected("identifier");
  std::string name = Cur().Text;
  ++pos_;
  return name;
}

// A second error at the position of the last one is dropped, which happens when recovery consumed
// nothing and the next rule fails on the same token.
void Parser::Report(const ParseError& e) {
  if (e.Line == lastErrorLine_ && e.Column == lastErrorColumn_) return;
  lastErrorLine_ = e.Line;
  lastErrorColumn_ = e.Column;
  ctx_.Errors.push_back({e.Line, e.Column, e.what(), source_});
}

// Stops before the stop token, leaving it to the caller. Stops count only outside nested blocks:
// when skipping `begin x; end;` from its second token's block on the way to a semicolon, an
// opening token raises depth, the inner semicolon is passed over, and `end` lowers depth again.
// Stops are tested first, so `begin` can itself be one. An `end` at depth 0 closes a block opened
// before the skip and also stops it.
void Parser::SkipTo(std::initializer_list<Tok> stops) {
  int depth = 0;
  while (!At(Tok::Eof)) {
    Tok k = Cur().Kind;
    if (depth == 0)
      for (Tok stop : stops)
        if (k == stop) return;
    // A `class` directly followed by a semicolon has no body and so no `end` to balance it.
    if (k == Tok::KwBegin || k == Tok::KwTry || k == Tok::KwCase || k == Tok::KwRecord ||
        (k == Tok::KwClass && Peek().Kind != Tok::Semicolon))
      ++depth;
    if (k == Tok::KwEnd) {
      if (depth == 0) return;
      --depth;
    }
    ++pos_;
  }
}

Scope& Parser::CurrentScope() { return proc_ ? *proc_->Names : ctx_.Globals; }

// The index is the position in Slots, so the order of calls fixes the layout. For `function F(A,
// B: Integer)` with a local X, ParseProcBody yields A 0, B 1, Result 2 and X 3.
VarDecl* Parser::NewLocal(const std::string& name, const PType* type, bool byRef) {
  VarDecl* v = ctx_.NewVar(name, type);
  v->Storage = VarStorage::Local;
  v->Index = static_cast<std::int32_t>(proc_->Slots.size());
  v->ByRef = byRef;
  proc_->Slots.push_back(v);
  return v;
}

void Parser::GenerateProc(ProcDecl& decl, std::vector<StmtPtr>& body) {
  GenerateProcedure(ctx_, decl, proc_->Slots, proc_->Result, body);
}

}  // namespace pascal
