// Declarations: the script's sections and procedures, the host's function
// declarations and type texts, external DLL declarations.
#include "pascal/DllImport.h"
#include "pascal/Parser.h"

namespace pascal {

// Turns declarations into symbols, storage and procedure entries, for the host's texts as well as
// the script. The three public entry points set hostMode_ and declScope_ first, since the section
// parsers read both to decide what is allowed and where names go. ParseScript runs the global
// sections, then the main block, and finally looks for forward declarations without a body. A
// procedure body gets a fresh proc_ with its own scope and slots, and its code is generated as
// soon as it is parsed, but only while the compilation has no errors.
void Parser::DeclareName(const std::string& upper, Symbol symbol, SourceLoc at) {
  Scope& scope = *declScope_;
  // Only the target scope is searched, so a script may reuse a name from Host or System and
  // thereby hide it.
  if (scope.FindHere(upper)) {
    // A default SourceLoc stands for "no position given"; the error then points at the current
    // token.
    if (at.Line == 0) at = Loc();
    throw ParseError(at, "Identifier redeclared: '" + symbol.Name + "'");
  }
  scope.Add(upper, std::move(symbol));
}

void Parser::ParseHostTypes() {
  hostMode_ = true;
  declScope_ = &ctx_.Host;
  while (!At(Tok::Eof)) {
    try {
      if (At(Tok::KwType)) {
        ParseTypeSection();
      } else if (At(Tok::KwConst)) {
        ParseConstSection(true);
      } else {
        FailExpected("'type' or 'const'");
      }
    } catch (const ParseError& e) {
      Report(e);
      SkipTo({Tok::KwType, Tok::KwConst});
    }
  }
}

// The text must hold exactly one header, with an optional semicolon after it. Errors are pushed
// directly rather than through Report, so that each can quote the declaration it came from.
void Parser::ParseHostFunction(const std::string& declaration) {
  hostMode_ = true;
  declScope_ = &ctx_.Host;
  try {
    bool isFunction = At(Tok::KwFunction);
    if (!isFunction && !At(Tok::KwProcedure)) FailExpected("'procedure' or 'function'");
    ++pos_;
    auto decl = std::make_unique<ProcDecl>();
    ParseProcHeader(*decl, isFunction);
    Accept(Tok::Semicolon);
    if (!At(Tok::Eof)) FailExpected(Describe(Tok::Eof));
    decl->Kind = ProcKind::Native;
    decl->Defined = true;
    decl->Declaration = declaration;
    // Replaces the Upper that ParseProcHeader set; this value is the key under which the function
    // is entered in Host.
    decl->Upper = DeclarationName(declaration);
    Symbol s;
    s.Kind = SymKind::Proc;
    s.Name = decl->Name;
    s.Proc = decl.get();
    // The symbol keeps a raw pointer, so ownership passes to Procs first; from here on the
    // declaration is reached through s.Proc because decl is empty.
    ctx_.Procs.push_back(std::move(decl));
    if (ctx_.Host.FindHere(s.Proc->Upper)) Fail("Identifier redeclared: '" + s.Name + "'");
    ctx_.Host.Add(s.Proc->Upper, s);
  } catch (const ParseError& e) {
    ctx_.Errors.push_back({e.Line, e.Column, std::string(e.what()) + " in '" + declaration + "'", source_});
  }
}

void Parser::ParseScript() {
  hostMode_ = false;
  declScope_ = &ctx_.Globals;
  try {
    if (Accept(Tok::KwProgram)) {
      ExpectIdent();
      Expect(Tok::Semicolon);
    }
    if (At(Tok::KwUses)) Fail("Units cannot be used in a script");
  } catch (const ParseError& e) {
    Report(e);
    // Skips the rest of a faulty `program` or `uses` clause up to and including its semicolon, so
    // the declarations after it are still checked.
    SkipTo({Tok::Semicolon});
    Accept(Tok::Semicolon);
  }
  ParseDeclarations(true);
  if (At(Tok::KwBegin)) {
    ParseMainBlock();
  }
  if (!At(Tok::Eof)) {
    try {
      FailExpected("declaration or 'begin'");
    } catch (const ParseError& e) {
      Report(e);
    }
  }
  // This must wait until the whole script is parsed, as a body may come anywhere after its forward
  // declaration. External and host functions have another Kind and are passed over.
  for (const auto& p : ctx_.Procs)
    if (p->Kind == ProcKind::Script && !p->Defined)
      ctx_.Errors.push_back(
          {p->Loc.Line, p->Loc.Column, "Unsatisfied forward declaration: '" + p->Name + "'", source_});
}

// Sections may come in any order and repeat. The loop ends at the first token that starts none of
// them, and the caller decides whether that token is acceptable.
void Parser::ParseDeclarations(bool global) {
  while (true) {
    try {
      switch (Cur().Kind) {
        case Tok::KwConst:
          ParseConstSection(global);
          continue;
        case Tok::KwType:
          ParseTypeSection();
          continue;
        case Tok::KwVar:
          ParseVarSection(global);
          continue;
        case Tok::KwProcedure:
        case Tok::KwFunction:
          if (!global) Fail("Nested procedures are not supported");
          ParseProcedure();
          continue;
        default:
          return;
      }
    } catch (const ParseError& e) {
      Report(e);
      SkipTo({Tok::Semicolon, Tok::KwBegin, Tok::KwConst, Tok::KwType, Tok::KwVar, Tok::KwProcedure,
              Tok::KwFunction});
      // A nested procedure leaves the parser on its keyword. Returning lets ParseProcBody fail
      // there too, which Report drops as a duplicate, and the global loop then parses the
      // procedure as an ordinary one.
      if (proc_ && !global && (At(Tok::KwProcedure) || At(Tok::KwFunction))) return;
      Accept(Tok::Semicolon);
    }
  }
}

void Parser::ParseConstSection(bool global) {
  Expect(Tok::KwConst);
  do {
    // Taken before the name is read, so that a redeclaration is reported at the name and not at
    // the end of the declaration.
    SourceLoc loc = Loc();
    std::string name = ExpectIdent();
    std::string upper = UpperCase(name);
    if (Accept(Tok::Colon)) {
      const PType* type = ParseType();
      Expect(Tok::Equal);
      ExprPtr value = Coerce(ConstantExpression(), type);
      if (!global || hostMode_) throw ParseError(loc, "Typed constants are only allowed among the script's globals");
      // A typed constant is a global variable with an initial value and is entered as a Var
      // symbol. An untyped one takes no storage: its symbol carries the value and the type of the
      // expression.
      VarDecl* v = ctx_.NewVar(name, type);
      v->Storage = VarStorage::Global;
      v->Index = static_cast<std::int32_t>(ctx_.Builder.AddGlobal(name, type));
      SetInitialValue(*v, *value, loc);
      Symbol s;
      s.Kind = SymKind::Var;
      s.Name = name;
      s.Var = v;
      DeclareName(upper, s, loc);
    } else {
      Expect(Tok::Equal);
      ExprPtr value = ConstantExpression();
      Symbol s;
      s.Kind = SymKind::Const;
      s.Name = name;
      s.Type = value->Type;
      s.Const = value->Const;
      DeclareName(upper, s, loc);
    }
    Expect(Tok::Semicolon);
  } while (At(Tok::Ident));
}

// v must already have been added with AddGlobal, because its Index selects the entry. The value
// goes into the builder's constants, and the global records only the kind and the index there.
// Kinds of constant not listed are rejected.
void Parser::SetInitialValue(const VarDecl& v, const Expr& value, SourceLoc loc) {
  Global& g = ctx_.Builder.Result().Globals[v.Index];
  switch (value.Const.Type) {
    case ConstValue::Kind::Int:
      g.Init = InitKind::Int;
      g.InitIndex = ctx_.Builder.IntConst(value.Const.Int);
      break;
    case ConstValue::Kind::Float:
      g.Init = InitKind::Float;
      g.InitIndex = ctx_.Builder.FloatConst(value.Const.Float);
      break;
    case ConstValue::Kind::String:
      g.Init = InitKind::String;
      g.InitIndex = ctx_.Builder.StringConst(value.Const.Text);
      break;
    case ConstValue::Kind::Set:
      g.Init = InitKind::Set;
      g.InitIndex = ctx_.Builder.SetConst(value.Const.Bits);
      break;
    default:
      throw ParseError(loc, "This type cannot have an initial value");
  }
}

void Parser::ParseTypeSection() {
  Expect(Tok::KwType);
  do {
    SourceLoc loc = Loc();
    std::string name = ExpectIdent();
    std::string upper = UpperCase(name);
    Expect(Tok::Equal);
    const PType* type = nullptr;
    if (At(Tok::KwClass)) {
      if (!hostMode_) Fail("Classes cannot be declared in a script");
      type = ParseClassType(name);
      Expect(Tok::Semicolon);
      // In a do-while, `continue` goes to the loop condition, so the next identifier starts
      // another type. No symbol is added here for a class; ParseClassType receives the name
      // instead.
      continue;
    }
    type = ParseType();
    // Only a type that has no name yet takes this one. After `type T = Integer`, T is a symbol for
    // the Integer type itself, which keeps its name "Integer".
    if (type->Name.empty()) const_cast<PType*>(type)->Name = name;
    Symbol s;
    s.Kind = SymKind::Type;
    s.Name = name;
    s.Type = type;
    DeclareName(upper, s, loc);
    Expect(Tok::Semicolon);
  } while (At(Tok::Ident));
}

void Parser::ParseVarSection(bool global) {
  Expect(Tok::KwVar);
  do {
    // The type follows the whole list, so names and positions are held back until it is known;
    // each name then gets its own storage.
    std::vector<std::pair<std::string, SourceLoc>> names;
    do {
      SourceLoc loc = Loc();
      names.emplace_back(ExpectIdent(), loc);
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    const PType* type = ParseType();
    if (type->Kind == PKind::Void || type->Kind == PKind::Nil) Fail("A variable needs a type");
    ExprPtr init;
    if (At(Tok::Equal)) {
      if (!global || proc_ || names.size() != 1) Fail("Only a single global variable can have an initial value");
      ++pos_;
      // Coerced to the declared type here, so SetInitialValue sees the constant in its converted
      // form.
      init = Coerce(ConstantExpression(), type);
    }
    for (const auto& [name, loc] : names) {
      Symbol s;
      s.Kind = SymKind::Var;
      s.Name = name;
      if (global && !proc_) {
        VarDecl* v = ctx_.NewVar(name, type);
        v->Storage = VarStorage::Global;
        v->Index = static_cast<std::int32_t>(ctx_.Builder.AddGlobal(name, type));
        if (init) SetInitialValue(*v, *init, init->Loc);
        s.Var = v;
      } else {
        s.Var = NewLocal(name, type);
      }
      DeclareName(UpperCase(name), s, loc);
    }
    Expect(Tok::Semicolon);
  } while (At(Tok::Ident));
}

// A mode covers its whole group: `var A, B: Integer; C: String` makes A and B var parameters and C
// a value parameter. Types must be given by name. A missing list and `()` both give no parameters.
ProcSig Parser::ParseParamList() {
  ProcSig sig;
  if (!Accept(Tok::LParen)) return sig;
  if (Accept(Tok::RParen)) return sig;
  do {
    ParamMode mode = ParamMode::Value;
    if (Accept(Tok::KwConst))
      mode = ParamMode::Const;
    else if (Accept(Tok::KwVar))
      mode = ParamMode::Var;
    else if (Accept(Tok::KwOut))
      mode = ParamMode::Out;
    std::vector<std::string> names;
    do {
      names.push_back(ExpectIdent());
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    const PType* type = ParseTypeName();
    for (auto& n : names) sig.Params.push_back({n, type, mode});
  } while (Accept(Tok::Semicolon));
  Expect(Tok::RParen);
  return sig;
}

// Result is filled in for functions only; ParseProcBody and ParseExternal take a null Result to
// mean a procedure.
void Parser::ParseProcHeader(ProcDecl& decl, bool isFunction) {
  decl.Loc = Loc();
  decl.Name = ExpectIdent();
  decl.Upper = UpperCase(decl.Name);
  decl.Sig = ParseParamList();
  if (isFunction) {
    Expect(Tok::Colon);
    decl.Sig.Result = ParseTypeName();
  } else if (At(Tok::Colon)) {
    Fail("A procedure has no result type");
  }
}

void Parser::ParseExternal(ProcDecl& decl) {
  Expect(Tok::KwExternal);
  decl.Kind = ProcKind::Dll;  // even when the rest is wrong: no second error for a missing body
  decl.Defined = true;
  if (!At(Tok::String)) FailExpected("the external name as a string");
  // The position of the string is kept because errors found later, in the parameters or the
  // result, are reported there.
  std::string spec = Cur().Text;
  SourceLoc loc = Loc();
  ++pos_;
  while (At(Tok::Ident)) {  // external 'f@lib.dll' stdcall;
    spec += " " + Cur().Text;
    ++pos_;
  }
  std::string error;
  auto text = BuildDllImportText(spec, decl.Name, error);
  if (!text) throw ParseError(loc, error);
  // PChar and PAnsiChar pass this test as well, since they are types of kind String.
  for (const ParamDecl& p : decl.Sig.Params)
    if (!IsOrdinal(p.Type) && p.Type->Kind != PKind::String)
      throw ParseError(loc, "Parameter '" + p.Name + "' has a type external functions cannot take");
  if (decl.Sig.Result && !IsOrdinal(decl.Sig.Result) && decl.Sig.Result->Kind != PKind::String)
    throw ParseError(loc, "External functions cannot return " + TypeName(decl.Sig.Result));
  decl.Declaration = *text;
}

void Parser::ParseProcedure() {
  bool isFunction = At(Tok::KwFunction);
  ++pos_;
  auto fresh = std::make_unique<ProcDecl>();
  ParseProcHeader(*fresh, isFunction);
  Expect(Tok::Semicolon);

  ProcDecl* decl = fresh.get();
  // Only a script procedure still without a body can be completed. Any other symbol of that name
  // makes DeclareName below report a redeclaration.
  const Symbol* existing = ctx_.Globals.FindHere(fresh->Upper);
  bool completesForward = false;
  if (existing && existing->Kind == SymKind::Proc && existing->Proc->Kind == ProcKind::Script &&
      !existing->Proc->Defined) {
    if (!SameSignature(existing->Proc->Sig, fresh->Sig))
      throw ParseError(fresh->Loc, "Declaration of '" + fresh->Name + "' differs from its forward declaration");
    // Keeps the ProcDecl of the forward declaration, so calls already parsed refer to the
    // procedure that now gets its body; the new one is discarded.
    decl = existing->Proc;
    decl->Sig = fresh->Sig;  // the parameter names of the definition count
    completesForward = true;
  }
  if (!completesForward) {
    Symbol s;
    s.Kind = SymKind::Proc;
    s.Name = fresh->Name;
    s.Proc = fresh.get();
    // Declared before ownership moves to Procs: if the name is taken, this throws and the new
    // ProcDecl is freed with no symbol pointing to it.
    DeclareName(fresh->Upper, s, fresh->Loc);
    ctx_.Procs.push_back(std::move(fresh));
  }

  if (At(Tok::KwExternal)) {
    if (completesForward) Fail("A forward declaration cannot be external");
    ParseExternal(*decl);
    Accept(Tok::Semicolon);
    return;
  }
  // The index is reserved before the body is parsed, so the procedure can call itself, and at a
  // forward declaration already, so earlier procedures can call it. The completing definition
  // finds it set and keeps it.
  if (decl->Index < 0) decl->Index = static_cast<std::int32_t>(ctx_.Builder.AddProc(decl->Name));
  if (At(Tok::KwForward)) {
    if (completesForward) Fail("'" + decl->Name + "' is declared forward twice");
    ++pos_;
    Expect(Tok::Semicolon);
    return;
  }
  // These calling conventions are accepted on script procedures but have no effect; each needs its
  // own semicolon.
  while (At(Tok::Ident) && (Cur().Upper == "STDCALL" || Cur().Upper == "CDECL" || Cur().Upper == "REGISTER")) {
    ++pos_;
    Expect(Tok::Semicolon);
  }
  // Set before the body is parsed, so an error inside it doesn't also bring up the message about
  // an unsatisfied forward declaration.
  decl->Defined = true;
  ParseProcBody(*decl);
}

void Parser::ParseProcBody(ProcDecl& decl) {
  proc_ = std::make_unique<ProcState>();
  proc_->Decl = &decl;
  proc_->Names = std::make_unique<Scope>(&ctx_.Globals);
  Scope* outerDecl = declScope_;
  declScope_ = proc_->Names.get();
  // Parameters come first, in declaration order, so a parameter's slot equals its position in the
  // signature; Result and the locals follow.
  for (const ParamDecl& p : decl.Sig.Params) {
    VarDecl* v = NewLocal(p.Name, p.Type, p.ByRef());
    v->ReadOnly = p.Mode == ParamMode::Const;
    Symbol s;
    s.Kind = SymKind::Var;
    s.Name = p.Name;
    s.Var = v;
    DeclareName(UpperCase(p.Name), s);
  }
  if (decl.Sig.Result) {
    proc_->Result = NewLocal("Result", decl.Sig.Result);
    Symbol s;
    s.Kind = SymKind::Var;
    s.Name = "Result";
    s.Var = proc_->Result;
    proc_->Names->Add("RESULT", s);
  }
  ParseDeclarations(false);
  std::vector<StmtPtr> body;
  try {
    Expect(Tok::KwBegin);
    body = ParseStatementList({Tok::KwEnd});
    Expect(Tok::KwEnd);
    Expect(Tok::Semicolon);
  } catch (const ParseError& e) {
    Report(e);
    SkipTo({Tok::KwProcedure, Tok::KwFunction, Tok::KwBegin});
  }
  // Errors belongs to the whole compilation, so after the first error, even one in a host
  // declaration, later bodies are parsed only to find more errors.
  if (ctx_.Errors.empty()) GenerateProc(decl, body);
  declScope_ = outerDecl;
  proc_.reset();
  withs_.clear();
}

// The main block is compiled as a procedure without parameters or result. It gets no symbol, so
// scripts can't call it by name; MainProc records its index instead.
void Parser::ParseMainBlock() {
  auto decl = std::make_unique<ProcDecl>();
  decl->Name = "!Main";
  decl->Upper = "!MAIN";
  decl->Defined = true;
  decl->Loc = Loc();
  decl->Index = static_cast<std::int32_t>(ctx_.Builder.AddProc(decl->Name));
  ctx_.Builder.Result().MainProc = decl->Index;
  ProcDecl* main = decl.get();
  ctx_.Procs.push_back(std::move(decl));
  proc_ = std::make_unique<ProcState>();
  proc_->Decl = main;
  proc_->Names = std::make_unique<Scope>(&ctx_.Globals);
  std::vector<StmtPtr> body;
  try {
    Expect(Tok::KwBegin);
    body = ParseStatementList({Tok::KwEnd});
    Expect(Tok::KwEnd);
    Expect(Tok::Dot);
  } catch (const ParseError& e) {
    Report(e);
    // Moves to the last token, so that ParseScript doesn't report the unread rest of the text as a
    // second error.
    pos_ = tokens_.size() - 1;
  }
  if (ctx_.Errors.empty()) GenerateProc(*main, body);
  proc_.reset();
  withs_.clear();
}

}  // namespace pascal
