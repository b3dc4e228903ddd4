// The compiler's entry: script source plus the host's declarations in,
// compiled code and separate debug information out (docs/script-format.md).
#pragma once

#include <string>
#include <vector>

namespace pascal {

// What the host declares to the compiler: the native functions (by their
// Pascal declaration, bound at load time by upper-case name) and Pascal
// type/const declarations they need (TArrayOfString, enumerations, the class
// library's ClassLibrary::Declarations()).
class Declarations {
 public:
  // "function FileExists(const Name: String): Boolean;"
  void AddFunction(std::string declaration) { functions_.push_back(std::move(declaration)); }
  // "type TArrayOfString = array of String;" (type and const sections)
  void AddTypes(std::string text) { typeTexts_.push_back(std::move(text)); }

  const std::vector<std::string>& Functions() const { return functions_; }
  const std::vector<std::string>& TypeTexts() const { return typeTexts_; }

 private:
  std::vector<std::string> functions_;
  std::vector<std::string> typeTexts_;
};

struct CompileMessage {
  int Line = 0;    // 1-based
  int Column = 0;  // 1-based
  std::string Text;  // "Expected ';' but found 'end'", "Unknown identifier 'Foo'"
  // Empty for the script; "declarations" when a host declaration is wrong.
  std::string Source;
};

struct CompileResult {
  std::string Code;       // what LoadCode takes
  std::string DebugInfo;  // what LoadDebugData takes
  std::vector<CompileMessage> Errors;
  bool Succeeded() const { return Errors.empty(); }
};

CompileResult Compile(const std::string& source, const Declarations& declarations);

// The registered name of a declaration: upper case, without the leading
// keyword, cut at "(", else ":", else ";", trimmed.
std::string DeclarationName(const std::string& declaration);

}  // namespace pascal
