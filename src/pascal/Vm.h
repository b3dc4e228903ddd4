// The virtual machine behind ScriptExec: loaded code, globals, the value
// stack and call frames, imports bound to the host, the exception state and
// the debugger's view. Script calls run in one loop (Vm.cpp) without
// recursion of the C++ stack; only native functions that call back into the
// script nest.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pascal/Builtins.h"
#include "pascal/DebugInfo.h"
#include "pascal/DllImport.h"
#include "pascal/Module.h"
#include "pascal/ScriptExec.h"

namespace pascal {

constexpr std::size_t MaxCallDepth = 10000;
// Runs inside runs (native functions calling back into the script) nest the
// C++ stack, so they have a lower limit of their own.
constexpr int MaxNestedRuns = 200;
constexpr std::size_t ValueStackSize = 1u << 18;
// Items a SetLength may create, so that a script cannot take all memory at once.
constexpr std::size_t MaxArrayValues = 1u << 24;

class Vm {
 public:
  explicit Vm(ScriptExec& exec);
  ~Vm();

  struct NativeFunction {
    std::string Declaration;
    NativeHandler Handler;
  };

  // Registration
  std::unordered_map<std::string, NativeFunction> Natives;
  std::map<std::string, SpecialImportHandler> SpecialImports;
  std::unique_ptr<ClassLibrary> Classes;

  bool LoadCode(const std::string& code);
  bool Loaded() const { return loaded_; }
  const Module& Code() const { return module_; }
  std::vector<Value>& Globals() { return globals_; }
  bool RunProc(int procNo, const std::vector<ScriptVariable*>& params);
  ScriptErrorState Error;

  // Debugging
  bool DebugEnabled = false;
  std::unique_ptr<DebugInfo> Debug;
  StatementHook OnStatement;
  ExceptionHook OnException;
  DebugMode Mode = DebugMode::Run;
  std::size_t StepDepth = 0;
  bool LoadDebugData(const std::string& data);
  void UpdateTrap();
  int CurrentProcNo() const { return frames_.empty() ? -1 : static_cast<int>(frames_.back().ProcNo); }
  int CallDepth() const { return static_cast<int>(frames_.size()); }
  std::optional<VariableDescription> Describe(VariableKind kind, int procNo, int varNo, const std::string& path);

  // For built-ins and native calls.
  std::string CurrentExceptionMessage() const;
  const std::string& ClassName(ClassId id) const;

 private:
  struct Frame {
    const Procedure* Proc;
    std::uint32_t ProcNo;
    Value* Base;
    std::uint32_t Pc;  // the current instruction
    std::size_t HandlerBase;
    std::size_t ExceptionBase;
  };
  struct Handler {
    std::size_t FrameIndex;
    std::uint32_t Target;
    Value* StackTop;
    bool Finally;
    std::size_t ExceptionDepth;
  };
  struct ActiveException {
    bool Real = false;  // false: the marker of a finally part entered without an exception
    ErrorCode Code = ErrorCode::NoError;
    std::string Message;
    std::exception_ptr Native;
    std::uint32_t ProcNo = 0;  // where it was raised first
    std::uint32_t Position = 0;
  };
  // What a call needs of a procedure, in one place.
  struct ProcInfo {
    const Instr* Code;
    std::uint32_t Params;
    std::uint32_t Slots;
    std::uint32_t Need;  // stack values the frame may use
    std::int32_t ResultSlot;
    bool SimpleLocals;   // all locals start as integer 0
  };
  struct BoundImport {
    const NativeFunction* Native = nullptr;
    const ClassMember* Member = nullptr;
    ClassId Class = 0;
    // DLL imports are resolved at their first call.
    bool DllTried = false;
    void* DllFunction = nullptr;
    std::string DllError;
    std::optional<DllImportSpec> Dll;
  };

  void BindImports();
  void InitGlobals();
  void PushFrame(std::uint32_t procNo, Value* base);
  void Execute(std::size_t stopDepth);
  void Loop(std::size_t stopDepth);
  bool HandleError(const ScriptRuntimeError& e, std::size_t stopDepth);
  void Statement(Frame& f);
  [[noreturn]] void Rethrow(const ActiveException& e);

  Value& Deref(Value& ref);
  void AssignRecord(Value& dst, Value& src);
  void CallNative(const Import& imp, BoundImport& bound, Value* args);
  void CallMember(const Import& imp, BoundImport& bound, void* self, Value* args);
  void CallDll(const Import& imp, BoundImport& bound, Value* args);
  void FreeObject(Value& obj);
  void SetArrayLength(Value& array, std::uint32_t type, std::int64_t length);
  std::string Print(const Value& v, std::uint32_t type, int depth) const;
  void ClearFrom(Value* from);

  ScriptExec& exec_;
  Module module_;
  bool loaded_ = false;
  std::uint32_t codeChecksum_ = 0;
  std::vector<Value> globals_;
  std::vector<BoundImport> imports_;
  std::vector<Value> strings_;  // the string constants as values
  std::vector<Value> sets_;
  std::vector<std::vector<Value>> localInit_;  // by procedure: the initial values of its locals
  std::vector<ProcInfo> procInfo_;
  std::vector<Value> stack_;
  Value* sp_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<Handler> handlers_;
  std::vector<ActiveException> exceptions_;
  std::vector<std::vector<bool>> statements_;  // by procedure and instruction, from the debug data
  bool trap_ = false;
  std::uint32_t errorProc_ = 0;
  std::uint32_t errorPosition_ = 0;
  bool errorPlaced_ = false;
  int runs_ = 0;  // RunProc calls in progress

  friend void RunBuiltin(Vm& vm, Builtin builtin, Value* args);
};

}  // namespace pascal
