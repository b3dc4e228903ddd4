// The VM's values: one 16-byte cell per variable, stack slot and array item.
// Ordinals (integers, Boolean, Char, enumerations) are held as 64-bit
// integers and never allocate; strings, sets and aggregates live in
// reference-counted cells. Strings and sets are copied on write, records and
// static arrays are copied on assignment (value types), dynamic arrays are
// shared (reference type), as in Pascal. Objects are native pointers owned by
// the host, tagged with their class.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pascal {

enum class ValueTag : std::uint8_t {
  Empty,       // never read by verified code
  Int,
  Float,
  Object,      // Instance + Aux = class id
  Method,      // Aux = procedure number, NoProc for nil
  SlotRef,     // Target: a variable (frame slot, global, host temporary)
  // The tags from here on hold a reference-counted Cell.
  String,      // StringCell or null for ''
  Set,         // SetCell or null for []
  Record,      // ArrayCell (records and static arrays), never null
  Array,       // ArrayCell (dynamic arrays) or null for nil
  ElementRef,  // ArrayCell, Aux = item index
};

constexpr std::uint32_t NoProc = 0xFFFFFFFFu;

struct HeapCell {
  std::uint32_t RefCount = 1;
};

struct StringCell : HeapCell {
  std::string Text;
};

// A set of ordinals 0..255.
using SetBits = std::array<std::uint64_t, 4>;

struct SetCell : HeapCell {
  SetBits Bits{};
};

class Value;

// Items of a record (fields in order), a static array or a dynamic array.
// Type is the index of the type record in the compiled code.
struct ArrayCell : HeapCell {
  std::uint32_t Type = 0;
  std::vector<Value> Items;
};

class Value {
 public:
  Value() noexcept { U.Int = 0; }
  Value(const Value& other) noexcept : U(other.U), Aux(other.Aux), Tag(other.Tag) {
    if (HasCell() && U.Cell) ++U.Cell->RefCount;
  }
  Value(Value&& other) noexcept : U(other.U), Aux(other.Aux), Tag(other.Tag) { other.Tag = ValueTag::Empty; }
  Value& operator=(const Value& other) noexcept {
    if (this != &other) {
      if (other.HasCell() && other.U.Cell) ++other.U.Cell->RefCount;
      Release();
      U = other.U;
      Aux = other.Aux;
      Tag = other.Tag;
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Release();
      U = other.U;
      Aux = other.Aux;
      Tag = other.Tag;
      other.Tag = ValueTag::Empty;
    }
    return *this;
  }
  ~Value() { Release(); }

  static Value MakeInt(std::int64_t v) {
    Value r;
    r.Tag = ValueTag::Int;
    r.U.Int = v;
    return r;
  }
  static Value MakeFloat(double v) {
    Value r;
    r.Tag = ValueTag::Float;
    r.U.Float = v;
    return r;
  }
  static Value MakeString(std::string text);
  static Value MakeSet(const SetBits& bits);
  static Value MakeObject(void* instance, std::uint32_t classId) {
    Value r;
    r.Tag = ValueTag::Object;
    r.U.Instance = instance;
    r.Aux = instance ? classId : 0;
    return r;
  }
  static Value MakeMethod(std::uint32_t procNo) {
    Value r;
    r.Tag = ValueTag::Method;
    r.Aux = procNo;
    return r;
  }
  static Value MakeSlotRef(Value* target) {
    Value r;
    r.Tag = ValueTag::SlotRef;
    r.U.Target = target;
    return r;
  }
  // Takes a reference on cell.
  static Value MakeElementRef(ArrayCell* cell, std::uint32_t index) {
    Value r;
    ++cell->RefCount;
    r.Tag = ValueTag::ElementRef;
    r.U.Cell = cell;
    r.Aux = index;
    return r;
  }
  // Adopts a new cell (reference count 1).
  static Value AdoptArrayCell(ValueTag tag, ArrayCell* cell) {
    Value r;
    r.Tag = tag;
    r.U.Cell = cell;
    return r;
  }

  bool HasCell() const { return Tag >= ValueTag::String; }
  void Clear() noexcept {
    Release();
    Tag = ValueTag::Empty;
  }

  // Accessors for code that knows the tag (the verifier guarantees it in the VM).
  std::int64_t Int() const { return U.Int; }
  double Float() const { return U.Float; }
  const std::string& String() const;
  // The string's text, unshared so that it can be changed in place.
  std::string& MutableString();
  SetBits SetValue() const;
  ArrayCell* Cell() const { return static_cast<ArrayCell*>(U.Cell); }
  // The dynamic array's cell, unshared first when another array value holds
  // it too (what SetLength does). Records are never shared: loading one copies it.
  ArrayCell* UniqueArrayCell();
  void* Instance() const { return U.Instance; }
  Value* Target() const { return U.Target; }

  union Payload {
    std::int64_t Int;
    double Float;
    HeapCell* Cell;
    Value* Target;
    void* Instance;
  } U;
  std::uint32_t Aux = 0;
  ValueTag Tag = ValueTag::Empty;

 private:
  void Release() noexcept {
    if (HasCell() && U.Cell && --U.Cell->RefCount == 0) Destroy();
  }
  void Destroy() noexcept;
};

static_assert(sizeof(Value) == 16);

// A copy with Pascal's semantics: a record (or static array) is copied item
// by item, everything else shares its cell.
Value CopyOf(const Value& v);

}  // namespace pascal
