// Scripts come from package authors: any text must compile or give errors
// with a place, never crash or hang the compiler. What compiles must also
// load (the loader verifies every byte, and must accept all the compiler
// makes), take its debug information, and list.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "pascal/ClassLibrary.h"
#include "pascal/Compiler.h"
#include "pascal/Disassembler.h"
#include "pascal/ScriptExec.h"

namespace {

bool Succeed(pascal::ScriptExec&, pascal::ParamStack&) { return true; }
bool SucceedMember(pascal::ScriptExec&, void*, pascal::ParamStack&) { return true; }

// A little of everything the host gives a script: native functions with var
// parameters and arrays, a class with a constructor, properties, a method
// and an event.
std::unique_ptr<pascal::ClassLibrary> MakeClassLibrary() {
  auto library = std::make_unique<pascal::ClassLibrary>();
  library->AddTypes("type TNotifyEvent = procedure(Sender: TObject);");
  pascal::ClassImporter thing;
  thing.Name = "TThing";
  thing.Members = {{"constructor Create(AOwner: TObject);", SucceedMember, nullptr},
                   {"property Caption: String;", SucceedMember, SucceedMember},
                   {"property Items[Index: Integer]: Integer;", SucceedMember, SucceedMember},
                   {"function Add(const S: String): Integer;", SucceedMember, nullptr},
                   {"property OnClick: TNotifyEvent;", SucceedMember, SucceedMember}};
  library->Add(std::move(thing));
  return library;
}

const char* const Functions[] = {
    "procedure WriteLn(const S: String);",
    "function FileExists(const Name: String): Boolean;",
    "procedure Split(const S: String; var Parts: TArrayOfString);",
};

// One executor for all inputs: making one costs more than most compilations,
// and loading replaces everything a previous input left.
struct Host {
  Host() {
    std::unique_ptr<pascal::ClassLibrary> library = MakeClassLibrary();
    declarations.AddTypes("type TArrayOfString = array of String;");
    declarations.AddTypes(library->Declarations());
    for (const char* function : Functions) {
      declarations.AddFunction(function);
      exec.RegisterFunction(pascal::DeclarationName(function), function, Succeed);
    }
    exec.RegisterClassLibrary(std::move(library));
  }
  pascal::Declarations declarations;
  pascal::ScriptExec exec;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;  // long inputs only slow the search down
  static Host host;
  pascal::CompileResult result =
      pascal::Compile(std::string(reinterpret_cast<const char*>(data), size), host.declarations);
  if (!result.Succeeded()) {
    for (const pascal::CompileMessage& error : result.Errors)
      if (error.Line < 1 || error.Column < 1 || error.Text.empty()) std::abort();
    return 0;
  }
  if (!host.exec.LoadCode(result.Code)) std::abort();
  if (!host.exec.LoadDebugData(result.DebugInfo)) std::abort();
  pascal::Disassemble(result.Code);
  return 0;
}
