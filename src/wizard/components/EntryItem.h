// The object of an item of the type combo and of the component and task
// trees: the index of the entry it shows in package::TypeEntries,
// ComponentEntries or TaskEntries, so that every item leads back to its
// entry.
#pragma once

#include "ui/Component.h"

namespace wizard {

class TEntryItem : public ui::TObject {
 public:
  explicit TEntryItem(int entryIndex) : EntryIndex(entryIndex) {}

  const int EntryIndex;
};

// The entry index an item's object holds; -1 for an item without an entry
// (a group heading of the task tree).
inline int ItemEntryIndex(const ui::TObject* object) {
  const auto* item = dynamic_cast<const TEntryItem*>(object);
  return item ? item->EntryIndex : -1;
}

}  // namespace wizard
