// Facts about types that the loader, the VM and the host accessors share.
#include "pascal/Module.h"

#include "pascal/Builtins.h"

namespace pascal {

namespace {

// Answers questions about opcodes, builtins and types from tables and switches, and builds the
// initial value of a variable. The two InfoOf functions index their tables with the enum's number,
// so the entries must stand in the enum's order and the argument must be a real member.
// DefaultValue walks the module's type records and calls itself for the parts of records and
// static arrays.
const OpInfo OpTable[] = {
#define CV_OPCODE_INFO(name, operands, effect, comment) {#name, operands, effect},
    CV_OPCODES(CV_OPCODE_INFO)
#undef CV_OPCODE_INFO
};

const BuiltinInfo BuiltinTable[] = {
#define CV_BUILTIN_INFO(name, pascalName, effect) {pascalName, effect},
    CV_BUILTINS(CV_BUILTIN_INFO)
#undef CV_BUILTIN_INFO
};

}  // namespace

const OpInfo& InfoOf(Op op) { return OpTable[static_cast<int>(op)]; }

// Gives the position of the operand with the jump target, or -1 for an opcode that has none. A new
// jump opcode needs a case here, or it is taken for one that does not jump.
int JumpOperand(Op op) {
  switch (op) {
    case Op::Jump:
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
    case Op::JumpUnlessEq:
    case Op::JumpUnlessNe:
    case Op::JumpUnlessLt:
    case Op::JumpUnlessLe:
    case Op::JumpUnlessGt:
    case Op::JumpUnlessGe:
    case Op::TryExcept:
    case Op::TryFinally:
      return 0;
    case Op::JumpUnlessLocalEq:
    case Op::JumpUnlessLocalNe:
    case Op::JumpUnlessLocalLt:
    case Op::JumpUnlessLocalLe:
    case Op::JumpUnlessLocalGt:
    case Op::JumpUnlessLocalGe:
    case Op::ForStep:
    case Op::ForStepDown:
    case Op::ForStepGlobal:
    case Op::ForStepDownGlobal:
      return 2;
    default:
      return -1;
  }
}

const BuiltinInfo& InfoOf(Builtin builtin) { return BuiltinTable[static_cast<int>(builtin)]; }

// Static arrays share the Record tag, so the tag alone does not tell the two apart.
ValueTag TagOf(TypeKind kind) {
  switch (kind) {
    case TypeKind::Ordinal:
      return ValueTag::Int;
    case TypeKind::Float:
      return ValueTag::Float;
    case TypeKind::String:
      return ValueTag::String;
    case TypeKind::Set:
      return ValueTag::Set;
    case TypeKind::Record:
    case TypeKind::StaticArray:
      return ValueTag::Record;
    case TypeKind::DynArray:
      return ValueTag::Array;
    case TypeKind::Object:
      return ValueTag::Object;
    case TypeKind::Method:
      return ValueTag::Method;
    case TypeKind::Count:
      break;
  }
  return ValueTag::Empty;
}

// The type must be a valid index, as it is not checked, and a type must not contain itself by
// value, or the recursion would not end.
Value DefaultValue(const Module& module, std::uint32_t type) {
  const TypeRecord& t = module.Types[type];
  switch (t.Kind) {
    case TypeKind::Ordinal:
      return Value::MakeInt(0);
    case TypeKind::Float:
      return Value::MakeFloat(0);
    case TypeKind::String:
      return Value::MakeString({});
    case TypeKind::Set:
      return Value::MakeSet({});
    case TypeKind::Record: {
      auto* cell = new ArrayCell;
      cell->Type = type;
      // r and cell refer to the same storage, so the items added below become part of the returned
      // value.
      Value r = Value::AdoptArrayCell(ValueTag::Record, cell);
      cell->Items.reserve(t.Fields.size());
      for (std::uint32_t field : t.Fields) cell->Items.push_back(DefaultValue(module, field));
      return r;
    }
    case TypeKind::StaticArray: {
      auto* cell = new ArrayCell;
      cell->Type = type;
      Value r = Value::AdoptArrayCell(ValueTag::Record, cell);
      // Both bounds are included: 1..10 gives 10 items and 0..-1 gives none. High must not be
      // below Low - 1, since a negative count would turn into a huge unsigned one.
      const auto count = static_cast<std::size_t>(t.High - t.Low + 1);
      cell->Items.reserve(count);
      for (std::size_t i = 0; i < count; ++i) cell->Items.push_back(DefaultValue(module, t.Element));
      return r;
    }
    case TypeKind::DynArray: {
      // An empty dynamic array is a null cell under the Array tag; nothing is allocated.
      Value r;
      r.Tag = ValueTag::Array;
      r.U.Cell = nullptr;
      return r;
    }
    case TypeKind::Object:
      return Value::MakeObject(nullptr, 0);
    case TypeKind::Method:
      return Value::MakeMethod(NoProc);
    case TypeKind::Count:
      break;
  }
  return Value();
}

}  // namespace pascal
