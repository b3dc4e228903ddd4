/*
 * Reads a script, compiles it against two console procedures and binds those procedures to an
 * output stream in the engine that runs the code. The compiler and the engine are given the same
 * declaration texts, so the two sides can't differ in name or parameters. An unreadable file
 * leaves as an exception, while errors in the script become messages and an empty result.
 */
#include "ScriptSource.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cvscript {

namespace {

constexpr const char* WriteDeclaration = "procedure Write(const S: String);";
constexpr const char* WriteLnDeclaration = "procedure WriteLn(const S: String);";

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) throw std::runtime_error("cannot read " + path + ": no such file");
  if (!std::filesystem::is_regular_file(status)) throw std::runtime_error("cannot read " + path + ": not a file");
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Tested after the read: reaching the end of the file is normal and an empty file gives an empty
  // string, but a failed open or a read error raises.
  if (!file.is_open() || file.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::optional<pascal::CompileResult> CompileScriptFile(const std::string& path, std::ostream& err) {
  pascal::Declarations declarations;
  declarations.AddFunction(WriteDeclaration);
  declarations.AddFunction(WriteLnDeclaration);
  pascal::CompileResult result = pascal::Compile(ReadWholeFile(path), declarations);
  // A message without a source name belongs to the script itself and is shown under its path.
  for (const pascal::CompileMessage& message : result.Errors)
    err << (message.Source.empty() ? path : message.Source) << '(' << message.Line << ':' << message.Column
        << "): Error: " << message.Text << '\n';
  if (!result.Succeeded()) return std::nullopt;
  return result;
}

void RegisterConsole(pascal::ScriptExec& exec, std::ostream& out) {
  // Builds the handler for either procedure; they differ only in the line break. The handlers keep
  // a reference to out, so the stream must live as long as exec can call them.
  auto writer = [&out](bool newLine) {
    return [&out, newLine](pascal::ScriptExec&, pascal::ParamStack& stack) {
      out << stack.GetString(stack.ParamPosition(0));
      if (newLine) out << '\n';
      return true;
    };
  };
  exec.RegisterFunction(pascal::DeclarationName(WriteDeclaration), WriteDeclaration, writer(false));
  exec.RegisterFunction(pascal::DeclarationName(WriteLnDeclaration), WriteLnDeclaration, writer(true));
}

}  // namespace cvscript
