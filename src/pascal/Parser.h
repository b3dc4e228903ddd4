// The parser: recursive descent for declarations and statements, precedence
// climbing for expressions. It resolves names and checks types as it goes,
// builds the typed tree of each procedure body and hands it to the code
// generator at once. Errors are collected with their line and column;
// after one, the parser skips to the next statement or declaration and goes
// on, so that one compilation reports several.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pascal/Compiler.h"
#include "pascal/Lexer.h"
#include "pascal/ModuleBuilder.h"
#include "pascal/Symbols.h"

namespace pascal {

// Everything one compilation owns.
struct CompileContext {
  std::vector<std::unique_ptr<PType>> Types;
  std::vector<std::unique_ptr<ClassDecl>> Classes;
  std::vector<std::unique_ptr<ProcDecl>> Procs;
  std::vector<std::unique_ptr<VarDecl>> Vars;
  ModuleBuilder Builder;
  std::vector<CompileMessage> Errors;
  Scope System{nullptr};
  Scope Host{&System};
  Scope Globals{&Host};

  // System types.
  const PType* Integer = nullptr;
  const PType* Cardinal = nullptr;
  const PType* Int64 = nullptr;
  const PType* Byte = nullptr;
  const PType* Boolean = nullptr;
  const PType* Char = nullptr;
  const PType* CharLiteral = nullptr;
  const PType* String = nullptr;
  const PType* Extended = nullptr;
  const PType* NilType = nullptr;
  const PType* ConstArray = nullptr;
  const PType* ObjectType = nullptr;  // TObject
  ClassDecl* TObject = nullptr;

  PType* NewType(PKind kind, std::string name = {});
  VarDecl* NewVar(std::string name, const PType* type);
  CompileContext();
};

class ParseError : public std::runtime_error {
 public:
  ParseError(const Token& at, const std::string& text) : std::runtime_error(text), Line(at.Line), Column(at.Column) {}
  ParseError(SourceLoc at, const std::string& text) : std::runtime_error(text), Line(at.Line), Column(at.Column) {}
  int Line;
  int Column;
};

class Parser {
 public:
  // source: "" for the script, "declarations" for the host's texts.
  Parser(CompileContext& ctx, std::string_view text, std::string source);

  void ParseHostTypes();
  void ParseHostFunction(const std::string& declaration);
  void ParseScript();

 private:
  // Tokens
  const Token& Cur() const { return tokens_[pos_]; }
  const Token& Peek(int ahead = 1) const;
  bool At(Tok kind) const { return Cur().Kind == kind; }
  bool Accept(Tok kind);
  const Token& Expect(Tok kind);
  std::string ExpectIdent();
  [[noreturn]] void Fail(const std::string& text) const { throw ParseError(Cur(), text); }
  [[noreturn]] void FailExpected(const std::string& what) const;
  void Report(const ParseError& e);
  void SkipTo(std::initializer_list<Tok> stops);
  SourceLoc Loc() const { return {Cur().Line, Cur().Column}; }
  // Bounds the parser's recursion (and the code generator's, which follows the tree).
  struct DepthGuard {
    explicit DepthGuard(Parser& p);
    ~DepthGuard() { --parser.depth_; }
    Parser& parser;
  };

  // Declarations (ParserDeclarations.cpp)
  void ParseDeclarations(bool global);
  void ParseConstSection(bool global);
  void ParseTypeSection();
  void ParseVarSection(bool global);
  void ParseProcedure();
  ProcSig ParseParamList();
  void ParseProcHeader(ProcDecl& decl, bool isFunction);
  void ParseExternal(ProcDecl& decl);
  void ParseProcBody(ProcDecl& decl);
  void ParseMainBlock();
  void DeclareName(const std::string& upper, Symbol symbol, SourceLoc at = {});
  void SetInitialValue(const VarDecl& v, const Expr& value, SourceLoc loc);

  // Types (ParserTypes.cpp)
  const PType* ParseType();
  const PType* ParseTypeName();
  const PType* ParseRecordType();
  const PType* ParseArrayType();
  const PType* ParseEnumType();
  const PType* ParseProcType(bool isFunction);
  const PType* ParseClassType(const std::string& name);
  const PType* SubrangeType(const ExprPtr& low, const ExprPtr& high);
  void ParseClassMember(ClassDecl& cls);

  // Statements (ParserStatements.cpp)
  std::vector<StmtPtr> ParseStatementList(std::initializer_list<Tok> ends);
  StmtPtr ParseStatement();
  StmtPtr ParseCompound();
  StmtPtr ParseIf();
  StmtPtr ParseWhile();
  StmtPtr ParseRepeat();
  StmtPtr ParseFor();
  StmtPtr ParseCase();
  StmtPtr ParseTry();
  StmtPtr ParseRaise();
  StmtPtr ParseWith();
  StmtPtr ParseSimpleStatement();
  StmtPtr IntrinsicStatement(Intrinsic which, SourceLoc loc);

  // Expressions (ParserExpressions.cpp)
  ExprPtr ParseExpression();
  ExprPtr ParseSimpleExpression();
  ExprPtr ParseTerm();
  ExprPtr ParseFactor();
  ExprPtr ParseDesignator();
  ExprPtr ParseIdentifier();
  ExprPtr ParseSelectors(ExprPtr base);
  ExprPtr ParseSetConstructor(SourceLoc loc);
  ExprPtr ParseMemberAccess(ExprPtr object, const ClassDecl* cls, const MemberDecl* member, SourceLoc loc);
  ExprPtr ParseCallArgs(ProcDecl* proc, SourceLoc loc);
  std::vector<ExprPtr> ParseArgs(const ProcSig& sig, SourceLoc loc, bool parens);
  ExprPtr ParseIntrinsic(Intrinsic which, SourceLoc loc);
  ExprPtr ParseCast(const PType* type, SourceLoc loc);
  ExprPtr ConstantExpression();
  ExprPtr WithLookup(const std::string& upper, SourceLoc loc);

  // Typing (TypeCheck.cpp)
  ExprPtr Coerce(ExprPtr e, const PType* target, const char* context = nullptr);
  ExprPtr Binary(OpKind op, ExprPtr l, ExprPtr r, SourceLoc loc);
  ExprPtr Unary(OpKind op, ExprPtr e, SourceLoc loc);
  ExprPtr Convert(ConvKind conv, ExprPtr e, const PType* type);
  ExprPtr MakeConst(ConstValue v, const PType* type, SourceLoc loc);
  ExprPtr MakeInt(std::int64_t v, const PType* type, SourceLoc loc);
  ExprPtr MakeVar(VarDecl* var, SourceLoc loc);
  bool IsAddressable(const Expr& e) const;
  void NeedVariable(const Expr& e, SourceLoc loc, bool forVarParam) const;
  const PType* IntegerResult(const PType* a, const PType* b) const;
  const PType* SmallestIntegerType(std::int64_t low, std::int64_t high);
  void CheckArgs(const ProcSig& sig, std::vector<ExprPtr>& args, SourceLoc loc);

  // Procedures being compiled
  struct ProcState {
    ProcDecl* Decl = nullptr;
    std::unique_ptr<Scope> Names;
    std::vector<VarDecl*> Slots;  // parameters, then locals
    VarDecl* Result = nullptr;
    int LoopDepth = 0;
    int ExceptDepth = 0;
    std::vector<const VarDecl*> ForVars;  // of the for loops being parsed
  };
  void NeedNotForVariable(const Expr& target) const;
  VarDecl* NewLocal(const std::string& name, const PType* type, bool byRef = false);
  Scope& CurrentScope();
  void GenerateProc(ProcDecl& decl, std::vector<StmtPtr>& body);

  struct WithEntry {
    VarDecl* Var;  // hidden variable: the object, or a reference to the record
  };

  CompileContext& ctx_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string source_;
  bool hostMode_ = false;
  std::unique_ptr<ProcState> proc_;
  std::vector<WithEntry> withs_;
  Scope* declScope_ = nullptr;  // where declarations of the current section go
  int depth_ = 0;  // nesting of statements and expressions, kept bounded
  int lastErrorLine_ = -1;
  int lastErrorColumn_ = -1;
};

}  // namespace pascal
