// The listing of compiled code.
#include "pascal/Disassembler.h"

#include <sstream>

#include "pascal/Builtins.h"
#include "pascal/ModuleFormat.h"
#include "pascal/ScriptError.h"

namespace pascal {

namespace {

// Turns a compiled module into text: a line of counts, the imports, the globals, then the
// instructions of the procedures with their offsets. ReadModule decodes the bytes first, and the
// listing is written from the resulting tables by index. Code that raises ScriptRuntimeError there
// gives an error line in place of a listing. Small helpers put import kinds and raw string bytes
// into a form that fits on one line.
const char* KindName(ImportKind kind) {
  switch (kind) {
    case ImportKind::Native: return "native";
    case ImportKind::Dll: return "dll";
    case ImportKind::Class: return "class";
    case ImportKind::Constructor: return "constructor";
    case ImportKind::Method: return "method";
    case ImportKind::PropertyRead: return "read";
    case ImportKind::PropertyWrite: return "write";
    case ImportKind::Count: break;
  }
  return "?";
}

// Keeps a string on one listing line: NUL becomes \0 and other bytes below 32 become # with their
// number, so a line feed shows as #10. The cast to unsigned char keeps bytes from 128 up out of
// that branch where char is signed.
std::string Printable(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\0')
      r += "\\0";
    else if (static_cast<unsigned char>(c) < 32)
      r += "#" + std::to_string(static_cast<unsigned char>(c));
    else
      r += c;
  }
  return r;
}

}  // namespace

std::string Disassemble(const std::string& code) {
  Module m;
  try {
    m = ReadModule(code);
  } catch (const ScriptRuntimeError& e) {
    return std::string("error: ") + e.what() + "\n";
  }
  std::ostringstream out;
  out << "format " << FormatVersion << ", " << m.Types.size() << " types, " << m.Imports.size() << " imports, "
      << m.Globals.size() << " globals, " << m.Procs.size() << " procedures\n";
  for (std::size_t i = 0; i < m.Imports.size(); ++i) {
    const Import& imp = m.Imports[i];
    out << "import " << i << ": " << KindName(imp.Kind) << " " << imp.Name;
    // The three kinds tested here get no owner in the listing; for the others Owner is an index
    // into the same import table.
    if (imp.Kind != ImportKind::Native && imp.Kind != ImportKind::Dll && imp.Kind != ImportKind::Class)
      out << " of " << m.Imports[imp.Owner].Name;
    if (!imp.Text.empty()) out << " '" << Printable(imp.Text) << "'";
    out << "\n";
  }
  for (std::size_t i = 0; i < m.Globals.size(); ++i)
    out << "global " << i << ": " << m.Globals[i].Name << " type " << m.Globals[i].Type << "\n";
  for (std::size_t i = 0; i < m.Procs.size(); ++i) {
    const Procedure& p = m.Procs[i];
    const Signature& s = m.Signatures[p.Signature];
    out << "\nproc " << i << " " << p.Name << " (" << s.Params.size() << " parameters, " << p.Slots.size()
        << " slots" << (i == static_cast<std::size_t>(m.MainProc) ? ", main" : "") << ")\n";
    for (std::size_t k = 0; k < p.Instrs.size(); ++k) {
      const Instr& in = p.Instrs[k];
      const OpInfo& info = InfoOf(in.Code);
      out << "  " << p.Offsets[k] << ": " << info.Name;
      // A jump operand holds an instruction index, but the listing shows the target's offset so
      // that it matches the numbers at the left. With offsets 0, 5 and 6, operand 2 prints as 6. A
      // negative operand turns huge in the cast to size_t, fails the bound and prints as it is.
      const int jump = JumpOperand(in.Code);
      const std::int32_t ops[3] = {in.A, in.B, in.C};
      for (int o = 0; o < info.Operands; ++o) {
        if (o == jump && static_cast<std::size_t>(ops[o]) < p.Offsets.size())
          out << " " << p.Offsets[static_cast<std::size_t>(ops[o])];
        else
          out << " " << ops[o];
      }
      // The verifier proves only reachable code; unreachable operands may
      // point anywhere, so every pool index is checked here.
      auto fits = [&](const auto& pool) { return in.A >= 0 && static_cast<std::size_t>(in.A) < pool.size(); };
      switch (in.Code) {
        case Op::PushString:
          if (fits(m.Strings)) out << "  ; '" << Printable(m.Strings[in.A]) << "'";
          break;
        case Op::PushInt64:
          if (fits(m.Ints)) out << "  ; " << m.Ints[in.A];
          break;
        case Op::PushFloat:
          if (fits(m.Floats)) out << "  ; " << m.Floats[in.A];
          break;
        case Op::Call:
          if (fits(m.Procs)) out << "  ; " << m.Procs[in.A].Name;
          break;
        case Op::CallBuiltin:
          // Builtins are numbered by an enumeration, not held in a pool of the module, so Count is
          // the bound here.
          if (in.A >= 0 && in.A < static_cast<int>(Builtin::Count))
            out << "  ; " << InfoOf(static_cast<Builtin>(in.A)).Name;
          break;
        case Op::CallNative:
        case Op::CallDll:
        case Op::CallMethod:
        case Op::GetProp:
        case Op::SetProp:
        case Op::New:
          if (fits(m.Imports)) out << "  ; " << m.Imports[in.A].Name;
          break;
        default: break;
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace pascal
