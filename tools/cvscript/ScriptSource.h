// What run and compile share: reading the script file, the declarations of
// the console procedures, and compiling with every error reported as
// FILE(LINE:COL): Error: TEXT.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "pascal/Compiler.h"
#include "pascal/ScriptExec.h"

namespace cvscript {

// The file's bytes; raises std::runtime_error naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Compiles the script at path against the console procedures; nothing when
// it has errors, which are written to err.
std::optional<pascal::CompileResult> CompileScriptFile(const std::string& path, std::ostream& err);

// Registers Write and WriteLn, which write to out.
void RegisterConsole(pascal::ScriptExec& exec, std::ostream& out);

}  // namespace cvscript
