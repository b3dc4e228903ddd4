// Compiled code in memory: what the compiler builds, the writer stores, the
// loader reads back and checks, and the VM runs. The byte format is in
// docs/script-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pascal/Opcodes.h"
#include "pascal/Value.h"

namespace pascal {

constexpr std::uint16_t FormatVersion = 1;

enum class TypeKind : std::uint8_t { Ordinal, Float, String, Set, Record, StaticArray, DynArray, Object, Method, Count };

// How an ordinal is stored (the truncation of a store) and printed.
enum class OrdinalKind : std::uint8_t { S8, U8, S16, U16, S32, U32, S64, Boolean, Char, Enum, Count };

struct TypeRecord {
  TypeKind Kind = TypeKind::Ordinal;
  OrdinalKind Ordinal = OrdinalKind::S32;
  std::int64_t Low = 0;   // Ordinal: range; StaticArray: index range
  std::int64_t High = 0;
  std::uint32_t Element = 0;  // StaticArray, DynArray: item type; Set: element type
  std::vector<std::uint32_t> Fields;  // Record: field types
  std::uint32_t Class = 0;      // Object: import index of the class
  std::uint32_t Signature = 0;  // Method
};

struct ParamSpec {
  std::uint32_t Type = 0;
  bool ByRef = false;  // var and out parameters
};

struct Signature {
  std::vector<ParamSpec> Params;
  bool HasResult = false;
  std::uint32_t Result = 0;  // type, when HasResult
};

enum class ImportKind : std::uint8_t { Native, Dll, Class, Constructor, Method, PropertyRead, PropertyWrite, Count };

struct Import {
  ImportKind Kind = ImportKind::Native;
  std::string Name;  // Native: registered name; Dll: the declared name; Class: class name; members: member name
  std::string Text;  // Native: its declaration; Dll: the import text (DllImport.h)
  std::uint32_t Owner = 0;  // members: the import of their class
  std::uint32_t Signature = 0;
};

enum class InitKind : std::uint8_t { None, Int, Float, String, Set, Count };

struct Global {
  std::string Name;  // upper case
  std::uint32_t Type = 0;
  InitKind Init = InitKind::None;  // initial value: constant Index of that pool
  std::uint32_t InitIndex = 0;
};

struct SlotSpec {
  std::uint32_t Type = 0;
  bool ByRef = false;
};

struct Procedure {
  std::string Name;  // upper case
  std::uint32_t Signature = 0;
  std::vector<SlotSpec> Locals;  // the slots after the parameters
  std::int32_t ResultSlot = -1;  // slot of Result for a function
  std::string Code;

  // Filled by the loader.
  std::vector<SlotSpec> Slots;  // parameters then locals
  std::vector<Instr> Instrs;
  std::vector<std::uint32_t> Offsets;  // byte offset of each instruction
  std::uint32_t MaxStack = 0;
};

// The value class a type's variables hold.
ValueTag TagOf(TypeKind kind);

struct Module {
  std::vector<TypeRecord> Types;
  std::vector<Signature> Signatures;
  std::vector<Import> Imports;
  std::vector<Global> Globals;
  std::vector<Procedure> Procs;
  std::vector<std::int64_t> Ints;
  std::vector<double> Floats;
  std::vector<std::string> Strings;
  std::vector<SetBits> Sets;
  std::int32_t MainProc = -1;

  ValueTag TagOfType(std::uint32_t type) const { return TagOf(Types[type].Kind); }
};

// A value of the type, as a new variable holds it (0, '', [], a record of
// such values, nil).
Value DefaultValue(const Module& module, std::uint32_t type);
// Truncates v as storing it in a variable of the ordinal kind does.
inline std::int64_t WrapOrdinal(std::int64_t v, OrdinalKind kind) {
  switch (kind) {
    case OrdinalKind::S8:
      return static_cast<std::int8_t>(v);
    case OrdinalKind::U8:
    case OrdinalKind::Char:
      return static_cast<std::uint8_t>(v);
    case OrdinalKind::S16:
      return static_cast<std::int16_t>(v);
    case OrdinalKind::U16:
      return static_cast<std::uint16_t>(v);
    case OrdinalKind::S32:
    case OrdinalKind::Enum:
      return static_cast<std::int32_t>(v);
    case OrdinalKind::U32:
      return static_cast<std::uint32_t>(v);
    case OrdinalKind::Boolean:
      return v != 0;
    default:
      return v;
  }
}

}  // namespace pascal
