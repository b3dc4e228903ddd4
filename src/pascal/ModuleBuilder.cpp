// The module under construction.
#include "pascal/ModuleBuilder.h"

#include <bit>

#include "pascal/Ast.h"
#include "pascal/Lexer.h"

namespace pascal {

// Collects the types, signatures, constants, imports, globals and procedures of a module and hands
// out their indexes. Most methods first look for an earlier entry and append only when there is
// none, so equal requests get the same index. TypeIndex, SignatureIndex and ClassImport call one
// another, so asking for one index may append entries to several lists. Debug names are added in
// step with the module's types, globals and procedures, so one index serves both.
std::uint32_t ModuleBuilder::TypeIndex(const PType* t) {
  // Character literals are all replaced by one static type. Types are found by address, so this
  // gives them a single shared record, and the static keeps that address valid.
  if (t->Kind == PKind::CharLiteral) {
    static const PType charType = [] {
      PType c;
      c.Kind = PKind::Ordinal;
      c.Ordinal = OrdinalKind::Char;
      c.Low = 0;
      c.High = 255;
      c.Name = "Char";
      return c;
    }();
    t = &charType;
  }
  auto found = types_.find(t);
  if (found != types_.end()) return found->second;
  TypeRecord r;
  DebugType d;
  d.Name = t->Name;
  switch (t->Kind) {
    case PKind::Ordinal:
      r.Kind = TypeKind::Ordinal;
      r.Ordinal = t->Ordinal;
      r.Low = t->Low;
      r.High = t->High;
      if (t->Ordinal == OrdinalKind::Enum && t->Base) d.Names = t->Base->EnumNames;
      break;
    case PKind::Float:
      r.Kind = TypeKind::Float;
      break;
    case PKind::String:
      r.Kind = TypeKind::String;
      break;
    case PKind::Set:
      r.Kind = TypeKind::Set;
      // The element is registered first and so gets a lower index than the set that uses it. As t
      // is entered in types_ only at the end, a type that reaches itself through its parts would
      // recurse without end.
      r.Element = TypeIndex(t->Element);
      break;
    case PKind::Record:
      r.Kind = TypeKind::Record;
      for (const FieldDecl& f : t->Fields) {
        r.Fields.push_back(TypeIndex(f.Type));
        d.Names.push_back(f.Name);
      }
      break;
    case PKind::StaticArray:
      r.Kind = TypeKind::StaticArray;
      r.Low = t->Low;
      r.High = t->High;
      r.Element = TypeIndex(t->Element);
      break;
    case PKind::DynArray:
    case PKind::ConstArray:
      r.Kind = TypeKind::DynArray;
      r.Element = t->Element ? TypeIndex(t->Element) : 0;
      break;
    case PKind::Class:
      r.Kind = TypeKind::Object;
      // Only the class import is made, without visiting the members, so members that mention their
      // own class cause no recursion here.
      r.Class = ClassImport(t->Class);
      break;
    case PKind::ProcType:
      r.Kind = TypeKind::Method;
      r.Signature = SignatureIndex(t->Sig);
      break;
    default:
      r.Kind = TypeKind::Ordinal;
      break;
  }
  // Read after the switch, because nested types may have been appended there. An index taken
  // earlier would point at one of them.
  auto index = static_cast<std::uint32_t>(module_.Types.size());
  module_.Types.push_back(std::move(r));
  debug_.Types.push_back(std::move(d));
  types_[t] = index;
  return index;
}

std::uint32_t ModuleBuilder::SignatureIndex(const ProcSig& sig) {
  Signature s;
  std::string key;
  for (const ParamDecl& p : sig.Params) {
    s.Params.push_back({TypeIndex(p.Type), p.ByRef()});
    // The key holds type indexes, the by-reference mark and the result. A var parameter of type 3,
    // a value parameter of type 5 and result type 2 give "3v,5,:2". Parameter names are left out,
    // so they do not keep signatures apart.
    key += std::to_string(s.Params.back().Type) + (p.ByRef() ? "v," : ",");
  }
  if (sig.Result) {
    s.HasResult = true;
    s.Result = TypeIndex(sig.Result);
    key += ":" + std::to_string(s.Result);
  }
  auto it = signatures_.find(key);
  if (it != signatures_.end()) return it->second;
  auto index = static_cast<std::uint32_t>(module_.Signatures.size());
  module_.Signatures.push_back(std::move(s));
  signatures_[key] = index;
  return index;
}

std::uint32_t ModuleBuilder::IntConst(std::int64_t v) {
  // The current size is the index a new entry will get; if v is already present, try_emplace
  // ignores it and returns the old one.
  auto [it, added] = ints_.try_emplace(v, static_cast<std::uint32_t>(module_.Ints.size()));
  if (added) module_.Ints.push_back(v);
  return it->second;
}

std::uint32_t ModuleBuilder::FloatConst(double v) {
  // Keyed by bit pattern, so 0.0 and -0.0 stay separate constants and a NaN, which does not equal
  // itself, can still be found.
  auto [it, added] = floats_.try_emplace(std::bit_cast<std::uint64_t>(v), static_cast<std::uint32_t>(module_.Floats.size()));
  if (added) module_.Floats.push_back(v);
  return it->second;
}

std::uint32_t ModuleBuilder::StringConst(const std::string& v) {
  auto [it, added] = strings_.try_emplace(v, static_cast<std::uint32_t>(module_.Strings.size()));
  if (added) module_.Strings.push_back(v);
  return it->second;
}

std::uint32_t ModuleBuilder::SetConst(const SetBits& v) {
  auto [it, added] = sets_.try_emplace(v, static_cast<std::uint32_t>(module_.Sets.size()));
  if (added) module_.Sets.push_back(v);
  return it->second;
}

std::uint32_t ModuleBuilder::ClassImport(const ClassDecl* cls) {
  // The index is remembered in the declaration itself, with a negative value meaning none yet. It
  // is valid for this module only, so a declaration must come to a new builder with Import
  // negative.
  if (cls->Import >= 0) return static_cast<std::uint32_t>(cls->Import);
  Import imp;
  imp.Kind = ImportKind::Class;
  imp.Name = cls->Upper;
  imp.Signature = SignatureIndex(ProcSig{});
  cls->Import = static_cast<std::int32_t>(module_.Imports.size());
  module_.Imports.push_back(std::move(imp));
  return static_cast<std::uint32_t>(cls->Import);
}

// A property with an Integer index and a string value reads as a function (Integer): string and
// writes as a procedure (Integer, string) without result.
ProcSig ModuleBuilder::PropertySig(const MemberDecl& member, bool write) {
  ProcSig sig;
  sig.Params = member.Sig.Params;
  if (write) {
    sig.Params.push_back({"Value", member.Sig.Result, ParamMode::Value});
  } else {
    sig.Result = member.Sig.Result;
  }
  return sig;
}

std::uint32_t ModuleBuilder::MemberImport(const ClassDecl* cls, const MemberDecl* member, ImportKind kind) {
  // Property writes have their own slot, since a property may be imported once for reading and
  // once for writing. The other kinds share ReadImport.
  std::int32_t* cached = kind == ImportKind::PropertyWrite ? &member->WriteImport : &member->ReadImport;
  if (*cached >= 0) return static_cast<std::uint32_t>(*cached);
  Import imp;
  imp.Kind = kind;
  imp.Name = member->Upper;
  // This and the signature may append class imports, so the member's index is taken only after
  // both. With 4 imports and a new class, the class gets 4 and the member 5.
  imp.Owner = ClassImport(cls);
  if (kind == ImportKind::PropertyRead || kind == ImportKind::PropertyWrite)
    imp.Signature = SignatureIndex(PropertySig(*member, kind == ImportKind::PropertyWrite));
  else
    imp.Signature = SignatureIndex(member->Sig);
  *cached = static_cast<std::int32_t>(module_.Imports.size());
  module_.Imports.push_back(std::move(imp));
  return static_cast<std::uint32_t>(*cached);
}

std::uint32_t ModuleBuilder::NativeImport(const ProcDecl& proc) {
  // The prefix keeps native and DLL routines of the same name apart in the shared map. Later calls
  // with that name return the first import, whatever their declaration says.
  std::string key = "N:" + proc.Upper;
  auto it = imports_.find(key);
  if (it != imports_.end()) return it->second;
  Import imp;
  imp.Kind = ImportKind::Native;
  imp.Name = proc.Upper;
  imp.Text = proc.Declaration;
  imp.Signature = SignatureIndex(proc.Sig);
  // Taken after SignatureIndex, which can append imports for classes among the parameter types.
  auto index = static_cast<std::uint32_t>(module_.Imports.size());
  module_.Imports.push_back(std::move(imp));
  imports_[key] = index;
  return index;
}

std::uint32_t ModuleBuilder::DllImport(const ProcDecl& proc) {
  std::string key = "D:" + proc.Upper;
  auto it = imports_.find(key);
  if (it != imports_.end()) return it->second;
  Import imp;
  imp.Kind = ImportKind::Dll;
  imp.Name = proc.Upper;
  imp.Text = proc.Declaration;
  imp.Signature = SignatureIndex(proc.Sig);
  auto index = static_cast<std::uint32_t>(module_.Imports.size());
  module_.Imports.push_back(std::move(imp));
  imports_[key] = index;
  return index;
}

// Each call appends, without looking for an equal name. Init stays None until the caller sets it
// through Result().
std::uint32_t ModuleBuilder::AddGlobal(const std::string& name, const PType* type) {
  Global g;
  g.Name = UpperCase(name);
  g.Type = TypeIndex(type);
  module_.Globals.push_back(std::move(g));
  debug_.GlobalNames.push_back(name);
  return static_cast<std::uint32_t>(module_.Globals.size() - 1);
}

// Only the name is set; the caller fills in the rest through Result(). Keep the index rather than
// a reference to the entry, since a later AddProc may move the vector's contents.
std::uint32_t ModuleBuilder::AddProc(const std::string& name) {
  Procedure p;
  p.Name = UpperCase(name);
  module_.Procs.push_back(std::move(p));
  DebugProc d;
  d.Name = name;
  debug_.Procs.push_back(std::move(d));
  return static_cast<std::uint32_t>(module_.Procs.size() - 1);
}

}  // namespace pascal
