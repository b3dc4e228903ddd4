// The tests' script runner.
#include "ScriptHarness.h"

namespace cvtest {

// Both handlers capture this and append to output_, so they stay tied to this very object: a copy
// of the harness would still write into the original.
ScriptHarness::ScriptHarness() {
  AddFunction("procedure WriteLn(const S: String);", [this](pascal::ScriptExec&, pascal::ParamStack& stack) {
    output_ += stack.GetString(stack.ParamPosition(0)) + "\n";
    return true;
  });
  AddFunction("procedure Write(const S: String);", [this](pascal::ScriptExec&, pascal::ParamStack& stack) {
    output_ += stack.GetString(stack.ParamPosition(0));
    return true;
  });
}

// The same text goes to decls_, which lets Compile accept calls, and to exec_, which supplies the
// handler. Add functions before Load, because it compiles against decls_ as they are then.
void ScriptHarness::AddFunction(const std::string& declaration, pascal::NativeHandler handler) {
  decls_.AddFunction(declaration);
  exec_.RegisterFunction(pascal::DeclarationName(declaration), declaration, std::move(handler));
}

// Results and output are reset first, so a failed load shows nothing of an earlier script. When
// compiling fails, Code, DebugInfo and the script in exec_ stay as they were.
bool ScriptHarness::Load(const std::string& source) {
  last_ = ScriptRun();
  output_.clear();
  pascal::CompileResult compiled = pascal::Compile(source, decls_);
  last_.CompileErrors = compiled.Errors;
  if (!compiled.Succeeded()) return false;
  Code = compiled.Code;
  DebugInfo = compiled.DebugInfo;
  if (!exec_.LoadCode(Code)) {
    last_.Error = exec_.LastError();
    return false;
  }
  exec_.LoadDebugData(DebugInfo);
  last_.Loaded = true;
  return true;
}

void ScriptHarness::Place(ScriptRun& run) {
  run.Error = exec_.LastError();
  if (auto at = exec_.SourceOf(run.Error.ProcNo, run.Error.Position)) {
    run.ErrorLine = at->Line;
    run.ErrorColumn = at->Column;
  }
}

ScriptRun ScriptHarness::Run(const std::string& source) {
  if (!Load(source)) return last_;
  if (exec_.MainProc() >= 0) {
    last_.Succeeded = exec_.RunProc(exec_.MainProc(), {});
    if (!last_.Succeeded) Place(last_);
  } else {
    // A script without a main block has nothing to run and counts as a success.
    last_.Succeeded = true;
  }
  last_.Output = output_;
  return last_;
}

// False means an unknown name or a run-time error; only the latter fills in last_.Error. Output is
// not cleared here, so it grows over the calls made since Load.
bool ScriptHarness::Call(const std::string& name, const std::vector<pascal::ScriptVariable*>& params) {
  int proc = exec_.FindProc(name);
  if (proc < 0) return false;
  bool ok = exec_.RunProc(proc, params);
  if (!ok) Place(last_);
  last_.Output = output_;
  return ok;
}

std::string Describe(const std::vector<pascal::CompileMessage>& errors) {
  std::string r;
  for (const auto& e : errors)
    r += (e.Source.empty() ? "script" : e.Source) + "(" + std::to_string(e.Line) + ":" + std::to_string(e.Column) +
         "): " + e.Text + "\n";
  return r;
}

}  // namespace cvtest
