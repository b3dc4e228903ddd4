// Statements.
#include "pascal/Parser.h"

namespace pascal {

namespace {

// Parses statements by recursive descent: ParseStatement looks at the current token and hands over
// to the parser for that construct, whose bodies come back through it or through
// ParseStatementList. Types are checked and values coerced during parsing, so the finished tree
// already holds its hidden locals and resolved targets. The parsers share the token position pos_,
// the stack withs_ of open with-scopes and, in proc_, the loop depth, except depth and active loop
// variables. Errors travel as ParseError to the nearest ParseStatementList, which reports them and
// parses on, so a raised counter or stack has to be restored on the way out.
bool IsCallExpr(const Expr& e) {
  switch (e.Kind) {
    case ExprKind::Call:
    case ExprKind::BuiltinCall:
    case ExprKind::MethodCall:
    case ExprKind::New:
    case ExprKind::IndirectCall:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads statements separated by semicolons up to one of the given tokens or the end of the text,
// and leaves that token for the caller to consume. A ParseError from a statement is reported here,
// so one bad statement does not keep the following ones from being checked.
std::vector<StmtPtr> Parser::ParseStatementList(std::initializer_list<Tok> ends) {
  std::vector<StmtPtr> list;
  auto atEnd = [&] {
    for (Tok t : ends)
      if (At(t)) return true;
    return At(Tok::Eof);
  };
  while (true) {
    if (atEnd()) break;
    try {
      StmtPtr s = ParseStatement();
      // Extra semicolons, as in "begin ;; end", come back as empty statements and are dropped
      // here.
      if (s && s->Kind != StmtKind::Empty) list.push_back(std::move(s));
      if (Accept(Tok::Semicolon)) continue;
      // The last statement needs no semicolon before the closing token.
      if (atEnd()) break;
      FailExpected("';'");
    } catch (const ParseError& e) {
      Report(e);
      // Parsing resumes at a semicolon or at a word that closes or divides a construct, so the
      // next round starts on a statement boundary.
      SkipTo({Tok::Semicolon, Tok::KwEnd, Tok::KwElse, Tok::KwUntil, Tok::KwExcept, Tok::KwFinally});
      if (!Accept(Tok::Semicolon) && !atEnd()) {
        // A stop token of an enclosing construct that this list does not end at.
        if (At(Tok::KwElse) || At(Tok::KwUntil) || At(Tok::KwExcept) || At(Tok::KwFinally) || At(Tok::KwEnd)) break;
      }
    }
  }
  return list;
}

StmtPtr Parser::ParseStatement() {
  // Lives until the return, so it spans the whole statement including the nested bodies that
  // recurse back into this method.
  DepthGuard guard(*this);
  switch (Cur().Kind) {
    case Tok::KwBegin: return ParseCompound();
    case Tok::KwIf: return ParseIf();
    case Tok::KwWhile: return ParseWhile();
    case Tok::KwRepeat: return ParseRepeat();
    case Tok::KwFor: return ParseFor();
    case Tok::KwCase: return ParseCase();
    case Tok::KwTry: return ParseTry();
    case Tok::KwRaise: return ParseRaise();
    case Tok::KwWith: return ParseWith();
    case Tok::Semicolon:
    case Tok::KwEnd:
    case Tok::KwElse:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
      // An empty statement consumes nothing, because the token found belongs to the caller, such
      // as the semicolon in "while a do;".
      return std::make_unique<Stmt>();
    case Tok::Ident:
    // A statement may open with a parenthesis when its call or its assignment target does.
    case Tok::LParen:
      return ParseSimpleStatement();
    default:
      FailExpected("a statement");
  }
}

// The loop steps its variable itself; a body that changed it could make the loop endless.
void Parser::NeedNotForVariable(const Expr& target) const {
  // Only a bare variable is compared, by identity of its declaration. ForVars holds the variables
  // of all the for loops around this point, so inside nested loops over i and j neither of them
  // can be assigned.
  if (!proc_ || target.Kind != ExprKind::Var) return;
  for (const VarDecl* v : proc_->ForVars)
    if (v == target.Var) throw ParseError(target.Loc, "The loop variable '" + v->Name + "' cannot be assigned in the loop");
}

StmtPtr Parser::ParseCompound() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::Compound;
  s->Loc = Loc();
  Expect(Tok::KwBegin);
  s->Body = ParseStatementList({Tok::KwEnd});
  Expect(Tok::KwEnd);
  return s;
}

StmtPtr Parser::ParseIf() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::If;
  s->Loc = Loc();
  Expect(Tok::KwIf);
  s->Cond = Coerce(ParseExpression(), ctx_.Boolean, "in a condition");
  Expect(Tok::KwThen);
  // In "if a then else b" the Body stays empty instead of receiving an empty statement.
  if (!At(Tok::KwElse)) s->Body.push_back(ParseStatement());
  // The innermost "if" takes the "else": in "if a then if b then x else y" the nested ParseIf has
  // consumed "else y" before the outer one gets to look for it.
  if (Accept(Tok::KwElse)) s->Else.push_back(ParseStatement());
  return s;
}

StmtPtr Parser::ParseWhile() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::While;
  s->Loc = Loc();
  Expect(Tok::KwWhile);
  s->Cond = Coerce(ParseExpression(), ctx_.Boolean, "in a condition");
  Expect(Tok::KwDo);
  // Raised only after the condition has been parsed, so that Break and Continue are accepted for
  // the body alone.
  ++proc_->LoopDepth;
  try {
    s->Body.push_back(ParseStatement());
  } catch (...) {
    // An enclosing ParseStatementList catches the error and goes on in the same procedure. A depth
    // left too high would let a later Break outside of a loop pass the check in
    // IntrinsicStatement.
    --proc_->LoopDepth;
    throw;
  }
  --proc_->LoopDepth;
  return s;
}

StmtPtr Parser::ParseRepeat() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::Repeat;
  s->Loc = Loc();
  Expect(Tok::KwRepeat);
  ++proc_->LoopDepth;
  // ParseStatementList catches ParseError itself, so a faulty statement in the body still reaches
  // the decrement below.
  s->Body = ParseStatementList({Tok::KwUntil});
  --proc_->LoopDepth;
  SourceLoc untilLoc = Loc();
  Expect(Tok::KwUntil);
  s->Cond = Coerce(ParseExpression(), ctx_.Boolean, "in a condition");
  // The condition takes the location of "until" rather than that of its own first token.
  s->Cond->Loc = untilLoc;
  return s;
}

StmtPtr Parser::ParseFor() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::For;
  s->Loc = Loc();
  Expect(Tok::KwFor);
  SourceLoc varLoc = Loc();
  std::string name = ExpectIdent();
  const Symbol* sym = CurrentScope().Find(UpperCase(name));
  if (!sym || sym->Kind != SymKind::Var) throw ParseError(varLoc, "The loop needs a variable: '" + name + "'");
  VarDecl* v = sym->Var;
  // The loop writes to this variable at each step, which rules out read-only ones; by-reference
  // parameters are refused as well.
  if (!IsOrdinal(v->Type) || v->ByRef || v->ReadOnly)
    throw ParseError(varLoc, "The loop variable must be a plain variable of an ordinal type");
  s->ForVar = v;
  Expect(Tok::Assign);
  // Both the start value and the limit are coerced to the variable's own type, so the two sides of
  // the loop test agree.
  s->Value = Coerce(ParseExpression(), v->Type);
  if (Accept(Tok::KwDownto))
    s->Down = true;
  else
    Expect(Tok::KwTo);
  s->Limit = Coerce(ParseExpression(), v->Type);
  // A nameless local of the variable's type goes with the statement, separate for each loop so
  // that nested loops do not share one.
  s->LimitVar = NewLocal("", v->Type);
  Expect(Tok::KwDo);
  ++proc_->LoopDepth;
  // From here until the body is parsed NeedNotForVariable refuses assignments to v. The entry and
  // the loop depth are undone together on both ways out, otherwise v would stay locked after the
  // loop.
  proc_->ForVars.push_back(v);
  try {
    s->Body.push_back(ParseStatement());
  } catch (...) {
    --proc_->LoopDepth;
    proc_->ForVars.pop_back();
    throw;
  }
  --proc_->LoopDepth;
  proc_->ForVars.pop_back();
  return s;
}

StmtPtr Parser::ParseCase() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::Case;
  s->Loc = Loc();
  Expect(Tok::KwCase);
  ExprPtr selector = ParseExpression();
  const PType* type = selector->Type;
  // A one-character literal could still be a Char or a String; as a selector it is settled as
  // Char, and the labels are then coerced to that.
  if (type->Kind == PKind::CharLiteral) type = ctx_.Char;
  if (!IsOrdinal(type) && type->Kind != PKind::String)
    throw ParseError(selector->Loc, "case needs an ordinal or a string");
  selector = Coerce(std::move(selector), type);
  s->ForVar = NewLocal("", type);
  s->Value = std::move(selector);
  Expect(Tok::KwOf);
  while (!At(Tok::KwEnd) && !At(Tok::KwElse) && !At(Tok::Eof)) {
    // "otherwise" is an ordinary identifier to the lexer, so it has to be recognised before it is
    // taken for a label.
    if (At(Tok::Ident) && Cur().Upper == "OTHERWISE") break;
    CaseArm arm;
    do {
      // Each label becomes a pair of low and high, with high null for a single value: "1, 3..5:"
      // gives (1, null) and (3, 5).
      ExprPtr low = Coerce(ConstantExpression(), type, "as case label");
      ExprPtr high;
      if (Accept(Tok::DotDot)) {
        if (type->Kind == PKind::String) Fail("A string case has no ranges");
        high = Coerce(ConstantExpression(), type, "as case label");
      }
      arm.Labels.emplace_back(std::move(low), std::move(high));
    } while (Accept(Tok::Comma));
    Expect(Tok::Colon);
    arm.Body = ParseStatement();
    s->Arms.push_back(std::move(arm));
    // The semicolon decides who owns a following "else". In "1: if a then b; else c end" ParseIf
    // has stopped at the semicolon and the "else" goes to the case; without the semicolon ParseIf
    // would have taken it.
    if (!Accept(Tok::Semicolon)) break;
  }
  if (Accept(Tok::KwElse) || (At(Tok::Ident) && Cur().Upper == "OTHERWISE" && Accept(Tok::Ident)))
    s->Else = ParseStatementList({Tok::KwEnd});
  Expect(Tok::KwEnd);
  return s;
}

StmtPtr Parser::ParseTry() {
  auto s = std::make_unique<Stmt>();
  s->Loc = Loc();
  Expect(Tok::KwTry);
  // Either word may end the protected part; which one follows decides the kind of the statement.
  s->Body = ParseStatementList({Tok::KwExcept, Tok::KwFinally});
  if (Accept(Tok::KwExcept)) {
    s->Kind = StmtKind::TryExcept;
    // Counts the handler only, not the protected part, since a bare "raise" needs an exception
    // that is being handled.
    ++proc_->ExceptDepth;
    s->Handler = ParseStatementList({Tok::KwEnd});
    --proc_->ExceptDepth;
  } else if (Accept(Tok::KwFinally)) {
    s->Kind = StmtKind::TryFinally;
    s->Handler = ParseStatementList({Tok::KwEnd});
  } else {
    FailExpected("'except' or 'finally'");
  }
  Expect(Tok::KwEnd);
  return s;
}

StmtPtr Parser::ParseRaise() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::Raise;
  s->Loc = Loc();
  Expect(Tok::KwRaise);
  if (At(Tok::Semicolon) || At(Tok::KwEnd) || At(Tok::KwElse)) {
    if (proc_->ExceptDepth == 0) throw ParseError(s->Loc, "'raise' alone only re-raises inside an except block");
    // A re-raise is marked by leaving Value empty.
    return s;
  }
  if (At(Tok::Ident) && Cur().Upper == "EXCEPTION" && Peek().Kind == Tok::Dot) {
    // Skips "Exception" and the dot. The class is matched by name only: "raise
    // Exception.Create('x')" gives the same statement as "raise 'x'", with the string as its
    // value.
    pos_ += 2;
    if (!At(Tok::Ident) || Cur().Upper != "CREATE") FailExpected("'Create'");
    ++pos_;
    Expect(Tok::LParen);
    s->Value = Coerce(ParseExpression(), ctx_.String);
    Expect(Tok::RParen);
    return s;
  }
  s->Value = Coerce(ParseExpression(), ctx_.String, "as exception message");
  return s;
}

StmtPtr Parser::ParseWith() {
  auto s = std::make_unique<Stmt>();
  s->Kind = StmtKind::With;
  s->Loc = Loc();
  Expect(Tok::KwWith);
  // The depth on entry is what both ways out restore, however many entries the list had pushed
  // before an error.
  std::size_t outer = withs_.size();
  try {
    do {
      SourceLoc loc = Loc();
      ExprPtr e = ParseExpression();
      const PType* t = e->Type;
      VarDecl* hidden;
      if (t->Kind == PKind::Class) {
        hidden = NewLocal("", t);
      } else if (t->Kind == PKind::Record) {
        // An addressable record is requested by reference, so that assignments to its fields
        // inside the body reach the record itself.
        hidden = NewLocal("", t, IsAddressable(*e));
        // Without this the fields of a read-only record could be assigned through the hidden
        // reference.
        if (hidden->ByRef && e->Kind == ExprKind::Var && e->Var->ReadOnly) hidden->ReadOnly = true;
      } else {
        throw ParseError(loc, "'with' needs a record or an object");
      }
      s->WithVars.push_back(hidden);
      s->WithInits.push_back(std::move(e));
      // Pushed before the next item is parsed, so in "with a, b do" the name b may already be a
      // field of a.
      withs_.push_back({hidden});
    } while (Accept(Tok::Comma));
    Expect(Tok::KwDo);
    s->Body.push_back(ParseStatement());
  } catch (...) {
    withs_.resize(outer);
    throw;
  }
  withs_.resize(outer);
  return s;
}

// Parses what follows the name of an intrinsic, which the caller has already stepped over. A null
// result means that the intrinsic has no statement form; no token has been consumed then.
StmtPtr Parser::IntrinsicStatement(Intrinsic which, SourceLoc loc) {
  auto s = std::make_unique<Stmt>();
  s->Loc = loc;
  switch (which) {
    case Intrinsic::Exit:
      s->Kind = StmtKind::Exit;
      if (Accept(Tok::LParen)) {
        if (!proc_->Result) throw ParseError(loc, "Exit with a value needs a function");
        s->Value = Coerce(ParseExpression(), proc_->Result->Type);
        // Exit(x) carries both the value and the function's result variable, so it acts as an
        // assignment followed by the exit.
        s->AssignTo = MakeVar(proc_->Result, loc);
        Expect(Tok::RParen);
      }
      return s;
    case Intrinsic::Break:
    case Intrinsic::Continue:
      if (proc_->LoopDepth == 0) throw ParseError(loc, "Break and Continue belong inside a loop");
      s->Kind = which == Intrinsic::Break ? StmtKind::Break : StmtKind::Continue;
      return s;
    case Intrinsic::Inc:
    case Intrinsic::Dec: {
      s->Kind = StmtKind::Inc;
      // Inc and Dec share one kind and differ in Down. The step is an Int64: Dec(n, 5) has Value 5
      // with Down set, and Inc(n) has Value 1.
      s->Down = which == Intrinsic::Dec;
      Expect(Tok::LParen);
      s->Target = ParseExpression();
      NeedVariable(*s->Target, s->Target->Loc, true);
      NeedNotForVariable(*s->Target);
      if (!IsOrdinal(s->Target->Type)) throw ParseError(s->Target->Loc, "Inc and Dec need an ordinal variable");
      if (Accept(Tok::Comma)) {
        s->Value = ParseExpression();
        if (!IsInteger(s->Value->Type)) throw ParseError(s->Value->Loc, "Expected an integer");
        s->Value = Coerce(std::move(s->Value), ctx_.Int64);
      } else {
        s->Value = MakeInt(1, ctx_.Int64, loc);
      }
      Expect(Tok::RParen);
      return s;
    }
    case Intrinsic::SetLength:
    case Intrinsic::SetArrayLength: {
      Expect(Tok::LParen);
      s->Target = ParseExpression();
      NeedVariable(*s->Target, s->Target->Loc, true);
      Expect(Tok::Comma);
      ExprPtr length = ParseExpression();
      if (!IsInteger(length->Type)) throw ParseError(length->Loc, "Expected an integer");
      length = Coerce(std::move(length), ctx_.Integer);
      Expect(Tok::RParen);
      if (s->Target->Type->Kind == PKind::DynArray) {
        s->Kind = StmtKind::SetLength;
        s->Value = std::move(length);
        return s;
      }
      // Dynamic arrays have returned above. Strings are left to SetLength alone and turn into a
      // call of the SetLengthStr builtin.
      if (s->Target->Type->Kind != PKind::String || which == Intrinsic::SetArrayLength)
        throw ParseError(s->Target->Loc, "SetLength needs a string or a dynamic array");
      auto call = std::make_unique<Expr>();
      call->Kind = ExprKind::BuiltinCall;
      call->BuiltinId = Builtin::SetLengthStr;
      call->Loc = loc;
      call->Type = ctx_.NewType(PKind::Void);
      call->Args.push_back(std::move(s->Target));
      call->Args.push_back(std::move(length));
      s->Kind = StmtKind::Call;
      s->Value = std::move(call);
      return s;
    }
    case Intrinsic::RaiseException: {
      s->Kind = StmtKind::Raise;
      Expect(Tok::LParen);
      ExprPtr first = ParseExpression();
      if (Accept(Tok::Comma)) {
        if (!IsOrdinal(first->Type)) throw ParseError(first->Loc, "Expected an error code");
        // The code may be any ordinal. A constant one is rebuilt as an Integer constant with the
        // same number, so the third name of an enumeration passes as 2.
        s->Code = Coerce(first->IsConst() ? MakeInt(first->Const.Int, ctx_.Integer, first->Loc) : std::move(first),
                         ctx_.Integer);
        s->Value = Coerce(ParseExpression(), ctx_.String);
      } else {
        s->Value = Coerce(std::move(first), ctx_.String);
      }
      Expect(Tok::RParen);
      return s;
    }
    case Intrinsic::Include:
    case Intrinsic::Exclude: {
      Expect(Tok::LParen);
      std::size_t start = pos_;
      s->Target = ParseExpression();
      NeedVariable(*s->Target, s->Target->Loc, false);
      if (s->Target->Type->Kind != PKind::Set) throw ParseError(s->Target->Loc, "Expected a set variable");
      std::size_t afterTarget = pos_;
      // The statement becomes "s := s + [x]" or "s := s - [x]", which needs the set twice, as
      // target and as operand. An expression tree has one owner, so the tokens are parsed a second
      // time for the second tree.
      pos_ = start;
      ExprPtr current = ParseExpression();
      pos_ = afterTarget;
      Expect(Tok::Comma);
      ExprPtr element = ParseExpression();
      Expect(Tok::RParen);
      auto single = std::make_unique<Expr>();
      single->Kind = ExprKind::SetCons;
      single->Type = s->Target->Type;
      single->Loc = element->Loc;
      element = Coerce(std::move(element), s->Target->Type->Element);
      single->Args.push_back(std::move(element));
      s->Kind = StmtKind::Assign;
      s->Value = Binary(which == Intrinsic::Include ? OpKind::Add : OpKind::Sub, std::move(current),
                        std::move(single), loc);
      s->Value = Coerce(std::move(s->Value), s->Target->Type);
      return s;
    }
    default:
      return nullptr;
  }
}

StmtPtr Parser::ParseSimpleStatement() {
  SourceLoc loc = Loc();
  if (At(Tok::Ident)) {
    // Inside a with-body the scope lookup waits until the with-entries have been searched. If one
    // of them has the name, sym stays null and ParseExpression resolves it.
    const Symbol* sym = withs_.empty() ? CurrentScope().Find(Cur().Upper) : nullptr;
    if (!sym && !withs_.empty()) {
      // A with-field or member shadows outer names; otherwise look them up.
      bool inWith = false;
      for (const WithEntry& w : withs_) {
        const PType* t = w.Var->Type;
        if (t->Kind == PKind::Record) {
          for (const FieldDecl& f : t->Fields) inWith = inWith || f.Upper == Cur().Upper;
        } else if (t->Class->Find(Cur().Upper)) {
          inWith = true;
        }
      }
      if (!inWith) sym = CurrentScope().Find(Cur().Upper);
    }
    if (sym && sym->Kind == SymKind::Intrinsic) {
      std::size_t save = pos_;
      ++pos_;
      if (StmtPtr s = IntrinsicStatement(sym->Which, loc)) return s;
      // The intrinsic has no statement form, so its name is read again as the start of an
      // expression.
      pos_ = save;
    }
    // Within a function its own name followed by ":=" sets the result; without ":=" the name goes
    // on to ParseExpression.
    if (sym && sym->Kind == SymKind::Proc && proc_->Result && sym->Proc == proc_->Decl && Peek().Kind == Tok::Assign) {
      pos_ += 2;
      auto s = std::make_unique<Stmt>();
      s->Kind = StmtKind::Assign;
      s->Loc = loc;
      s->Target = MakeVar(proc_->Result, loc);
      s->Value = Coerce(ParseExpression(), proc_->Result->Type);
      return s;
    }
  }
  // Whether this is an assignment or a call shows only after the first expression, so that is
  // parsed before the choice.
  ExprPtr target = ParseExpression();
  auto s = std::make_unique<Stmt>();
  s->Loc = loc;
  if (Accept(Tok::Assign)) {
    if (target->Kind == ExprKind::PropGet && !target->Member->CanWrite)
      throw ParseError(target->Loc, "The property '" + target->Member->Name + "' cannot be written");
    NeedVariable(*target, target->Loc, false);
    NeedNotForVariable(*target);
    s->Kind = StmtKind::Assign;
    const PType* type = target->Type;
    s->Value = Coerce(ParseExpression(), type);
    s->Target = std::move(target);
    return s;
  }
  // A value that nobody uses, as in "a + b;", is refused; only the call kinds listed in IsCallExpr
  // may stand alone.
  if (!IsCallExpr(*target)) throw ParseError(loc, "Expected a statement but found an expression");
  s->Kind = StmtKind::Call;
  s->Value = std::move(target);
  return s;
}

}  // namespace pascal
