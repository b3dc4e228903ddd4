// cvscript run: compile, load and run the main block, with the console
// procedures; a run-time error is reported with its place in the source.
#include <iostream>

#include "Commands.h"
#include "ScriptSource.h"

namespace cvscript {

int RunRunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() != 1) {
    err << "cvscript run: expected one script file. Type \"cvscript --help\" for help.\n";
    return ExitUsage;
  }
  const std::string& path = arguments.front();
  std::optional<pascal::CompileResult> compiled = CompileScriptFile(path, err);
  // CompileScriptFile has already written the errors to err, so only the exit code is left to
  // give.
  if (!compiled) return ExitCompileError;

  pascal::ScriptExec exec;
  RegisterConsole(exec, out);
  if (!exec.LoadCode(compiled->Code)) {
    err << "cvscript: the compiled code of " << path << " does not load: " << exec.LastError().Message << '\n';
    return ExitFailure;
  }
  // The code holds no source positions itself; the debug data brings them, for the SourceOf lookup
  // after a failed run.
  exec.LoadDebugData(compiled->DebugInfo);
  int mainProc = exec.MainProc();
  // A script can compile and load without a main block. That is reported as an error in the
  // script, with the exit code of a compile error.
  if (mainProc < 0) {
    err << path << ": Error: the script has no main block (begin ... end.) to run\n";
    return ExitCompileError;
  }
  bool succeeded = exec.RunProc(mainProc, {});
  // What the script wrote before it stopped must come out ahead of the error text, which goes to
  // another stream.
  out.flush();
  if (succeeded) return ExitSuccess;

  const pascal::ScriptErrorState& error = exec.LastError();
  err << "Runtime Error (at " << error.ProcNo << ':' << error.Position << "):\n" << error.Message << '\n';
  if (std::optional<pascal::SourcePosition> place = exec.SourceOf(error.ProcNo, error.Position))
    err << "  at " << path << '(' << place->Line << ':' << place->Column << ")\n";
  return ExitFailure;
}

}  // namespace cvscript
