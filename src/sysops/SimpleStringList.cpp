/*
 * Keeps strings in insertion order in a vector and counts its own Capacity_ beside it, which Add
 * raises when the list is full.
 */
#include "sysops/SimpleStringList.h"

#include <stdexcept>

namespace sysops {

void TSimpleStringList::Add(const std::string& s) {
  // Before the first Add both are 0, so Capacity_ becomes 8; the ninth Add raises it to 16.
  if (Count() == Capacity_) {
    Capacity_ += 8;
    List.reserve(static_cast<std::size_t>(Capacity_));
  }
  List.push_back(s);
}

void TSimpleStringList::AddUnique(const std::string& s) {
  if (IndexOf(s) == -1) Add(s);
}

int TSimpleStringList::IndexOf(const std::string& s) const {
  for (std::size_t i = 0; i < List.size(); ++i)
    if (List[i] == s) return static_cast<int>(i);
  return -1;
}

const std::string& TSimpleStringList::Get(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return List[static_cast<std::size_t>(index)];
}

void TSimpleStringList::Clear() {
  List.clear();
  List.shrink_to_fit();
  Capacity_ = 0;
}

}  // namespace sysops
