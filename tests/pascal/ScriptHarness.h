// Compiles and runs small scripts for the tests: WriteLn/Write collect the
// output, the main block or a named procedure runs, errors come back with
// line and column.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pascal/Compiler.h"
#include "pascal/ScriptExec.h"

namespace cvtest {

struct ScriptRun {
  std::vector<pascal::CompileMessage> CompileErrors;
  bool Loaded = false;
  bool Succeeded = false;  // ran without a run-time error
  pascal::ScriptErrorState Error;
  int ErrorLine = 0;       // of the run-time error, through the debug data
  int ErrorColumn = 0;
  std::string Output;
};

class ScriptHarness {
 public:
  ScriptHarness();

  pascal::ScriptExec& Exec() { return exec_; }
  pascal::Declarations& Decls() { return decls_; }
  std::string& Output() { return output_; }

  // Declares and registers a native function in one go.
  void AddFunction(const std::string& declaration, pascal::NativeHandler handler);

  // Compiles, loads (with debug data) and runs the main block.
  ScriptRun Run(const std::string& source);
  // Compiles and loads only; false on errors (in last()).
  bool Load(const std::string& source);
  const ScriptRun& Last() const { return last_; }
  // Runs a procedure of the loaded script by name.
  bool Call(const std::string& name, const std::vector<pascal::ScriptVariable*>& params);

  std::string Code;
  std::string DebugInfo;

 private:
  void Place(ScriptRun& run);

  pascal::ScriptExec exec_;
  pascal::Declarations decls_;
  std::string output_;
  ScriptRun last_;
};

// "FILE(3:5): text" lines of the errors, for failure messages.
std::string Describe(const std::vector<pascal::CompileMessage>& errors);

}  // namespace cvtest
