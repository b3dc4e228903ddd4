// The debugger's view of variables: names from the debug data, values in a
// printable form, member paths into records, arrays and objects.
#include "pascal/FloatText.h"
#include "pascal/Vm.h"

namespace pascal {

namespace {

// Writes a string as a Pascal literal, doubling the quotes inside it: it's becomes 'it''s'.
std::string Quoted(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

constexpr std::size_t MaxPrintedItems = 64;

}  // namespace

// Prints a value by walking its type record and calling itself for set elements, fields and items.
// Debug data only adds enum and field names; without it, enums print as numbers and fields print
// without a name.
std::string Vm::Print(const Value& v, std::uint32_t type, int depth) const {
  const TypeRecord& t = module_.Types[type];
  const DebugType* names = Debug && type < Debug->Types.size() ? &Debug->Types[type] : nullptr;
  // Depth starts at 0, so nine levels are printed and anything nested deeper becomes "...". This
  // bounds the recursion whatever the types contain.
  if (depth > 8) return "...";
  switch (t.Kind) {
    case TypeKind::Ordinal:
      switch (t.Ordinal) {
        case OrdinalKind::Boolean:
          return v.Int() ? "True" : "False";
        case OrdinalKind::Char: {
          auto c = static_cast<unsigned char>(v.Int());
          // Printable ASCII is quoted and the rest is written as a character code: 65 gives 'A',
          // 10 gives #10 and 127 gives #127.
          return c >= 32 && c < 127 ? Quoted(std::string(1, static_cast<char>(c))) : "#" + std::to_string(c);
        }
        case OrdinalKind::Enum:
          // A value outside the named range falls through to its number, so a variable holding a
          // bad enum can still be shown.
          if (names && v.Int() >= 0 && static_cast<std::size_t>(v.Int()) < names->Names.size())
            return names->Names[static_cast<std::size_t>(v.Int())];
          return std::to_string(v.Int());
        default:
          return std::to_string(v.Int());
      }
    case TypeKind::Float:
      return FloatToStr(v.Float());
    case TypeKind::String:
      return Quoted(v.String());
    case TypeKind::Set: {
      std::string r = "[";
      SetBits bits = v.SetValue();
      bool first = true;
      for (int i = 0; i < 256; ++i) {
        // The set is a bit array in 64-bit words: element 70 is bit 6 of word 1, since 70 >> 6 = 1
        // and 70 & 63 = 6.
        if (!((bits[i >> 6] >> (i & 63)) & 1)) continue;
        if (!first) r += ", ";
        first = false;
        // Each element is printed as a value of the element type, so a set of an enum lists names
        // and a set of characters lists literals.
        r += Print(Value::MakeInt(i), t.Element, depth + 1);
      }
      return r + "]";
    }
    case TypeKind::Record: {
      std::string r = "(";
      const ArrayCell* cell = v.Cell();
      // A record without a cell prints as "()". The loop also stops at the shorter of the stored
      // items and the declared fields, so neither list is read past its end.
      for (std::size_t i = 0; cell && i < cell->Items.size() && i < t.Fields.size(); ++i) {
        if (i) r += "; ";
        if (names && i < names->Names.size()) r += names->Names[i] + ": ";
        r += Print(cell->Items[i], t.Fields[i], depth + 1);
      }
      return r + ")";
    }
    case TypeKind::StaticArray:
    case TypeKind::DynArray: {
      const ArrayCell* cell = v.Cell();
      // A missing cell is the normal form of an empty dynamic array, hence nil.
      if (!cell) return t.Kind == TypeKind::DynArray ? "nil" : "[]";
      std::string r = "[";
      for (std::size_t i = 0; i < cell->Items.size(); ++i) {
        if (i) r += ", ";
        // The first 64 items are printed. At index 64 the separator is already written, so the
        // text ends in ", ...]".
        if (i == MaxPrintedItems) {
          r += "...";
          break;
        }
        r += Print(cell->Items[i], t.Element, depth + 1);
      }
      return r + "]";
    }
    case TypeKind::Object:
      // Shows just the class name and reads no properties, so printing an object runs no host
      // code.
      return v.Instance() ? ClassName(v.Aux) : "nil";
    case TypeKind::Method:
      if (v.Aux == NoProc || v.Aux >= module_.Procs.size()) return "nil";
      // Procs can be indexed directly because LoadDebugData accepts only data with as many
      // procedures as the module.
      return Debug ? Debug->Procs[v.Aux].Name : module_.Procs[v.Aux].Name;
    case TypeKind::Count:
      break;
  }
  return "?";
}

// Finds a variable, follows the path into it and prints what it reaches. A request that cannot be
// met gives nullopt rather than an error: nothing loaded, a bad index, an unknown member, nil on
// the way.
std::optional<VariableDescription> Vm::Describe(VariableKind kind, int procNo, int varNo, const std::string& path) {
  if (!loaded_ || varNo < 0) return std::nullopt;
  VariableDescription d;
  const Value* value = nullptr;
  std::uint32_t type = 0;
  if (kind == VariableKind::Global) {
    if (static_cast<std::size_t>(varNo) >= globals_.size()) return std::nullopt;
    d.Name = Debug ? Debug->GlobalNames[varNo] : module_.Globals[varNo].Name;
    value = &globals_[varNo];
    type = module_.Globals[varNo].Type;
  } else {
    // Parameters and locals can be seen only in the innermost frame, and only with debug data.
    // Comparing procNo rejects a request meant for a procedure that is not the one on top.
    if (frames_.empty() || procNo != static_cast<int>(frames_.back().ProcNo) || !Debug) return std::nullopt;
    const Frame& f = frames_.back();
    const std::size_t params = module_.Signatures[f.Proc->Signature].Params.size();
    std::size_t slot;
    if (kind == VariableKind::Param) {
      if (static_cast<std::size_t>(varNo) >= params) return std::nullopt;
      slot = static_cast<std::size_t>(varNo);
    } else {
      // Slots hold the parameters first and everything else after them: with two parameters, local
      // 0 is slot 2.
      slot = params + static_cast<std::size_t>(varNo);
      if (slot >= f.Proc->Slots.size()) return std::nullopt;
    }
    const auto& slotNames = Debug->Procs[f.ProcNo].SlotNames;
    d.Name = slot < slotNames.size() ? slotNames[slot] : "";
    value = &f.Base[slot];
    type = f.Proc->Slots[slot].Type;
    if (f.Proc->Slots[slot].ByRef) {
      // A by-reference slot may not be bound yet, since by-reference locals start as an empty
      // Value. Following it then would make no sense, so it counts as not available.
      if (value->Tag != ValueTag::SlotRef && value->Tag != ValueTag::ElementRef) return std::nullopt;
      try {
        // Deref wants a mutable value, but the result is kept as a pointer to const and only read.
        value = &Deref(const_cast<Value&>(*value));
      } catch (const ScriptRuntimeError&) {
        return std::nullopt;
      }
    }
  }
  // Owns the result of a property read, because value points to it after that step. It has to live
  // until Print at the end.
  Value holder;
  // Walk the member path: fields by name, items by [index], object properties.
  std::size_t at = 0;
  // Each pass takes one step and moves value and type together, so type describes what value
  // points to. For "Items[2].X" the steps are the member Items, the index 2 and the member X, with
  // the dots skipped.
  while (at < path.size()) {
    if (path[at] == '.') {
      ++at;
      continue;
    }
    const TypeRecord& t = module_.Types[type];
    if (path[at] == '[') {
      std::size_t close = path.find(']', at);
      if (close == std::string::npos) return std::nullopt;
      std::int64_t index = 0;
      try {
        // stoll throws both for text that is no number and for a number that does not fit; either
        // one ends the request.
        index = std::stoll(path.substr(at + 1, close - at - 1));
      } catch (const std::exception&) {
        return std::nullopt;
      }
      at = close + 1;
      if (t.Kind != TypeKind::StaticArray && t.Kind != TypeKind::DynArray) return std::nullopt;
      const ArrayCell* cell = value->Cell();
      // Static arrays count from their declared low bound: with Low = 5, index 7 is item 2, and
      // index 4 gives -1 and is refused below.
      std::int64_t k = t.Kind == TypeKind::StaticArray ? index - t.Low : index;
      if (!cell || k < 0 || static_cast<std::uint64_t>(k) >= cell->Items.size()) return std::nullopt;
      value = &cell->Items[static_cast<std::size_t>(k)];
      type = t.Element;
      continue;
    }
    std::size_t end = path.find_first_of(".[", at);
    std::string name = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? path.size() : end;
    std::string upper;
    // Pascal names ignore case, so the path's name is compared in upper case. Only ASCII letters
    // are converted.
    for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (t.Kind == TypeKind::Record) {
      const DebugType& names = Debug->Types[type];
      std::size_t field = 0;
      while (field < names.Names.size()) {
        std::string n;
        for (char c : names.Names[field]) n += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (n == upper) break;
        ++field;
      }
      if (field >= t.Fields.size() || !value->Cell() || field >= value->Cell()->Items.size()) return std::nullopt;
      // The position of the name in the debug data is also the position in the type's fields and
      // in the cell's items.
      value = &value->Cell()->Items[field];
      type = t.Fields[field];
      continue;
    }
    if (t.Kind == TypeKind::Object) {
      // A property the code reads somewhere, without index: its import knows the type.
      if (!value->Instance()) return std::nullopt;
      const Import* read = nullptr;
      std::uint32_t readIndex = 0;
      for (std::size_t i = 0; i < module_.Imports.size(); ++i) {
        const Import& imp = module_.Imports[i];
        // The import must belong to the object's class or an ancestor of it, and an empty
        // parameter list rules out indexed properties. The first match is taken.
        if (imp.Kind == ImportKind::PropertyRead && imp.Name == upper &&
            Classes->InheritsFrom(value->Aux, imports_[imp.Owner].Class) &&
            module_.Signatures[imp.Signature].Params.empty()) {
          read = &imp;
          readIndex = static_cast<std::uint32_t>(i);
          break;
        }
      }
      if (!read) return std::nullopt;
      const Signature& sig = module_.Signatures[read->Signature];
      // With no parameters the result slot is the first and only argument, so one value is enough.
      // It starts as the default of the property's type.
      Value result[1] = {DefaultValue(module_, sig.Result)};
      try {
        ParamStack stack(module_, sig, read->Name, result);
        // This runs the host's getter while the script is stopped. A refusal or an exception of
        // whatever type just makes the value unavailable.
        if (!imports_[readIndex].Member->Read(exec_, value->Instance(), stack)) return std::nullopt;
      } catch (...) {
        return std::nullopt;
      }
      // The old holder may own the value just used to find the instance, so it is replaced only
      // after the read is finished.
      holder = std::move(result[0]);
      value = &holder;
      type = sig.Result;
      continue;
    }
    return std::nullopt;
  }
  if (!path.empty()) d.Name += "." + path;
  d.Value = Print(*value, type, 0);
  return d;
}

}  // namespace pascal
