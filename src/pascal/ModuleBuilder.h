// Builds the module while the code generator runs: type records in
// dependency order, shared signatures and constants, imports created on
// first use, and the debug names that go with them.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "pascal/DebugInfo.h"
#include "pascal/Module.h"
#include "pascal/PascalTypes.h"

namespace pascal {

struct ProcDecl;

class ModuleBuilder {
 public:
  std::uint32_t TypeIndex(const PType* t);
  std::uint32_t SignatureIndex(const ProcSig& sig);
  std::uint32_t IntConst(std::int64_t v);
  std::uint32_t FloatConst(double v);
  std::uint32_t StringConst(const std::string& v);
  std::uint32_t SetConst(const SetBits& v);
  std::uint32_t ClassImport(const ClassDecl* cls);
  std::uint32_t MemberImport(const ClassDecl* cls, const MemberDecl* member, ImportKind kind);
  std::uint32_t NativeImport(const ProcDecl& proc);
  std::uint32_t DllImport(const ProcDecl& proc);
  std::uint32_t AddGlobal(const std::string& name, const PType* type);
  std::uint32_t AddProc(const std::string& name);

  // The signature of a property access: its index parameters, then for a
  // write the value as last parameter.
  static ProcSig PropertySig(const MemberDecl& member, bool write);

  Module& Result() { return module_; }
  DebugInfo& Debug() { return debug_; }

 private:
  Module module_;
  DebugInfo debug_;
  std::unordered_map<const PType*, std::uint32_t> types_;
  std::map<std::string, std::uint32_t> signatures_;
  std::map<std::int64_t, std::uint32_t> ints_;
  std::map<std::uint64_t, std::uint32_t> floats_;
  std::map<std::string, std::uint32_t> strings_;
  std::map<SetBits, std::uint32_t> sets_;
  std::map<std::string, std::uint32_t> imports_;
};

}  // namespace pascal
