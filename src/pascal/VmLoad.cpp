// Loading code into the VM: checking it, binding its imports to the host's
// functions and classes, initialising the globals; and the debug data.
#include <algorithm>

#include "pascal/ModuleFormat.h"
#include "pascal/Vm.h"

namespace pascal {

namespace {

// Reduces a declaration to a form in which spacing, case and trailing semicolons do not count:
// "function F(A: Integer);" becomes "FUNCTIONF(A:INTEGER)".
std::string Normalized(const std::string& declaration) {
  std::string r;
  for (char c : declaration) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  while (!r.empty() && r.back() == ';') r.pop_back();
  return r;
}

[[noreturn]] void CannotImport(const std::string& what) {
  throw ScriptRuntimeError(ErrorCode::CannotImport, ErrorText(ErrorCode::CannotImport) + " " + what);
}

}  // namespace

Vm::Vm(ScriptExec& exec) : Classes(std::make_unique<ClassLibrary>()), exec_(exec), stack_(ValueStackSize) {
  // Reserving the space in advance keeps frames at their addresses as long as the count stays
  // within it, and calls do not allocate for them.
  frames_.reserve(MaxCallDepth + 1);
  // sp_ points into stack_, so stack_ must not be resized after this.
  sp_ = stack_.data();
}

Vm::~Vm() {
  // Values refer to each other's cells only downwards; clearing in order is safe.
  globals_.clear();
}

// Replaces the loaded code. Old state is dropped first and loaded_ is set last, so a failed load
// leaves the VM without code and RunProc refuses to run. The reason is left in Error.
bool Vm::LoadCode(const std::string& code) {
  Error = {};
  // Running frames refer to procedures of the current module, which is about to be replaced.
  if (!frames_.empty()) {
    Error.Code = ErrorCode::InternalError;
    Error.Message = "Code cannot be loaded while the script runs";
    return false;
  }
  loaded_ = false;
  Debug.reset();
  statements_.clear();
  // Must follow Debug.reset(), so that the statement trap goes off together with the data it
  // needs.
  UpdateTrap();
  globals_.clear();
  imports_.clear();
  try {
    module_ = ReadModule(code);
    // Kept so that LoadDebugData can tell whether debug data belongs to this code.
    codeChecksum_ = CodeChecksum(code);
    // A jump to a return returns at once (the verifier saw an empty stack at both).
    for (Procedure& p : module_.Procs)
      for (Instr& in : p.Instrs)
        if (in.Code == Op::Jump && p.Instrs[static_cast<std::size_t>(in.A)].Code == Op::Return) in = {Op::Return};
    BindImports();
    InitGlobals();
  } catch (const ScriptRuntimeError& e) {
    // Binding may have failed halfway, so the module goes together with the bindings and globals
    // made for it.
    module_ = Module();
    imports_.clear();
    globals_.clear();
    Error.Code = e.Code;
    Error.Message = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    module_ = Module();
    Error.Code = ErrorCode::OutOfMemory;
    Error.Message = ErrorText(ErrorCode::OutOfMemory);
    return false;
  }
  loaded_ = true;
  return true;
}

// Connects each import to what the host registered, and throws on the first one that does not fit,
// which makes LoadCode fail. The bindings keep pointers to the host's entries, so those must stay
// where they are while the code is loaded.
void Vm::BindImports() {
  imports_.assign(module_.Imports.size(), BoundImport{});
  for (std::size_t i = 0; i < module_.Imports.size(); ++i) {
    const Import& imp = module_.Imports[i];
    BoundImport& bound = imports_[i];
    switch (imp.Kind) {
      case ImportKind::Native: {
        auto it = Natives.find(imp.Name);
        if (it == Natives.end()) CannotImport(imp.Name);
        // The declarations are compared only when both sides have one; otherwise the name alone
        // decides.
        if (!it->second.Declaration.empty() && !imp.Text.empty() &&
            Normalized(it->second.Declaration) != Normalized(imp.Text))
          CannotImport(imp.Name + ": the script was compiled against another declaration");
        bound.Native = &it->second;
        break;
      }
      // Left unbound on purpose: CallDll resolves the function at its first call.
      case ImportKind::Dll:
        break;
      case ImportKind::Class: {
        std::string text = "class:" + imp.Name;
        auto special = SpecialImports.find("class");
        if (special != SpecialImports.end() && !special->second(exec_, text)) CannotImport(imp.Name);
        // The "class" handler may have changed the text, with or without the prefix. "class:TFoo"
        // and "TFoo" both look up TFoo.
        ClassId id = Classes->FindClass(text.compare(0, 6, "class:") == 0 ? text.substr(6) : text);
        if (id == NoClass) CannotImport("class " + imp.Name);
        bound.Class = id;
        break;
      }
      default: {
        // Owner is the index of the class import this member belongs to. That import must come
        // earlier in the list, because its Class is filled in by this same loop.
        const ClassId cls = imports_[imp.Owner].Class;
        const ClassMember* member = Classes->FindMember(cls, imp.Name);
        const std::string what = Classes->Class(cls).Name + "." + imp.Name;
        if (!member) CannotImport(what);
        // Eight characters are enough to tell the kinds apart: "property" fits exactly and
        // "constructor" is cut to CONSTRUC.
        std::string keyword = Normalized(member->Declaration).substr(0, 8);
        const bool isProperty = keyword == "PROPERTY";
        const bool isConstructor = keyword == "CONSTRUC";
        // The kind of import must match the kind of declaration, and the handler it will use must
        // be there. CallMember relies on this and calls the handler without looking.
        bool fits = false;
        switch (imp.Kind) {
          case ImportKind::Constructor:
            fits = isConstructor && member->Read;
            break;
          case ImportKind::Method:
            fits = !isProperty && !isConstructor && member->Read;
            break;
          case ImportKind::PropertyRead:
            fits = isProperty && member->Read;
            break;
          case ImportKind::PropertyWrite:
            fits = isProperty && member->Write;
            break;
          default:
            break;
        }
        if (!fits) CannotImport(what);
        bound.Member = member;
        break;
      }
    }
  }
}

// Gives the globals their starting values and prepares per-load tables: constants as ready values,
// and for each procedure the initial locals and its frame sizes.
void Vm::InitGlobals() {
  globals_.clear();
  globals_.reserve(module_.Globals.size());
  for (const Global& g : module_.Globals) {
    switch (g.Init) {
      case InitKind::Int:
        // The stored constant is wrapped to the global's ordinal type, so the variable starts
        // within its range.
        globals_.push_back(Value::MakeInt(WrapOrdinal(module_.Ints[g.InitIndex], module_.Types[g.Type].Ordinal)));
        break;
      case InitKind::Float:
        globals_.push_back(Value::MakeFloat(module_.Floats[g.InitIndex]));
        break;
      case InitKind::String:
        globals_.push_back(Value::MakeString(module_.Strings[g.InitIndex]));
        break;
      case InitKind::Set:
        globals_.push_back(Value::MakeSet(module_.Sets[g.InitIndex]));
        break;
      default:
        globals_.push_back(DefaultValue(module_, g.Type));
        break;
    }
  }
  strings_.clear();
  for (const std::string& s : module_.Strings) strings_.push_back(Value::MakeString(s));
  sets_.clear();
  for (const SetBits& s : module_.Sets) sets_.push_back(Value::MakeSet(s));
  localInit_.clear();
  procInfo_.clear();
  // localInit_ and procInfo_ get one entry for each procedure in order, so both are indexed by
  // procedure number.
  for (const Procedure& p : module_.Procs) {
    std::vector<Value> init;
    bool simple = true;
    for (const SlotSpec& s : p.Locals) {
      init.push_back(s.ByRef ? Value() : DefaultValue(module_, s.Type));
      // Stays true only if each local starts as an Int value; one string, or one by-reference
      // local with its empty Value, makes it false. A procedure without locals counts as simple.
      simple = simple && init.back().Tag == ValueTag::Int;
    }
    localInit_.push_back(std::move(init));
    const auto params = static_cast<std::uint32_t>(module_.Signatures[p.Signature].Params.size());
    const auto slots = static_cast<std::uint32_t>(p.Slots.size());
    // Stores a raw pointer to the instructions, so they must not be moved after this; LoadCode
    // rewrites its jumps before coming here. The stack need is slots plus the deepest operand
    // stack plus 8: 5 slots and a MaxStack of 10 give 23.
    procInfo_.push_back({p.Instrs.data(), params, slots, slots + p.MaxStack + 8, p.ResultSlot, simple});
  }
}

// Replaces the debug data of the loaded code. The old data goes first, so after a failure there is
// none; the failure shows only in the return value, not in Error.
bool Vm::LoadDebugData(const std::string& data) {
  Debug.reset();
  statements_.clear();
  UpdateTrap();
  if (!loaded_) return false;
  DebugInfo info;
  try {
    info = ReadDebugInfo(data);
  } catch (const ScriptRuntimeError&) {
    return false;
  }
  // The checksum ties the data to this code. The equal counts are what allow Print and Describe to
  // index procedures and globals without further checks.
  if (info.CodeChecksum != codeChecksum_ || info.Procs.size() != module_.Procs.size() ||
      info.GlobalNames.size() != module_.Globals.size() || info.Types.size() != module_.Types.size())
    return false;
  statements_.resize(module_.Procs.size());
  for (std::size_t i = 0; i < module_.Procs.size(); ++i) {
    const Procedure& p = module_.Procs[i];
    std::vector<bool>& marks = statements_[i];
    marks.assign(p.Instrs.size(), false);
    for (const DebugPosition& pos : info.Procs[i].Positions) {
      if (!pos.Statement) continue;
      // The search needs Offsets in ascending order. With offsets 0, 5 and 9, position 5 marks
      // instruction 1, while position 6 finds 9 and marks nothing, because no instruction starts
      // there.
      auto it = std::lower_bound(p.Offsets.begin(), p.Offsets.end(), pos.Offset);
      if (it != p.Offsets.end() && *it == pos.Offset) marks[static_cast<std::size_t>(it - p.Offsets.begin())] = true;
    }
  }
  Debug = std::make_unique<DebugInfo>(std::move(info));
  UpdateTrap();
  return true;
}

// Caches three conditions in one flag. It has to be called again whenever one of them changes, or
// trap_ keeps the old answer.
void Vm::UpdateTrap() { trap_ = DebugEnabled && Debug && OnStatement; }

}  // namespace pascal
