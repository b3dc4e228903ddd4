// Compiled code arrives inside packages, which may be damaged or made by
// hand: loading any bytes must either fail with the error state set or give
// code the verifier accepted, never crash; the listing must cope with the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pascal/Compiler.h"
#include "pascal/Disassembler.h"
#include "pascal/ScriptExec.h"

namespace {

bool Succeed(pascal::ScriptExec&, pascal::ParamStack&) { return true; }

// The console procedures of cvscript, with which the seeds were compiled.
const char* const Functions[] = {
    "procedure Write(const S: String);",
    "procedure WriteLn(const S: String);",
};

// One executor for all inputs: making one costs more than loading most
// inputs, and loading replaces everything a previous input left.
struct Host {
  Host() {
    for (const char* function : Functions) exec.RegisterFunction(pascal::DeclarationName(function), function, Succeed);
  }
  pascal::ScriptExec exec;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  const std::string code(reinterpret_cast<const char*>(data), size);
  if (host.exec.LoadCode(code)) {
    host.exec.MainProc();
  } else if (host.exec.LastError().Code == pascal::ErrorCode::NoError) {
    std::abort();
  }
  pascal::Disassemble(code);
  return 0;
}
