// The script executor the host works with (the debug-capable executor):
// registration of native functions, special imports and the class library,
// loading compiled code, finding procedures and globals, running a
// procedure with host temporaries, the error state, and the debugger's
// hooks. Everything runs on the caller's thread; a native function may call
// RunProc again (events calling back into the script).
//
// Parameter lists follow one rule everywhere (ParamStack.h): parameters
// last-first, then the result. RunProc takes them so, and native handlers
// read them so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pascal/ClassLibrary.h"
#include "pascal/ClassTypes.h"
#include "pascal/ParamStack.h"
#include "pascal/ScriptError.h"
#include "pascal/Value.h"

namespace pascal {

class ScriptExec;
class Vm;

// Returns false for failure: the call ends with "Could not call proc".
using NativeHandler = std::function<bool(ScriptExec& exec, ParamStack& stack)>;
// Sees (and may change) an import text before the engine resolves it; false
// makes the import fail.
using SpecialImportHandler = std::function<bool(ScriptExec& exec, std::string& importText)>;
// Called at each statement while debugging is enabled and debug data is loaded.
using StatementHook = std::function<void(ScriptExec& exec, std::uint32_t position)>;
// Called when a run-time error or a script exception is raised (before any
// handler of the script runs), with its text and position.
using ExceptionHook = std::function<void(ScriptExec& exec, const std::string& text, std::uint32_t position)>;

enum class DebugMode {
  Run,       // no stops
  StepOver,  // stop at the next statement not deeper than the remembered call depth
  StepInto,  // stop at the next statement
  Stopped,   // set by the engine while the statement hook runs at a stop
};

enum class VariableKind : std::uint8_t { Global = 0, Local = 1, Param = 2 };

// The host's temporary variables for RunProc.
enum class TempType { Integer, Byte, String, Object };

class ScriptVariable {
 public:
  explicit ScriptVariable(TempType type);
  TempType Type() const { return type_; }

  std::int32_t GetInteger() const;
  void SetInteger(std::int32_t value);
  std::uint8_t GetByte() const;
  void SetByte(std::uint8_t value);
  std::string GetString() const;
  void SetString(std::string value);
  ScriptObject GetObject() const;
  void SetObject(ScriptObject value);

  Value& Storage() { return value_; }

 private:
  TempType type_;
  Value value_;
};

struct VariableDescription {
  std::string Name;   // "Result", "I", "R.Inner.X"
  std::string Value;  // the printable form: 42, 'text', True, (1, 'a'), nil, TButton
};

struct SourcePosition {
  int Line = 0;    // 1-based
  int Column = 0;  // 1-based
};

class ScriptExec {
 public:
  ScriptExec();
  ~ScriptExec();
  ScriptExec(const ScriptExec&) = delete;
  ScriptExec& operator=(const ScriptExec&) = delete;

  // --- Registration (before LoadCode) ---
  // name is upper case ("FILEEXISTS"); declaration is the Pascal text the
  // script was compiled against (empty: not compared at load).
  void RegisterFunction(const std::string& name, const std::string& declaration, NativeHandler handler);
  // prefix "dll": sees the import text of an external declaration
  // (DllImport.h) at its first call, before the library is loaded.
  // prefix "class": sees "class:NAME" for each class the code uses, at
  // LoadCode, before the class library is asked.
  void RegisterSpecialImport(const std::string& prefix, SpecialImportHandler handler);
  // Before LoadCode (loaded code keeps the library it was bound to).
  void RegisterClassLibrary(std::unique_ptr<ClassLibrary> library);
  ClassLibrary* Classes() const;

  // --- Code ---
  // Validates every byte and resolves the imports; false with the error set.
  bool LoadCode(const std::string& code);
  // Internal procedures only; -1 when not found.
  int FindProc(const std::string& upperName) const;
  // The main block (begin ... end.), or -1.
  int MainProc() const;
  int FindGlobal(const std::string& upperName) const;
  // False when globalNo is out of range or the variable is not of a class
  // type that object's class fits.
  bool SetGlobalObject(int globalNo, ScriptObject object);

  // params: the arguments last-first, then the result variable for a
  // function. False with the error state set on a run-time error.
  bool RunProc(int procNo, const std::vector<ScriptVariable*>& params);
  const ScriptErrorState& LastError() const;

  // --- Debugging ---
  void SetDebugEnabled(bool enabled);
  bool DebugEnabled() const;
  // Debug data of the loaded code (Compile's DebugInfo); false when damaged.
  bool LoadDebugData(const std::string& debugInfo);
  void SetStatementHook(StatementHook hook);
  void SetExceptionHook(ExceptionHook hook);
  DebugMode GetDebugMode() const;
  // StepOver remembers the current call depth. A hook that leaves the mode
  // Stopped makes the engine stop again at the next statement.
  void SetDebugMode(DebugMode mode);
  // The running procedure (-1 when none) and the number of script frames.
  int CurrentProcNo() const;
  int CallDepth() const;
  // Locals and parameters only of the running procedure (procNo must be
  // it); names need debug data. Parameters are numbered in declaration
  // order; locals in slot order: Result first for a function, then the
  // declared variables, then hidden ones (with, for) without a name.
  // memberPath: "Inner.X", "Items[2]", or a property of an object
  // ("Caption") that the code reads somewhere.
  std::optional<VariableDescription> DescribeVariable(VariableKind kind, int procNo, int varNo,
                                                      const std::string& memberPath) const;
  // Line and column of a position, through the debug data.
  std::optional<SourcePosition> SourceOf(int procNo, std::uint32_t position) const;

 private:
  std::unique_ptr<Vm> vm_;
};

}  // namespace pascal
