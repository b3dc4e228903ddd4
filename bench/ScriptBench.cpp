// The script engine on three small programs (bench/script/*.pas): calls
// (fib(27)), string building (10^6 appends) and array work (a quicksort of
// 10^5 integers written in the script). Each is compiled once and run three
// times in a fresh executor; the median run is printed, then the same
// program in Python 3 (bench/script/*.py) when python3 is installed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pascal/Compiler.h"
#include "pascal/ScriptExec.h"

namespace {

// Compiles each script once, runs the compiled code several times and prints the median, then has
// Python run its version of the program. BenchScript passes one CompileResult to RunOnce for every
// run, while each run gets its own executor. Runs should stay odd, so that the median is a
// measured time, and it is also passed to the Python script.
constexpr int Runs = 3;
constexpr const char* Programs[] = {"fib", "strings", "sort"};
// Used twice, for the compiler's declarations and for the executor's registration, so that both
// agree on the parameters.
constexpr const char* WriteLnDeclaration = "procedure WriteLn(const S: String);";

// __FILE__ is fixed at compile time, so the scripts are looked up in the source tree and not
// beside the program.
std::filesystem::path ScriptDirectory() { return std::filesystem::path(__FILE__).parent_path() / "script"; }

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The run's output, or an empty string when it failed.
std::string RunOnce(const pascal::CompileResult& compiled, double& milliseconds) {
  // Empty output stands for failure, so each benchmark script has to print something.
  std::string output;
  pascal::ScriptExec exec;
  // The callback holds a reference to output, which is declared before exec and so outlives it.
  exec.RegisterFunction("WRITELN", WriteLnDeclaration, [&output](pascal::ScriptExec&, pascal::ParamStack& stack) {
    output += stack.GetString(stack.ParamPosition(0)) + "\n";
    return true;
  });
  // Loading the compiled code is part of the measured time; creating the executor is not.
  auto start = std::chrono::steady_clock::now();
  if (!exec.LoadCode(compiled.Code) || !exec.RunProc(exec.MainProc(), {})) {
    std::printf("  run-time error: %s\n", exec.LastError().Message.c_str());
    return "";
  }
  milliseconds = MillisecondsSince(start);
  return output;
}

bool BenchScript(const char* name) {
  std::filesystem::path file = ScriptDirectory() / (std::string(name) + ".pas");
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened gives an empty string, just like an empty file.
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (source.empty()) {
    std::printf("cannot read %s\n", file.c_str());
    return false;
  }
  pascal::Declarations declarations;
  declarations.AddFunction(WriteLnDeclaration);
  auto start = std::chrono::steady_clock::now();
  pascal::CompileResult compiled = pascal::Compile(source, declarations);
  double compileMilliseconds = MillisecondsSince(start);
  if (!compiled.Succeeded()) {
    for (const pascal::CompileMessage& error : compiled.Errors)
      std::printf("%s(%d:%d): Error: %s\n", file.c_str(), error.Line, error.Column, error.Text.c_str());
    return false;
  }
  std::vector<double> times;
  std::string output;
  for (int run = 0; run < Runs; ++run) {
    double milliseconds = 0;
    // Each run replaces the output, so the text of the last run is the one printed.
    output = RunOnce(compiled, milliseconds);
    if (output.empty()) return false;
    times.push_back(milliseconds);
  }
  // Once sorted, times[3 / 2] is times[1], the middle one of three.
  std::sort(times.begin(), times.end());
  std::printf("%s", output.c_str());
  std::printf("script  %-10s %9.1f ms (median of %d; compiled in %.2f ms)\n", name, times[Runs / 2], Runs,
              compileMilliseconds);
  return true;
}

void BenchPython(const char* name) {
  std::filesystem::path file = ScriptDirectory() / (std::string(name) + ".py");
  // The child writes to the same stdout directly, so buffered text must go out first to keep the
  // lines in order.
  std::fflush(stdout);
  std::string command = "python3 '" + file.string() + "' " + std::to_string(Runs);
  // The shell also returns a non-zero status when python3 is missing. That is only reported and
  // does not change the exit code.
  if (std::system(command.c_str()) != 0) std::printf("python3 %-10s (not run: python3 missing or failed)\n", name);
}

}  // namespace

int main() {
  bool succeeded = true;
  for (const char* name : Programs) {
    // BenchScript stands on the left of && so that it runs even after an earlier program has
    // failed.
    succeeded = BenchScript(name) && succeeded;
    BenchPython(name);
    std::fflush(stdout);
  }
  return succeeded ? 0 : 1;
}
