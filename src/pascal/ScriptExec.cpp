// The host's executor: a thin face over the VM.
#include "pascal/ScriptExec.h"

#include "pascal/Vm.h"

namespace pascal {

// Connects the host to the Vm: ScriptVariable holds one typed value for a call, and ScriptExec
// hands its work on to the Vm it owns. A host registers functions, special imports and the class
// library, loads code, looks up a procedure or global by name, and passes the returned index to
// RunProc or SetGlobalObject. The look-ups answer -1 while no code is loaded. After a failed load
// or run, LastError gives the error state the Vm keeps.
ScriptVariable::ScriptVariable(TempType type) : type_(type) {
  switch (type) {
    case TempType::Integer:
    case TempType::Byte:
      value_ = Value::MakeInt(0);
      break;
    case TempType::String:
      value_ = Value::MakeString({});
      break;
    case TempType::Object:
      value_ = Value::MakeObject(nullptr, 0);
      break;
  }
}

std::int32_t ScriptVariable::GetInteger() const { return static_cast<std::int32_t>(value_.Int()); }
void ScriptVariable::SetInteger(std::int32_t value) { value_ = Value::MakeInt(value); }
// Keeps the low 8 bits, so a stored 300 reads as 44.
std::uint8_t ScriptVariable::GetByte() const { return static_cast<std::uint8_t>(value_.Int()); }
void ScriptVariable::SetByte(std::uint8_t value) { value_ = Value::MakeInt(value); }
// Storage() hands out the value itself, so its tag can differ from type_; a value that is no
// string then reads as empty text.
std::string ScriptVariable::GetString() const { return value_.Tag == ValueTag::String ? value_.String() : std::string(); }
void ScriptVariable::SetString(std::string value) { value_ = Value::MakeString(std::move(value)); }
ScriptObject ScriptVariable::GetObject() const {
  return value_.Tag == ValueTag::Object ? ScriptObject{value_.Instance(), value_.Aux} : ScriptObject{};
}
void ScriptVariable::SetObject(ScriptObject value) { value_ = Value::MakeObject(value.Instance, value.Class); }

ScriptExec::ScriptExec() : vm_(std::make_unique<Vm>(*this)) {}
ScriptExec::~ScriptExec() = default;

void ScriptExec::RegisterFunction(const std::string& name, const std::string& declaration, NativeHandler handler) {
  vm_->Natives[name] = {declaration, std::move(handler)};
}

void ScriptExec::RegisterSpecialImport(const std::string& prefix, SpecialImportHandler handler) {
  vm_->SpecialImports[prefix] = std::move(handler);
}

// A library that is refused is destroyed on return, because the parameter owns it.
void ScriptExec::RegisterClassLibrary(std::unique_ptr<ClassLibrary> library) {
  // Loaded code points into the library it was bound to; it stays.
  if (library && !vm_->Loaded()) vm_->Classes = std::move(library);
}

ClassLibrary* ScriptExec::Classes() const { return vm_->Classes.get(); }

bool ScriptExec::LoadCode(const std::string& code) { return vm_->LoadCode(code); }

int ScriptExec::FindProc(const std::string& upperName) const {
  // Names that start with '!' cannot be found here even if a procedure has one; the main block is
  // reached through MainProc.
  if (!vm_->Loaded() || upperName.empty() || upperName[0] == '!') return -1;
  const auto& procs = vm_->Code().Procs;
  for (std::size_t i = 0; i < procs.size(); ++i)
    if (procs[i].Name == upperName) return static_cast<int>(i);
  return -1;
}

int ScriptExec::MainProc() const { return vm_->Loaded() ? vm_->Code().MainProc : -1; }

int ScriptExec::FindGlobal(const std::string& upperName) const {
  if (!vm_->Loaded()) return -1;
  const auto& globals = vm_->Code().Globals;
  for (std::size_t i = 0; i < globals.size(); ++i)
    if (globals[i].Name == upperName) return static_cast<int>(i);
  return -1;
}

bool ScriptExec::SetGlobalObject(int globalNo, ScriptObject object) {
  if (!vm_->Loaded() || globalNo < 0 || static_cast<std::size_t>(globalNo) >= vm_->Code().Globals.size()) return false;
  const Module& m = vm_->Code();
  const TypeRecord& t = m.Types[m.Globals[globalNo].Type];
  if (t.Kind != TypeKind::Object) return false;
  // A nil instance skips the class test, so an object global of whatever class can be cleared.
  if (object.Instance) {
    // The global's class is known by its import name and is translated to the library's id first.
    // The range test on object.Class must come before InheritsFrom, which gets the host's number.
    // A descendant of the declared class fits, an ancestor does not.
    ClassId wanted = Classes()->FindClass(m.Imports[t.Class].Name);
    if (wanted == NoClass || object.Class >= Classes()->ClassCount() || !Classes()->InheritsFrom(object.Class, wanted))
      return false;
  }
  vm_->Globals()[globalNo] = Value::MakeObject(object.Instance, object.Class);
  return true;
}

bool ScriptExec::RunProc(int procNo, const std::vector<ScriptVariable*>& params) { return vm_->RunProc(procNo, params); }

const ScriptErrorState& ScriptExec::LastError() const { return vm_->Error; }

// The trap depends on debugger settings, so a change of this flag or of the statement hook is
// followed by UpdateTrap.
void ScriptExec::SetDebugEnabled(bool enabled) {
  vm_->DebugEnabled = enabled;
  vm_->UpdateTrap();
}

bool ScriptExec::DebugEnabled() const { return vm_->DebugEnabled; }

bool ScriptExec::LoadDebugData(const std::string& debugInfo) { return vm_->LoadDebugData(debugInfo); }

void ScriptExec::SetStatementHook(StatementHook hook) {
  vm_->OnStatement = std::move(hook);
  vm_->UpdateTrap();
}

void ScriptExec::SetExceptionHook(ExceptionHook hook) { vm_->OnException = std::move(hook); }

DebugMode ScriptExec::GetDebugMode() const { return vm_->Mode; }

void ScriptExec::SetDebugMode(DebugMode mode) {
  vm_->Mode = mode;
  // The depth is taken at this moment: set at depth 3, a call down to depth 4 runs through and the
  // next stop is at depth 3 or less.
  if (mode == DebugMode::StepOver) vm_->StepDepth = static_cast<std::size_t>(vm_->CallDepth());
}

int ScriptExec::CurrentProcNo() const { return vm_->CurrentProcNo(); }

int ScriptExec::CallDepth() const { return vm_->CallDepth(); }

std::optional<VariableDescription> ScriptExec::DescribeVariable(VariableKind kind, int procNo, int varNo,
                                                                const std::string& memberPath) const {
  return vm_->Describe(kind, procNo, varNo, memberPath);
}

std::optional<SourcePosition> ScriptExec::SourceOf(int procNo, std::uint32_t position) const {
  // The sign test precedes the cast below, which would turn -1 into 4294967295.
  if (!vm_->Debug || procNo < 0) return std::nullopt;
  auto p = vm_->Debug->Find(static_cast<std::uint32_t>(procNo), position);
  if (!p) return std::nullopt;
  return SourcePosition{p->Line, p->Column};
}

}  // namespace pascal
