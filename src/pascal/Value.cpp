// Cells of the values: creation, copy on write, release.
#include "pascal/Value.h"

namespace pascal {

namespace {

// String() returns a reference, so a null cell needs a lasting object to refer to.
const std::string EmptyString;

}  // namespace

Value Value::MakeString(std::string text) {
  Value r;
  r.Tag = ValueTag::String;
  if (text.empty()) {
    r.U.Cell = nullptr;
  } else {
    auto* cell = new StringCell;
    cell->Text = std::move(text);
    r.U.Cell = cell;
  }
  return r;
}

Value Value::MakeSet(const SetBits& bits) {
  Value r;
  r.Tag = ValueTag::Set;
  if (bits == SetBits{}) {
    r.U.Cell = nullptr;
  } else {
    auto* cell = new SetCell;
    cell->Bits = bits;
    r.U.Cell = cell;
  }
  return r;
}

const std::string& Value::String() const {
  return U.Cell ? static_cast<StringCell*>(U.Cell)->Text : EmptyString;
}

// Unshares before handing out the text: a null cell becomes a new empty one, a cell with other
// holders is copied and loses one count, and a sole holder's cell is changed in place.
std::string& Value::MutableString() {
  auto* cell = static_cast<StringCell*>(U.Cell);
  if (!cell) {
    cell = new StringCell;
    U.Cell = cell;
  } else if (cell->RefCount > 1) {
    auto* copy = new StringCell;
    copy->Text = cell->Text;
    --cell->RefCount;
    cell = copy;
    U.Cell = cell;
  }
  return cell->Text;
}

SetBits Value::SetValue() const { return U.Cell ? static_cast<SetCell*>(U.Cell)->Bits : SetBits{}; }

// With two holders, the old cell drops to count 1 and this value gets its own copy. Nested records
// are copied as well, while strings inside still share their cells. Nil stays null.
ArrayCell* Value::UniqueArrayCell() {
  auto* cell = static_cast<ArrayCell*>(U.Cell);
  if (cell && cell->RefCount > 1) {
    auto* copy = new ArrayCell;
    copy->Type = cell->Type;
    copy->Items.reserve(cell->Items.size());
    for (const Value& item : cell->Items) copy->Items.push_back(CopyOf(item));
    --cell->RefCount;
    cell = copy;
    U.Cell = cell;
  }
  return cell;
}

// A record must have a cell here, as it is read without a null test.
Value CopyOf(const Value& v) {
  if (v.Tag != ValueTag::Record) return v;
  const ArrayCell* from = v.Cell();
  auto* cell = new ArrayCell;
  cell->Type = from->Type;
  cell->Items.reserve(from->Items.size());
  for (const Value& item : from->Items) cell->Items.push_back(CopyOf(item));
  return Value::AdoptArrayCell(ValueTag::Record, cell);
}

// HeapCell has no virtual destructor, so the tag has to pick the type to delete. Deleting an array
// cell destroys its items, which release their own cells in turn.
void Value::Destroy() noexcept {
  switch (Tag) {
    case ValueTag::String:
      delete static_cast<StringCell*>(U.Cell);
      break;
    case ValueTag::Set:
      delete static_cast<SetCell*>(U.Cell);
      break;
    case ValueTag::Record:
    case ValueTag::Array:
    case ValueTag::ElementRef:
      delete static_cast<ArrayCell*>(U.Cell);
      break;
    default:
      break;
  }
  U.Cell = nullptr;
}

}  // namespace pascal
