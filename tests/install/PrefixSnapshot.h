// The state of a prefix that an installation may change: every file and
// directory under it (name, kind, permission bits, DOS attributes, content,
// link target) and the registry hives (flushed, without the times Wine
// stamps on keys). Two snapshots are equal when a rollback left nothing.
#pragma once

#include <map>
#include <string>

#include "support/TempPrefix.h"

namespace installtest {

struct TPrefixSnapshot {
  std::map<std::string, std::string> Entries;  // relative path -> what it is
  std::map<std::string, std::string> Hives;    // hive file -> its lines without times
  friend bool operator==(const TPrefixSnapshot&, const TPrefixSnapshot&) = default;
};

// Flushes the registry of the installed host first.
TPrefixSnapshot TakePrefixSnapshot(const cvtest::TempPrefix& prefix);

// What differs, one line per entry or registry line; empty when equal.
std::string SnapshotDifferences(const TPrefixSnapshot& before, const TPrefixSnapshot& after);

}  // namespace installtest
