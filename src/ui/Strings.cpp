// TStrings and TStringList.
#include "ui/Strings.h"

#include <algorithm>

#include "ui/EnumNames.h"

namespace ui {



// Compares text without regard to ASCII case and implements string lists in two layers. TStrings
// builds the text formats, copying and searching on a few basic operations, and TStringList
// supplies these over a vector of string and object pairs. BeginUpdate and EndUpdate nest through
// a shared counter, and TStringList reports changes singly only while that counter is zero. In a
// sorted list FItems must stay ordered by Compare, because Find searches it by halving; for this
// reason Insert and SetStrings are refused there.
int CompareText(std::string_view a, std::string_view b) {
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Both sides are folded to upper case as unsigned bytes: abc against ABD gives C - D = -1, and
    // bytes above 127 sort after the letters.
    int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  // With equal beginnings the shorter text comes first, so ab sorts before abc.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Marked Abstract, so the registry offers the name and members but CreateInstance refuses to make
// one.
const ClassInfo& TStrings::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TStrings, TPersistent>()
          .PublicProperty("Count", &TStrings::Count)
          .PublicProperty("Text", &TStrings::Text, &TStrings::SetText)
          .PublicProperty("CommaText", &TStrings::CommaText, &TStrings::SetCommaText)
          .IndexedProperty("Strings", &TStrings::Strings, &TStrings::SetStrings)
          .IndexedProperty("Objects", &TStrings::Objects, &TStrings::SetObjects)
          .Method("Add", &TStrings::Add, {"S"})
          .Method("AddObject", &TStrings::AddObject, {"S", "AObject"})
          .Method("Insert", &TStrings::Insert, {"Index", "S"})
          .Method("Delete", &TStrings::Delete, {"Index"})
          .Method("Clear", &TStrings::Clear)
          .Method("IndexOf", &TStrings::IndexOf, {"S"})
          .Method("Exchange", &TStrings::Exchange, {"Index1", "Index2"})
          .Method("BeginUpdate", &TStrings::BeginUpdate)
          .Method("EndUpdate", &TStrings::EndUpdate)
          .Method("AddStrings", &TStrings::AddStrings, {"Strings"})
          .Abstract()
          .Build();
  return info;
}

// The limit is exclusive. Callers pass Count() for an existing item, and Insert passes Count() + 1
// so that the position after the last item is allowed.
void TStrings::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::SetStrings(int index, const std::string& value) {
  // Fetched first, since Delete drops the object along with the string; the call also checks the
  // index before anything changes.
  TObject* object = Objects(index);
  BeginUpdate();
  Delete(index);
  InsertObject(index, value, object);
  EndUpdate();
}

// The base class stores no objects, so a valid index gives null, and SetObjects likewise checks
// the index and drops the object.
TObject* TStrings::Objects(int index) const {
  CheckIndex(index, Count());
  return nullptr;
}

void TStrings::SetObjects(int index, TObject*) { CheckIndex(index, Count()); }

int TStrings::Add(const std::string& value) {
  int index = Count();
  Insert(index, value);
  return index;
}

int TStrings::IndexOf(const std::string& value) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Strings(i), value)) return i;
  return -1;
}

int TStrings::AddObject(const std::string& value, TObject* object) {
  int index = Add(value);
  // Uses the index Add returned, so the object lands beside its string wherever Add placed it.
  SetObjects(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& value, TObject* object) {
  Insert(index, value);
  SetObjects(index, object);
}

void TStrings::AddStrings(const TStrings& strings) {
  BeginUpdate();
  for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Strings(i), strings.Objects(i));
  EndUpdate();
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == object) return i;
  return -1;
}

void TStrings::Exchange(int index1, int index2) {
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  if (index1 == index2) return;
  // Copies of the first entry are kept because the next writes replace it. Strings and objects are
  // moved separately, as SetStrings leaves the object in place.
  std::string s1 = Strings(index1);
  TObject* o1 = Objects(index1);
  BeginUpdate();
  SetStrings(index1, Strings(index2));
  SetObjects(index1, Objects(index2));
  SetStrings(index2, s1);
  SetObjects(index2, o1);
  EndUpdate();
}

std::string TStrings::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    text += Strings(i);
    // The last line gets a break too: the items a and b give a CR LF b CR LF, and SetText does not
    // turn that final break into an extra empty item.
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      break;
    }
    Add(std::string(text.substr(start, end - start)));
    start = end + 1;
    // CR LF counts as one break, while a lone CR or a lone LF also ends a line. Two LFs in a row
    // therefore give an empty item between them.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  EndUpdate();
}

std::string TStrings::CommaText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += ',';
    std::string s = Strings(i);
    // An empty string is quoted so that a list with one empty item differs from an empty list. The
    // items a, b c and an empty one become a,"b c","".
    bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos ||
                 std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
    if (!quote) {
      text += s;
      continue;
    }
    text += '"';
    for (char c : s) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

// Blanks separate items as commas do, so a b,c gives three items. Inside quotes both are kept, a
// doubled quote stands for one, and a missing closing quote takes the rest of the text.
void TStrings::SetCommaText(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
    }
    Add(item);
    skipBlanks();
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
      // A comma at the very end announces one more, empty item: a, gives a and an empty string.
      if (i == text.size()) Add("");
    }
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // Only the outermost call switches the state. The counter is already 1 when SetUpdateState runs.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the counter cannot go below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(const TPersistent& source) {
  if (const TStrings* strings = dynamic_cast<const TStrings*>(&source)) {
    // Without this test Clear would empty the source before it is copied.
    if (strings == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*strings);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

const ClassInfo& TStringList::StaticClass() {
  static const ClassInfo info = ClassBuilder<TStringList, TStrings>()
                                    .PublicProperty("Sorted", &TStringList::Sorted, &TStringList::SetSorted)
                                    .PublicProperty("Duplicates", &TStringList::Duplicates, &TStringList::SetDuplicates)
                                    .PublicProperty("CaseSensitive", &TStringList::CaseSensitive,
                                                    &TStringList::SetCaseSensitive)
                                    .Method("Sort", &TStringList::Sort)
                                    .Event("OnChange", &TStringList::OnChange, "TNotifyEvent", {"Sender"})
                                    .Event("OnChanging", &TStringList::OnChanging, "TNotifyEvent", {"Sender"})
                                    .Build();
  return info;
}

std::string TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return FItems[static_cast<std::size_t>(index)].String;
}

void TStringList::SetStrings(int index, const std::string& value) {
  // A new text could break the order that Find relies on. SetObjects has no such test, as objects
  // play no part in the order.
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index, Count());
  Changing();
  FItems[static_cast<std::size_t>(index)].String = value;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index, Count());
  return FItems[static_cast<std::size_t>(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  FItems[static_cast<std::size_t>(index)].Object = object;
  Changed();
}

void TStringList::Insert(int index, const std::string& value) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index, Count() + 1);
  InsertItem(index, value, nullptr);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // An empty list is left alone, so no change events fire for it.
  if (FItems.empty()) return;
  Changing();
  FItems.clear();
  Changed();
}

int TStringList::Add(const std::string& value) {
  if (!FSorted) {
    int index = Count();
    InsertItem(index, value, nullptr);
    return index;
  }
  int index = 0;
  if (Find(value, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  // Reached with a new string or with dupAccept. Find has set index to the place that keeps the
  // order, and an accepted duplicate goes in front of its equals.
  InsertItem(index, value, nullptr);
  return index;
}

int TStringList::IndexOf(const std::string& value) const {
  if (!FSorted) {
    for (int i = 0; i < Count(); ++i)
      if (Compare(FItems[static_cast<std::size_t>(i)].String, value) == 0) return i;
    return -1;
  }
  int index = 0;
  return Find(value, index) ? index : -1;
}

// On a miss index is the place to insert: looking for b in a, c ends with 1. With dupAccept, b in
// a, b, b, c also gives 1, as the search goes on to the left after a hit.
bool TStringList::Find(const std::string& value, int& index) const {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int middle = (low + high) / 2;
    int c = Compare(FItems[static_cast<std::size_t>(middle)].String, value);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // With duplicates accepted the first equal one is wanted.
        if (FDuplicates != dupAccept) low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  Changing();
  // Stable, so strings that compare equal keep their order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& a, const Item& b) { return Compare(a.String, b.String) < 0; });
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  // Sorting comes before the flag is set, so FSorted is not true while the items are still
  // unordered. Switching it off leaves the order as it is.
  if (sorted) Sort();
  FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == FCaseSensitive) return;
  FCaseSensitive = caseSensitive;
  // The flag is stored first because Sort compares through it; the old order may not suit the new
  // comparison.
  if (FSorted) Sort();
}

int TStringList::Compare(const std::string& a, const std::string& b) const {
  // By bytes B comes before a (66 against 97); without case a comes before B.
  if (FCaseSensitive) return a.compare(b);
  return CompareText(a, b);
}

// Checks neither range nor order; Insert and Add have settled the index beforehand.
void TStringList::InsertItem(int index, const std::string& value, TObject* object) {
  Changing();
  FItems.insert(FItems.begin() + index, Item{value, object});
  Changed();
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

// Calls the handlers directly because Changing would stay silent here, the counter being 1
// already. A whole update block thus gives one OnChanging and one OnChange, even if nothing was
// altered.
void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}

}  // namespace ui
