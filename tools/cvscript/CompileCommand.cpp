// cvscript compile: the compiled code to one file, the debug information
// to another when asked, both replaced only once complete.
#include "Commands.h"
#include "ScriptSource.h"
#include "packbuild/OutputFiles.h"

namespace cvscript {

// Takes options and the script name in any order, and checks the whole command line before the
// script is read or a file is created.
int RunCompileCommand(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  std::string source, output, debugOutput;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The argument after -o or -g is taken as a name even when it begins with a dash. When an
    // option is repeated, the last name counts.
    if (argument == "-o" || argument == "-g") {
      if (i + 1 == arguments.size()) {
        err << "cvscript compile: " << argument << " needs a file name.\n";
        return ExitUsage;
      }
      (argument == "-o" ? output : debugOutput) = arguments[++i];
    } else if (!argument.empty() && argument.front() == '-') {
      err << "cvscript compile: unknown option " << argument << ". Type \"cvscript --help\" for help.\n";
      return ExitUsage;
    } else if (source.empty()) {
      source = argument;
    } else {
      err << "cvscript compile: one script file only (" << source << ", then " << argument << ").\n";
      return ExitUsage;
    }
  }
  if (source.empty() || output.empty()) {
    err << "cvscript compile: expected FILE -o OUT. Type \"cvscript --help\" for help.\n";
    return ExitUsage;
  }
  // The output name is known to be set here, so a missing -g, which leaves the other name empty,
  // can't match it.
  if (output == debugOutput) {
    err << "cvscript compile: the code and the debug information need two files.\n";
    return ExitUsage;
  }

  std::optional<pascal::CompileResult> compiled = CompileScriptFile(source, err);
  if (!compiled) return ExitCompileError;
  // Nothing is committed until both writes have returned, so an exception from either one leaves
  // this function before Commit.
  packbuild::TOutputFiles files;
  files.Create(output).Write(compiled->Code);
  if (!debugOutput.empty()) files.Create(debugOutput).Write(compiled->DebugInfo);
  files.Commit();
  return ExitSuccess;
}

}  // namespace cvscript
