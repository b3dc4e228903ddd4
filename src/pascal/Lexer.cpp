// The tokenizer.
#include "pascal/Lexer.h"

#include <cmath>
#include <unordered_map>

namespace pascal {

namespace {

// Turns script text into a list of tokens in one forward pass. Tokenize hands the text to a
// Scanner, whose Run alternates between skipping blanks and comments and scanning one token; the
// first character decides whether that is a word, a number, a string or a symbol. The steps share
// a read position, a line number and the offset where the line starts. An Invalid token ends the
// pass early, and its Text then holds the message that Describe returns.
const std::unordered_map<std::string, Tok>& Keywords() {
  static const std::unordered_map<std::string, Tok> table = {
#define CV_KEYWORD_ENTRY(name, text) {text, Tok::Kw##name},
      CV_KEYWORDS(CV_KEYWORD_ENTRY)
#undef CV_KEYWORD_ENTRY
  };
  return table;
}

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    while (true) {
      // On false SkipBlanks has already added the Invalid token and Eof, so adding Eof here as
      // well would end the list twice.
      if (!SkipBlanks(tokens)) break;
      Token t = Start();
      if (pos_ >= text_.size()) {
        t.Kind = Tok::Eof;
        tokens.push_back(t);
        break;
      }
      Scan(t);
      tokens.push_back(t);
      if (t.Kind == Tok::Invalid) {
        // This Eof marks where reading stopped, which may be well before the end of the text.
        Token eof = Start();
        eof.Kind = Tok::Eof;
        tokens.push_back(eof);
        break;
      }
    }
    return tokens;
  }

 private:
  // Past the end this gives a zero character, so lookahead needs no bounds check. The text may
  // hold a zero byte too, so tests for its end compare pos_ with the size.
  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  char Cur() const { return At(pos_); }

  // Moves of pos_ must go through here, or line_ and lineStart_ fall behind. Only '\n' starts a
  // new line; a '\r' before it still belongs to the old one.
  void Advance() {
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
      }
      ++pos_;
    }
  }

  // Call it before consuming the token. Columns count bytes from 1: with lineStart_ 10 and pos_ 14
  // the column is 5, and a tab counts as one.
  Token Start() const {
    Token t;
    t.Offset = static_cast<std::uint32_t>(pos_);
    t.Line = line_;
    t.Column = static_cast<int>(pos_ - lineStart_) + 1;
    return t;
  }

  // False when an unterminated comment ended the text (an Invalid token was added).
  bool SkipBlanks(std::vector<Token>& tokens) {
    while (pos_ < text_.size()) {
      char c = Cur();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        Advance();
      } else if (c == '/' && At(pos_ + 1) == '/') {
        while (pos_ < text_.size() && Cur() != '\n') Advance();
      } else if (c == '{' || (c == '(' && At(pos_ + 1) == '*')) {
        // Taken at the opening mark, so an unterminated comment is reported where it begins.
        // Comments do not nest, and each form closes only with its own mark.
        Token t = Start();
        bool brace = c == '{';
        Advance();
        // Both characters of "(*" are passed before the search; otherwise the star in "(*)" would
        // open the comment and close it too.
        if (!brace) Advance();
        bool closed = false;
        while (pos_ < text_.size()) {
          if (brace && Cur() == '}') {
            Advance();
            closed = true;
            break;
          }
          if (!brace && Cur() == '*' && At(pos_ + 1) == ')') {
            Advance();
            Advance();
            closed = true;
            break;
          }
          Advance();
        }
        if (!closed) {
          t.Kind = Tok::Invalid;
          t.Text = "unterminated comment";
          tokens.push_back(t);
          Token eof = Start();
          eof.Kind = Tok::Eof;
          tokens.push_back(eof);
          return false;
        }
      } else {
        break;
      }
    }
    return true;
  }

  void Scan(Token& t) {
    char c = Cur();
    if (IsIdentStart(c)) {
      std::size_t start = pos_;
      while (IsIdentChar(Cur())) Advance();
      t.Text = std::string(text_.substr(start, pos_ - start));
      t.Upper = UpperCase(t.Text);
      auto it = Keywords().find(t.Upper);
      t.Kind = it == Keywords().end() ? Tok::Ident : it->second;
      return;
    }
    // A '$' without a hex digit behind it is no number; it falls through to the symbols and
    // becomes Invalid.
    if (IsDigit(c) || (c == '$' && HexValue(At(pos_ + 1)) >= 0)) {
      Number(t);
      return;
    }
    if (c == '\'' || c == '#') {
      StringLiteral(t);
      return;
    }
    // c is consumed before the switch, so Cur() below is the character after it. That one is
    // consumed only if it completes a two-character symbol.
    Advance();
    auto two = [&](char next, Tok yes, Tok no) {
      if (Cur() == next) {
        Advance();
        t.Kind = yes;
      } else {
        t.Kind = no;
      }
    };
    switch (c) {
      case '+': t.Kind = Tok::Plus; break;
      case '-': t.Kind = Tok::Minus; break;
      case '*': t.Kind = Tok::Star; break;
      case '/': t.Kind = Tok::Slash; break;
      case '=': t.Kind = Tok::Equal; break;
      case '<':
        if (Cur() == '>') {
          Advance();
          t.Kind = Tok::NotEqual;
        } else {
          two('=', Tok::LessEqual, Tok::Less);
        }
        break;
      case '>': two('=', Tok::GreaterEqual, Tok::Greater); break;
      case ':': two('=', Tok::Assign, Tok::Colon); break;
      case ';': t.Kind = Tok::Semicolon; break;
      case ',': t.Kind = Tok::Comma; break;
      case '.':
        if (Cur() == ')') {
          Advance();
          t.Kind = Tok::RBracket;
        } else {
          two('.', Tok::DotDot, Tok::Dot);
        }
        break;
      case '(':
        two('.', Tok::LBracket, Tok::LParen);
        break;
      case ')': t.Kind = Tok::RParen; break;
      case '[': t.Kind = Tok::LBracket; break;
      case ']': t.Kind = Tok::RBracket; break;
      case '^': t.Kind = Tok::Caret; break;
      case '@': t.Kind = Tok::At; break;
      default:
        t.Kind = Tok::Invalid;
        t.Text = std::string("character '") + c + "'";
        break;
    }
  }

  void Number(Token& t) {
    t.Kind = Tok::Integer;
    std::uint64_t v = 0;
    if (Cur() == '$') {
      Advance();
      t.Hex = true;
      while (HexValue(Cur()) >= 0) {
        // Another digit fits only while the top four bits are clear. $FFFFFFFFFFFFFFFF therefore
        // passes and is stored as -1, while one more digit sets Overflow.
        if (v >> 60) t.Overflow = true;
        v = v * 16 + static_cast<std::uint64_t>(HexValue(Cur()));
        Advance();
      }
      t.Int = static_cast<std::int64_t>(v);
      return;
    }
    std::size_t start = pos_;
    while (IsDigit(Cur())) {
      std::uint64_t digit = static_cast<std::uint64_t>(Cur() - '0');
      // Tests before the step whether v * 10 + digit would exceed INT64_MAX. For
      // 9223372036854775808 the last step has v = 922337203685477580 and digit 8; the limit is
      // 922337203685477579, so Overflow is set. Unsigned v may then wrap without harm, as the flag
      // stays.
      if (v > (static_cast<std::uint64_t>(INT64_MAX) - digit) / 10) t.Overflow = true;
      v = v * 10 + digit;
      Advance();
    }
    bool isFloat = false;
    // The dot needs a digit behind it to belong to the number, so "1..5" gives Integer 1, DotDot
    // and Integer 5.
    if (Cur() == '.' && IsDigit(At(pos_ + 1))) {
      isFloat = true;
      Advance();
      while (IsDigit(Cur())) Advance();
    }
    // Without a digit in the exponent the letter is left for the next token: "2e" gives Integer 2,
    // then identifier e.
    if ((Cur() == 'e' || Cur() == 'E') &&
        (IsDigit(At(pos_ + 1)) || ((At(pos_ + 1) == '+' || At(pos_ + 1) == '-') && IsDigit(At(pos_ + 2))))) {
      isFloat = true;
      Advance();
      if (Cur() == '+' || Cur() == '-') Advance();
      while (IsDigit(Cur())) Advance();
    }
    if (isFloat) {
      t.Kind = Tok::Float;
      t.Float = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
      // The integer loop may have flagged a long whole part, as in 99999999999999999999.5, which a
      // double can still hold approximately.
      t.Overflow = false;
      return;
    }
    t.Int = static_cast<std::int64_t>(v);
  }

  void StringLiteral(Token& t) {
    t.Kind = Tok::String;
    // Quoted parts and # codes that touch form one token: 'a'#13'b' is a string of three
    // characters. A blank between them ends it.
    while (Cur() == '\'' || Cur() == '#') {
      if (Cur() == '\'') {
        Advance();
        while (true) {
          if (pos_ >= text_.size() || Cur() == '\n' || Cur() == '\r') {
            t.Kind = Tok::Invalid;
            // Replaces the characters collected so far, because Text of an Invalid token is the
            // message itself.
            t.Text = "unterminated string";
            return;
          }
          if (Cur() == '\'') {
            if (At(pos_ + 1) == '\'') {
              t.Text += '\'';
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          t.Text += Cur();
          Advance();
        }
      } else {
        Advance();
        std::uint32_t code = 0;
        bool any = false;
        if (Cur() == '$') {
          Advance();
          while (HexValue(Cur()) >= 0) {
            // The cap keeps a long run of digits from wrapping round to a small code. The largest
            // step, 0x10000 * 16 + 15, fits in 32 bits, and a capped value still fails the 255
            // test below.
            code = std::min<std::uint32_t>(code * 16 + static_cast<std::uint32_t>(HexValue(Cur())), 0x10000);
            any = true;
            Advance();
          }
        } else {
          while (IsDigit(Cur())) {
            code = std::min<std::uint32_t>(code * 10 + static_cast<std::uint32_t>(Cur() - '0'), 0x10000);
            any = true;
            Advance();
          }
        }
        if (!any || code > 255) {
          t.Kind = Tok::Invalid;
          t.Text = "character code";
          return;
        }
        t.Text += static_cast<char>(code);
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t lineStart_ = 0;
};

}  // namespace

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::vector<Token> Tokenize(std::string_view text) { return Scanner(text).Run(); }

std::string Describe(Tok kind) {
  switch (kind) {
    case Tok::Eof: return "end of file";
    case Tok::Ident: return "identifier";
    case Tok::Integer: return "integer";
    case Tok::Float: return "number";
    case Tok::String: return "string";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Equal: return "'='";
    case Tok::NotEqual: return "'<>'";
    case Tok::Less: return "'<'";
    case Tok::LessEqual: return "'<='";
    case Tok::Greater: return "'>'";
    case Tok::GreaterEqual: return "'>='";
    case Tok::Assign: return "':='";
    case Tok::Colon: return "':'";
    case Tok::Semicolon: return "';'";
    case Tok::Comma: return "','";
    case Tok::Dot: return "'.'";
    case Tok::DotDot: return "'..'";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::Caret: return "'^'";
    case Tok::At: return "'@'";
    case Tok::Invalid: return "invalid text";
#define CV_KEYWORD_DESCRIBE(name, text) \
  case Tok::Kw##name: {                 \
    std::string s = text;               \
    for (char& c : s) c = static_cast<char>(c - 'A' + 'a'); \
    return "'" + s + "'";               \
  }
      // The lower-case spelling comes from plain letter arithmetic, which is right only while the
      // keyword texts hold nothing but A to Z.
      CV_KEYWORDS(CV_KEYWORD_DESCRIBE)
#undef CV_KEYWORD_DESCRIBE
  }
  return "token";
}

std::string Describe(const Token& token) {
  switch (token.Kind) {
    case Tok::Ident: return "identifier '" + token.Text + "'";
    case Tok::Integer: return "integer " + std::to_string(token.Int);
    case Tok::String: return "string '" + token.Text + "'";
    case Tok::Invalid: return token.Text;
    default: return Describe(token.Kind);
  }
}

}  // namespace pascal
