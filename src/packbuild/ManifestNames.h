// The names entries refer to (languages, setup types, components, tasks) and
// the comma lists that refer to them. A list may only name what the manifest
// defines, so that a misspelt name fails when the package is built instead
// of silently never matching on the target machine.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "packbuild/ManifestReader.h"

namespace packbuild {

enum class TNameKind { Language, Type, Component, Task };

class TManifestNames {
 public:
  // False when the name is already there (without regard to case, as the
  // installer compares them).
  bool Add(TNameKind kind, const std::string& name);
  // -1 when unknown.
  int Find(TNameKind kind, std::string_view name) const;

  // Whether an installing entry names the component or task: the check list
  // shows a component with entries of its own differently.
  void MarkUsed(TNameKind kind, int index) { Used[Index(kind)][index] = true; }
  bool IsUsed(TNameKind kind, int index) const { return Used[Index(kind)][index]; }

 private:
  static std::size_t Index(TNameKind kind) { return static_cast<std::size_t>(kind); }

  std::array<std::vector<std::string>, 4> Names;
  std::array<std::vector<bool>, 4> Used;
};

// Comma text as the installer splits it: items separated by commas or by
// characters below '!', an item in double quotes may hold them ("" is a
// quote inside).
std::vector<std::string> SplitCommaText(std::string_view text);

// A name that every comma list can hold as it is: not empty, no blank or
// control character, comma or double quote.
bool IsListableName(std::string_view name);

// The installer reads only this many characters of a list.
inline constexpr std::size_t MaxCommaTextLength = 4095;

// A list of names: a string of comma text or an array of names, stored as
// comma text. Every name must be known; `marksUsed` for installing entries.
template <class Record, class Member>
TField<Record> ListField(std::string_view key, Member member, TNameKind kind, TManifestNames& names,
                         bool marksUsed);

// Reads a list as ListField does, for callers outside a field list.
std::string ReadNameList(const TManifestTable& table, std::string_view key, TNameKind kind, TManifestNames& names,
                         bool marksUsed);

template <class Record, class Member>
TField<Record> ListField(std::string_view key, Member member, TNameKind kind, TManifestNames& names,
                         bool marksUsed) {
  return {key, [key, member, kind, &names, marksUsed](const TManifestTable& table, Record& record) {
            std::invoke(member, record) = ReadNameList(table, key, kind, names, marksUsed);
          }};
}

// The Check key: entries may name a script function as a condition, and a
// package has no script yet, so any Check fails with a clear error.
template <class Record>
TField<Record> CheckField() {
  return {"Check", [](const TManifestTable& table, Record&) {
            table.Fail("Check", "needs the package's script, and scripts are not supported yet");
          }};
}

}  // namespace packbuild
