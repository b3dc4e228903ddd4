// Splits script text into tokens: identifiers and keywords (any case),
// numbers (decimal, $hex, floats), strings ('it''s', #13#10 and their
// concatenations), symbols; skips blanks and the three kinds of comments.
// Every token knows its offset, line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pascal {

#define CV_KEYWORDS(X)                                                                                            \
  X(And, "AND") X(Array, "ARRAY") X(As, "AS") X(Begin, "BEGIN") X(Case, "CASE") X(Class, "CLASS")                 \
  X(Const, "CONST") X(Constructor, "CONSTRUCTOR") X(Div, "DIV") X(Do, "DO") X(Downto, "DOWNTO") X(Else, "ELSE")   \
  X(End, "END") X(Except, "EXCEPT") X(External, "EXTERNAL") X(Finally, "FINALLY") X(For, "FOR")                   \
  X(Forward, "FORWARD") X(Function, "FUNCTION") X(If, "IF") X(In, "IN") X(Is, "IS") X(Mod, "MOD") X(Nil, "NIL")   \
  X(Not, "NOT") X(Of, "OF") X(Or, "OR") X(Out, "OUT") X(Procedure, "PROCEDURE") X(Program, "PROGRAM")             \
  X(Property, "PROPERTY") X(Raise, "RAISE") X(Record, "RECORD") X(Repeat, "REPEAT") X(Set, "SET") X(Shl, "SHL")   \
  X(Shr, "SHR") X(Then, "THEN") X(To, "TO") X(Try, "TRY") X(Type, "TYPE") X(Until, "UNTIL") X(Uses, "USES")       \
  X(Var, "VAR") X(While, "WHILE") X(With, "WITH") X(Xor, "XOR")

enum class Tok : std::uint8_t {
  Eof,
  Ident,
  Integer,
  Float,
  String,
  Plus,
  Minus,
  Star,
  Slash,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Assign,
  Colon,
  Semicolon,
  Comma,
  Dot,
  DotDot,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Caret,
  At,
  Invalid,
#define CV_KEYWORD_TOKEN(name, text) Kw##name,
  CV_KEYWORDS(CV_KEYWORD_TOKEN)
#undef CV_KEYWORD_TOKEN
};

struct Token {
  Tok Kind = Tok::Eof;
  std::string Text;    // identifier as written, string value, or what an invalid token holds
  std::string Upper;   // identifier in upper case
  std::int64_t Int = 0;
  double Float = 0;
  std::uint32_t Offset = 0;
  int Line = 1;
  int Column = 1;
  bool Overflow = false;  // an integer literal beyond Int64
  bool Hex = false;
};

// All tokens of text, ending in Eof. An unterminated string or comment gives
// an Invalid token (Text says what) and the rest of the text is not read.
std::vector<Token> Tokenize(std::string_view text);

// How a token reads in an error message: "';'", "'begin'", "identifier 'Foo'", "end of file".
std::string Describe(const Token& token);
std::string Describe(Tok kind);

std::string UpperCase(std::string_view s);

}  // namespace pascal
