// The compiler's entry: host declarations first, then the script; the
// module and its debug information are written only when nothing failed.
#include "pascal/Compiler.h"

#include "pascal/ModuleFormat.h"
#include "pascal/Parser.h"

namespace pascal {

// Runs a whole compilation and derives the name under which a host function is registered. Compile
// passes type texts, host functions and the script, in this order, through parsers that share one
// context, so later texts can use what earlier ones declared. Errors gather in that context and
// decide whether any output is produced.
std::string DeclarationName(const std::string& declaration) {
  std::string s = UpperCase(declaration);
  std::size_t start = s.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  s = s.substr(start);
  for (const char* keyword : {"FUNCTION", "PROCEDURE"}) {
    std::string k = keyword;
    // The blank after the keyword is required, so a name that merely begins with FUNCTION stays
    // whole.
    if (s.compare(0, k.size(), k) == 0 && s.size() > k.size() && (s[k.size()] == ' ' || s[k.size()] == '\t')) {
      s = s.substr(k.size() + 1);
      break;
    }
  }
  // The parenthesis is tried first because a colon or semicolon may also stand inside the
  // parameter list.
  std::size_t cut = s.find('(');
  if (cut == std::string::npos) cut = s.find(':');
  if (cut == std::string::npos) cut = s.find(';');
  if (cut != std::string::npos) s = s.substr(0, cut);
  std::size_t first = s.find_first_not_of(" \t\r\n");
  std::size_t last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

CompileResult Compile(const std::string& source, const Declarations& declarations) {
  CompileResult result;
  CompileContext ctx;
  try {
    for (const std::string& text : declarations.TypeTexts()) Parser(ctx, text, "declarations").ParseHostTypes();
    // Checked only after all type texts, since a later one may define a class that an earlier one
    // just declared.
    for (const auto& cls : ctx.Classes)
      if (!cls->Defined)
        ctx.Errors.push_back({0, 0, "Class '" + cls->Name + "' is declared but not defined", "declarations"});
    for (const std::string& declaration : declarations.Functions())
      Parser(ctx, declaration, "declarations").ParseHostFunction(declaration);
    Parser(ctx, source, "").ParseScript();
  } catch (const std::exception& e) {
    ctx.Errors.push_back({0, 0, std::string("Internal error of the compiler: ") + e.what(), ""});
  }
  if (!ctx.Errors.empty()) {
    result.Errors = std::move(ctx.Errors);
    return result;
  }
  result.Code = WriteModule(ctx.Builder.Result());
  DebugInfo& debug = ctx.Builder.Debug();
  // Taken over the finished code, so it must follow WriteModule and precede WriteDebugInfo.
  debug.CodeChecksum = CodeChecksum(result.Code);
  result.DebugInfo = WriteDebugInfo(debug);
  return result;
}

}  // namespace pascal
