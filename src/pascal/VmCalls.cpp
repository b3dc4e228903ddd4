// Calls across the engine's edge: the host running a procedure, the script
// calling native functions, class members and DLL functions.
#include <algorithm>
#include <exception>

#include "pascal/FfiCall.h"
#include "pascal/Vm.h"
#include "win/Api.h"
#include "win/Modules.h"
#include "win/SysErrorMessage.h"

namespace pascal {

namespace {

// Turns what a native function threw into the script's exception, keeping
// the original for the host.
[[noreturn]] void RaiseNative(std::exception_ptr native) {
  // This text stays only when the thrown object is not derived from std::exception, since the last
  // catch clause has nothing to read a message from.
  std::string message = "Exception";
  try {
    // Rethrowing inside the try lets the catch clauses sort the exception by type. Their order
    // matters if ScriptRuntimeError derives from std::exception, because the broader clause would
    // then wrap it a second time.
    std::rethrow_exception(native);
  } catch (const ScriptRuntimeError&) {
    // A script error already carries its own code and message, so it goes on unchanged. This
    // happens when a native function runs a script procedure that fails.
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  // The original travels along as the third argument. RunProc copies it to Error.NativeException,
  // from where an event handler can rethrow it to the framework.
  throw ScriptRuntimeError(ErrorCode::Exception, message, native);
}

[[noreturn]] void CouldNotCall(const std::string& name) {
  throw ScriptRuntimeError(ErrorCode::CouldNotCallProc, ErrorText(ErrorCode::CouldNotCallProc) + ": " + name);
}

}  // namespace

// Returns a reference, so the fallback for an id outside the library is a static string that
// outlives the call. Callers can build error texts and debugger output from any id without
// checking it first.
const std::string& Vm::ClassName(ClassId id) const {
  static const std::string unknown = "?";
  return id < Classes->ClassCount() ? Classes->Class(id).Name : unknown;
}

// Runs a host function on the arguments at args. The handler sees them through a ParamStack built
// from the import's signature, and reports failure either by returning false or by throwing; both
// end as a ScriptRuntimeError.
void Vm::CallNative(const Import& imp, BoundImport& bound, Value* args) {
  const Signature& sig = module_.Signatures[imp.Signature];
  ParamStack stack(module_, sig, imp.Name, args);
  bool ok = false;
  try {
    ok = bound.Native->Handler(exec_, stack);
  } catch (...) {
    RaiseNative(std::current_exception());
  }
  if (!ok) CouldNotCall(imp.Name);
}

void Vm::CallMember(const Import& imp, BoundImport& bound, void* self, Value* args) {
  const Signature& sig = module_.Signatures[imp.Signature];
  ParamStack stack(module_, sig, imp.Name, args);
  // Only a property write uses the Write handler; constructors, methods and property reads all go
  // through Read. BindImports has refused imports whose needed handler is empty, so no check is
  // made here.
  const MemberHandler& handler = imp.Kind == ImportKind::PropertyWrite ? bound.Member->Write : bound.Member->Read;
  bool ok = false;
  try {
    ok = handler(exec_, self, stack);
  } catch (...) {
    RaiseNative(std::current_exception());
  }
  if (!ok) CouldNotCall(imp.Name);
}

// Destroys the instance with the destroy function found for its class id, which is kept in Aux.
// The Value itself is not changed, so a caller that wants nil afterwards has to set it.
void Vm::FreeObject(Value& obj) {
  // Freeing nil does nothing, as in Pascal.
  if (!obj.U.Instance) return;
  const std::function<void(void*)>* destroy = Classes->FindDestroy(obj.Aux);
  // No entry for the class and an entry with an empty function are the same error, named like
  // "TFoo.Free".
  if (!destroy || !*destroy) CouldNotCall(ClassName(obj.Aux) + ".Free");
  try {
    (*destroy)(obj.U.Instance);
  } catch (...) {
    RaiseNative(std::current_exception());
  }
}

// Calls a DLL function in three steps: resolve it on the first call, convert the arguments to FFI
// values by their declared types, then copy var parameters and the result back into the script's
// values. The args array holds the parameters in order, followed by the result slot.
void Vm::CallDll(const Import& imp, BoundImport& bound, Value* args) {
  // Resolving is tried once per import and its outcome is kept: either DllFunction or DllError.
  // BindImports leaves DLL imports alone, so a script naming an absent DLL still loads and fails
  // only when it calls the function.
  if (!bound.DllTried) {
    bound.DllTried = true;
    // Works on a copy, so the "dll" handler cannot alter the import text held by the module.
    std::string text = imp.Text;
    auto special = SpecialImports.find("dll");
    if (special != SpecialImports.end() && !special->second(exec_, text)) {
      bound.DllError = ErrorText(ErrorCode::CannotImport) + " " + imp.Name;
    } else if (!(bound.Dll = ParseDllImportText(text))) {
      bound.DllError = ErrorText(ErrorCode::CannotImport) + " " + imp.Name + ": bad import text";
    } else {
      const std::string what = ErrorText(ErrorCode::CannotImport) + " " + imp.Name + ": ";
      // An exception must not escape here. DllTried is already set, so later calls would skip this
      // block and raise an error with an empty message.
      try {
        // The module handle is not stored and not released here; DllFunction needs the library to
        // stay loaded.
        win::HMODULE module = win::LoadLibrary(bound.Dll->Library);
        if (!module)
          bound.DllError = what + bound.Dll->Library + ": " + win::SysErrorMessage(win::GetLastError());
        else if (win::FARPROC proc = win::GetProcAddress(module, bound.Dll->Function))
          bound.DllFunction = reinterpret_cast<void*>(proc);
        else
          bound.DllError = what + bound.Dll->Function + " not found in " + bound.Dll->Library;
      } catch (const std::exception& e) {
        bound.DllError = what + e.what();
      }
    }
  }
  // Reached on each call of an unresolved import, so repeated calls give the same message as the
  // first.
  if (!bound.DllFunction) throw ScriptRuntimeError(ErrorCode::CannotImport, bound.DllError);

  const Signature& sig = module_.Signatures[imp.Signature];
  // Picks the FFI type for a declared type. Strings are recognised by kind, Boolean and 64-bit
  // integers by ordinal, and whatever is left is passed as a 32-bit integer, so small ordinals are
  // widened for the call.
  auto typeOf = [&](std::uint32_t type) {
    const TypeRecord& t = module_.Types[type];
    if (t.Kind == TypeKind::String) return FfiType::String;
    if (t.Ordinal == OrdinalKind::Boolean) return FfiType::Boolean;
    if (t.Ordinal == OrdinalKind::S64) return FfiType::Int64;
    return FfiType::Int32;
  };
  std::vector<FfiArgument> ffi;
  for (std::size_t i = 0; i < sig.Params.size(); ++i) {
    const ParamSpec& p = sig.Params[i];
    // A by-reference argument holds a reference, not the value. Deref finds the variable behind
    // it, whose current value goes into the call.
    Value& v = p.ByRef ? Deref(args[i]) : args[i];
    FfiArgument a;
    a.ByReference = p.ByRef;
    switch (typeOf(p.Type)) {
      case FfiType::String: a.Value = v.String(); break;
      case FfiType::Boolean: a.Value = v.U.Int != 0; break;
      case FfiType::Int64: a.Value = static_cast<std::int64_t>(v.U.Int); break;
      default: a.Value = static_cast<std::int32_t>(v.U.Int); break;
    }
    ffi.push_back(std::move(a));
  }
  FfiValue result;
  try {
    result = pascal::CallNative(bound.DllFunction, bound.Dll->Cdecl ? CallingConvention::Cdecl : CallingConvention::Stdcall,
                                ffi, sig.HasResult ? typeOf(sig.Result) : FfiType::None);
  } catch (...) {
    RaiseNative(std::current_exception());
  }
  // Only var parameters are written back. The loop above pushed exactly one entry for each
  // parameter, so ffi[i] belongs to args[i].
  for (std::size_t i = 0; i < sig.Params.size(); ++i) {
    const ParamSpec& p = sig.Params[i];
    if (!p.ByRef) continue;
    Value& v = Deref(args[i]);
    const FfiValue& out = ffi[i].Value;
    // A string replaces the whole value, while the ordinal branches change only U.Int and keep the
    // variable's tag. The 32-bit branch wraps to the declared ordinal because the callee may have
    // stored more than a small type holds.
    if (auto* s = std::get_if<std::string>(&out)) v = Value::MakeString(*s);
    else if (auto* b = std::get_if<bool>(&out)) v.U.Int = *b;
    else if (auto* i32 = std::get_if<std::int32_t>(&out)) v.U.Int = WrapOrdinal(*i32, module_.Types[p.Type].Ordinal);
    else if (auto* i64 = std::get_if<std::int64_t>(&out)) v.U.Int = *i64;
  }
  if (sig.HasResult) {
    // The result slot comes straight after the parameters: with two parameters it is args[2].
    Value& r = args[sig.Params.size()];
    if (auto* s = std::get_if<std::string>(&result)) r = Value::MakeString(*s);
    else if (auto* b = std::get_if<bool>(&result)) r = Value::MakeInt(*b);
    else if (auto* i32 = std::get_if<std::int32_t>(&result)) r = Value::MakeInt(WrapOrdinal(*i32, module_.Types[sig.Result].Ordinal));
    else if (auto* i64 = std::get_if<std::int64_t>(&result)) r = Value::MakeInt(*i64);
  }
}

void Vm::SetArrayLength(Value& array, std::uint32_t type, std::int64_t length) {
  // Has to come before the unsigned cast below, which would turn -1 into a huge number and report
  // it as out of memory.
  if (length < 0) throw ScriptRuntimeError(ErrorCode::OutOfRange);
  const TypeRecord& t = module_.Types[type];
  // A cell remembers the type it was created for, and an array may not be resized under another
  // one.
  if (array.Cell() && array.Cell()->Type != type) throw ScriptRuntimeError(ErrorCode::TypeMismatch);
  if (static_cast<std::uint64_t>(length) > MaxArrayValues) throw ScriptRuntimeError(ErrorCode::OutOfMemory);
  // Length zero is represented by a null cell, not by an empty one; the debugger prints it as nil.
  // The tag is set again after Clear so that the value remains an array.
  if (length == 0) {
    array.Clear();
    array.Tag = ValueTag::Array;
    array.U.Cell = nullptr;
    return;
  }
  ArrayCell* cell = array.UniqueArrayCell();
  // The array was nil. Only the cell pointer is stored here, so the value is expected to carry the
  // Array tag already.
  if (!cell) {
    cell = new ArrayCell;
    cell->Type = type;
    array.U.Cell = cell;
  }
  const auto n = static_cast<std::size_t>(length);
  if (n < cell->Items.size()) {
    cell->Items.resize(n);
  } else {
    // Growing from 3 to 5 keeps the three items and appends two, each its own CopyOf one default
    // value. With an unchanged length the loop adds nothing.
    cell->Items.reserve(n);
    Value item = DefaultValue(module_, t.Element);
    while (cell->Items.size() < n) cell->Items.push_back(CopyOf(item));
  }
}

// Runs a script procedure for the host. The params list is reversed: the last parameter comes
// first, and the result, if there is one, comes at the end, so F(A, B) takes {B, A, result}.
// Script errors are reported through Error and a false return. The call may be nested inside a
// running script, as when a native function fires an event.
bool Vm::RunProc(int procNo, const std::vector<ScriptVariable*>& params) {
  Error = {};
  errorPlaced_ = false;
  // Used only before anything is pushed, so these failures have no stack to restore.
  auto fail = [&](ErrorCode code, const std::string& message) {
    Error.Code = code;
    Error.Message = message;
    Error.ProcNo = procNo;
    return false;
  };
  if (!loaded_) return fail(ErrorCode::CouldNotCallProc, ErrorText(ErrorCode::CouldNotCallProc) + ": no code loaded");
  if (procNo < 0 || static_cast<std::size_t>(procNo) >= module_.Procs.size())
    return fail(ErrorCode::ProcOutOfRange, ErrorText(ErrorCode::ProcOutOfRange));
  const Procedure& proc = module_.Procs[procNo];
  const Signature& sig = module_.Signatures[proc.Signature];
  const std::size_t n = sig.Params.size();
  if (params.size() != n + (sig.HasResult ? 1 : 0) ||
      std::any_of(params.begin(), params.end(), [](ScriptVariable* v) { return v == nullptr; }))
    return fail(ErrorCode::CouldNotCallProc, ErrorText(ErrorCode::CouldNotCallProc) + ": wrong number of parameters");
  // Maps a host variable's type to the VM's tag. Integer and Byte share Int, so either one fits an
  // integer parameter; the value is wrapped to the declared ordinal when it is pushed.
  auto classOf = [](TempType t) {
    switch (t) {
      case TempType::Integer:
      case TempType::Byte: return ValueTag::Int;
      case TempType::String: return ValueTag::String;
      case TempType::Object: return ValueTag::Object;
    }
    return ValueTag::Empty;
  };
  // Turns the reversed list around: with n = 3, parameter 0 is params[2] and parameter 2 is
  // params[0]. The message counts from 1 in declaration order.
  for (std::size_t i = 0; i < n; ++i)
    if (classOf(params[n - 1 - i]->Type()) != module_.TagOfType(sig.Params[i].Type))
      return fail(ErrorCode::TypeMismatch, ErrorText(ErrorCode::TypeMismatch) + ": parameter " + std::to_string(i + 1));
  if (sig.HasResult && classOf(params.back()->Type()) != module_.TagOfType(sig.Result))
    return fail(ErrorCode::TypeMismatch, ErrorText(ErrorCode::TypeMismatch) + ": result");
  // Requires room for the arguments plus one more value. The limit on nested runs is separate,
  // because each nested run also calls Execute again on the native stack.
  if (sp_ + n + 1 > stack_.data() + stack_.size() || runs_ >= MaxNestedRuns)
    return fail(ErrorCode::StackOverflow, ErrorText(ErrorCode::StackOverflow));

  // These marks record how high each stack stood before this run. On an error only what lies above
  // them is dropped, so an outer run keeps its frames, handlers and exceptions.
  Value* entry = sp_;
  const std::size_t entryFrames = frames_.size();
  const std::size_t entryHandlers = handlers_.size();
  const std::size_t entryExceptions = exceptions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    ScriptVariable* var = params[n - 1 - i];
    const ParamSpec& p = sig.Params[i];
    // A var parameter refers directly to the host variable's storage. The script's writes land
    // there at once, so nothing is copied back later, and the variable must stay in place until
    // the run ends.
    if (p.ByRef) {
      *sp_++ = Value::MakeSlotRef(&var->Storage());
    } else if (var->Storage().Tag == ValueTag::Int) {
      *sp_++ = Value::MakeInt(WrapOrdinal(var->Storage().Int(), module_.Types[p.Type].Ordinal));
    } else {
      *sp_++ = var->Storage();
    }
  }
  // Counts the run for as long as it lasts. The destructor lowers the count on each way out,
  // including an exception that the catch below does not handle.
  struct RunCount {
    explicit RunCount(int& n) : N(n) { ++N; }
    ~RunCount() { --N; }
    int& N;
  } counting(runs_);
  try {
    PushFrame(static_cast<std::uint32_t>(procNo), entry);
    Execute(entryFrames);
  } catch (const ScriptRuntimeError& e) {
    ClearFrom(entry);
    frames_.resize(entryFrames);
    handlers_.resize(entryHandlers);
    exceptions_.resize(entryExceptions);
    Error.Code = e.Code;
    Error.Message = e.what();
    Error.NativeException = e.Native;
    // If no position was recorded for the error, the procedure the host asked for is reported with
    // position 0.
    Error.ProcNo = errorPlaced_ ? static_cast<int>(errorProc_) : procNo;
    Error.Position = errorPlaced_ ? errorPosition_ : 0;
    // Cleared so that an enclosing run does not take this position for an error of its own.
    errorPlaced_ = false;
    return false;
  }
  if (sig.HasResult) {
    ScriptVariable* result = params.back();
    // After Execute the result is on top of the stack. It must be moved out before ClearFrom
    // removes it.
    Value r = std::move(sp_[-1]);
    switch (result->Type()) {
      // The host variable's type decides the width: a result of 300 stored in a Byte variable
      // becomes 44.
      case TempType::Integer: result->SetInteger(static_cast<std::int32_t>(r.Int())); break;
      case TempType::Byte: result->SetByte(static_cast<std::uint8_t>(r.Int())); break;
      default: result->Storage() = std::move(r); break;
    }
  }
  ClearFrom(entry);
  return true;
}

}  // namespace pascal
