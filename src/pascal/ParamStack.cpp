// The checked accessors of a native call's parameters.
#include "pascal/ParamStack.h"

#include "pascal/Module.h"
#include "pascal/ScriptError.h"

namespace pascal {

namespace {

// The shared error for a value whose tag is not the one the accessor asks for.
[[noreturn]] void Mismatch() { throw ScriptRuntimeError(ErrorCode::TypeMismatch); }

}  // namespace

// items points to the parameters in declaration order, followed by one more value for the result
// when there is one. Positions count the other way: for two parameters and a result, count_ is 3,
// the result is at position 2, the first parameter at 1 and the second at 0.
ParamStack::ParamStack(const Module& module, const Signature& signature, const std::string& name, Value* items)
    : module_(module),
      signature_(signature),
      name_(name),
      items_(items),
      count_(static_cast<int>(signature.Params.size()) + (signature.HasResult ? 1 : 0)) {}

bool ParamStack::HasResult() const { return signature_.HasResult; }

int ParamStack::ResultPosition() const { return signature_.HasResult ? count_ - 1 : -1; }

int ParamStack::ParamPosition(int index) const {
  return count_ - 1 - (signature_.HasResult ? 1 : 0) - index;
}

bool ParamStack::IsVarParam(int position) const {
  // The result counts as no var parameter, and a position out of range gives false, not an error.
  if (position < 0 || position >= count_ || position == ResultPosition()) return false;
  return signature_.Params[static_cast<std::size_t>(ParamPosition(0) - position)].ByRef;
}

// Finds the variable behind a position, following the reference of a var parameter, so getters and
// setters treat both kinds of parameter alike.
Value& ParamStack::At(int position) const {
  if (position < 0 || position >= count_) throw ScriptRuntimeError(ErrorCode::OutOfRange);
  // The result has the highest position and also comes last in items_, so it needs no reversal.
  if (position == ResultPosition()) return items_[signature_.Params.size()];
  // Turns a position back into a declaration index: with ParamPosition(0) = 1, position 0 gives
  // index 1.
  const auto index = static_cast<std::size_t>(ParamPosition(0) - position);
  Value& v = items_[index];
  if (!signature_.Params[index].ByRef) return v;
  if (v.Tag == ValueTag::SlotRef && v.Target()) return *v.Target();
  if (v.Tag == ValueTag::ElementRef) {
    ArrayCell* cell = v.Cell();
    // Tested on each access, because the array may have become shorter since the reference was
    // made.
    if (v.Aux < cell->Items.size()) return cell->Items[v.Aux];
    throw ScriptRuntimeError(ErrorCode::OutOfRange);
  }
  Mismatch();
}

// Makes no range check. Call At or Item for the same position first, as the setters do.
std::uint32_t ParamStack::TypeAt(int position) const {
  if (position == ResultPosition()) return signature_.Result;
  return signature_.Params[static_cast<std::size_t>(ParamPosition(0) - position)].Type;
}

std::int64_t ParamStack::GetInt(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Int) Mismatch();
  return v.Int();
}

void ParamStack::SetInt(int position, std::int64_t value) {
  Value& v = At(position);
  // The slot must already hold a value of the right kind; setters replace the value but do not
  // change its tag.
  if (v.Tag != ValueTag::Int) Mismatch();
  // Truncates to the declared type, so that a native function cannot leave a value its type does
  // not allow; in an unsigned 8-bit kind 300 would become 44.
  v.U.Int = WrapOrdinal(value, module_.Types[TypeAt(position)].Ordinal);
}

bool ParamStack::GetBool(int position) const { return GetInt(position) != 0; }
void ParamStack::SetBool(int position, bool value) { SetInt(position, value ? 1 : 0); }
char ParamStack::GetChar(int position) const { return static_cast<char>(GetInt(position)); }
// Goes through an unsigned byte, since char may be signed: the character 0xE9 is stored as 233,
// not -23.
void ParamStack::SetChar(int position, char value) { SetInt(position, static_cast<std::uint8_t>(value)); }

double ParamStack::GetFloat(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Float) Mismatch();
  return v.Float();
}

void ParamStack::SetFloat(int position, double value) {
  Value& v = At(position);
  if (v.Tag != ValueTag::Float) Mismatch();
  v.U.Float = value;
}

std::string ParamStack::GetString(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::String) Mismatch();
  return v.String();
}

void ParamStack::SetString(int position, std::string value) {
  Value& v = At(position);
  if (v.Tag != ValueTag::String) Mismatch();
  v = Value::MakeString(std::move(value));
}

SetBits ParamStack::GetSet(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Set) Mismatch();
  return v.SetValue();
}

void ParamStack::SetSet(int position, const SetBits& value) {
  Value& v = At(position);
  if (v.Tag != ValueTag::Set) Mismatch();
  v = Value::MakeSet(value);
}

ScriptObject ParamStack::GetObject(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Object) Mismatch();
  return {v.Instance(), v.Aux};
}

void ParamStack::SetObject(int position, ScriptObject value) {
  Value& v = At(position);
  if (v.Tag != ValueTag::Object) Mismatch();
  v = Value::MakeObject(value.Instance, value.Class);
}

ScriptMethod ParamStack::GetMethod(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Method) Mismatch();
  return {v.Aux};
}

void ParamStack::SetMethod(int position, ScriptMethod value) {
  Value& v = At(position);
  if (v.Tag != ValueTag::Method) Mismatch();
  v = Value::MakeMethod(value.ProcNo);
}

int ParamStack::GetArrayLength(int position) const {
  const Value& v = At(position);
  if (v.Tag != ValueTag::Array) Mismatch();
  // An array without a cell is nil and has length 0.
  return v.Cell() ? static_cast<int>(v.Cell()->Items.size()) : 0;
}

void ParamStack::SetArrayLength(int position, int length) {
  Value& v = At(position);
  const std::uint32_t type = TypeAt(position);
  // The declared type must be a dynamic array as well, because its Element decides what new items
  // look like.
  if (v.Tag != ValueTag::Array || module_.Types[type].Kind != TypeKind::DynArray) Mismatch();
  // Refuses negative lengths and those above 2^24 = 16777216 before anything is changed.
  if (length < 0 || static_cast<std::size_t>(length) > (1u << 24)) throw ScriptRuntimeError(ErrorCode::OutOfRange);
  // Length 0 is kept as nil, with no cell; tag and pointer are set again after Clear so that the
  // value is still an array.
  if (length == 0) {
    v.Clear();
    v.Tag = ValueTag::Array;
    v.U.Cell = nullptr;
    return;
  }
  ArrayCell* cell = v.UniqueArrayCell();
  if (!cell) {
    cell = new ArrayCell;
    cell->Type = type;
    // Attached before it is filled, so the cell is not lost if adding items throws.
    v.U.Cell = cell;
  }
  if (cell->Type != type) Mismatch();
  const auto n = static_cast<std::size_t>(length);
  if (n < cell->Items.size()) {
    // Shrinking keeps the first n items and needs no default value.
    cell->Items.resize(n);
    return;
  }
  // Built once and copied for each new item.
  Value item = DefaultValue(module_, module_.Types[type].Element);
  while (cell->Items.size() < n) cell->Items.push_back(CopyOf(item));
}

// Index counts from 0 for arrays and records alike. A nil array has no items, so any index gives
// OutOfRange.
Value& ParamStack::Item(int position, int index, bool forArray) const {
  Value& v = At(position);
  if (v.Tag != (forArray ? ValueTag::Array : ValueTag::Record)) Mismatch();
  ArrayCell* cell = v.Cell();
  if (!cell || index < 0 || static_cast<std::size_t>(index) >= cell->Items.size())
    throw ScriptRuntimeError(ErrorCode::OutOfRange);
  return cell->Items[static_cast<std::size_t>(index)];
}

std::string ParamStack::GetArrayString(int position, int index) const {
  const Value& item = Item(position, index, true);
  if (item.Tag != ValueTag::String) Mismatch();
  return item.String();
}

void ParamStack::SetArrayString(int position, int index, std::string value) {
  Value& item = Item(position, index, true);
  if (item.Tag != ValueTag::String) Mismatch();
  item = Value::MakeString(std::move(value));
}

std::int64_t ParamStack::GetArrayInt(int position, int index) const {
  const Value& item = Item(position, index, true);
  if (item.Tag != ValueTag::Int) Mismatch();
  return item.Int();
}

void ParamStack::SetArrayInt(int position, int index, std::int64_t value) {
  Value& item = Item(position, index, true);
  if (item.Tag != ValueTag::Int) Mismatch();
  // The type at the position is the array's, so the ordinal kind comes from its Element.
  item.U.Int = WrapOrdinal(value, module_.Types[module_.Types[TypeAt(position)].Element].Ordinal);
}

std::int64_t ParamStack::GetFieldInt(int position, int field) const {
  const Value& item = Item(position, field, false);
  if (item.Tag != ValueTag::Int) Mismatch();
  return item.Int();
}

void ParamStack::SetFieldInt(int position, int field, std::int64_t value) {
  Value& item = Item(position, field, false);
  if (item.Tag != ValueTag::Int) Mismatch();
  const TypeRecord& t = module_.Types[TypeAt(position)];
  // Item has checked field against the stored items; this checks it against the declared fields
  // before indexing them, and falls back to S64 when the declared type has no such field.
  OrdinalKind kind = t.Kind == TypeKind::Record && static_cast<std::size_t>(field) < t.Fields.size()
                         ? module_.Types[t.Fields[field]].Ordinal
                         : OrdinalKind::S64;
  item.U.Int = WrapOrdinal(value, kind);
}

}  // namespace pascal
