// The pieces every section of the manifest is read with: the manifest being
// read (its name for errors, its directory, the package's code page), one
// TOML table with typed, checked reads that fail with the key and line, and
// records read from a table through a list of fields.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "package/OptionSet.h"
#include "package/VersionRequirement.h"
#include "win/prefix/CodePage.h"

namespace packbuild {

class TManifestContext {
 public:
  TManifestContext(std::string fileName, std::filesystem::path baseDir);

  // "FILE:LINE: key 'KEY': what", or without the key part when key is empty.
  [[noreturn]] void Fail(const toml::source_region& where, std::string_view key, std::string_view what) const;

  const std::string& FileName() const { return FileName_; }
  const std::filesystem::path& BaseDir() const { return BaseDir_; }
  // A path as the manifest writes it (UTF-8, '/' or '\' separators), made
  // absolute against BaseDir.
  std::filesystem::path HostPath(std::string_view path) const;

  win::prefix::CodePage PackageCodePage{1252};
  // What entries get when they name no version requirement: the header's.
  package::TVersionRequirement DefaultMinVersion;
  package::TVersionRequirement DefaultOnlyBelowVersion;

 private:
  std::string FileName_;
  std::filesystem::path BaseDir_;
};

// UTF-8 text in a code page; nullopt when a character has no place in it
// (the system would put '?' in silently) or the text is not UTF-8.
std::optional<std::string> ToAnsi(const win::prefix::CodePage& codePage, std::string_view utf8);

template <class T>
struct TNamed {
  std::string_view Name;  // matched without regard to case
  T Value;
};

class TManifestTable {
 public:
  TManifestTable(const TManifestContext& context, const toml::table& table, std::string name);

  const TManifestContext& Context() const { return Context_; }
  // "setup.AppName"
  std::string KeyName(std::string_view key) const;

  const toml::node* Find(std::string_view key) const { return Table.get(key); }
  // At the key's value when the key is there, else at the table.
  [[noreturn]] void Fail(std::string_view key, std::string_view what) const;
  // The first key, by position, that is not in keys is an error.
  void CheckKeys(std::span<const std::string_view> keys) const;

  // Each read gives nullopt for a key that is not there and fails for a
  // value of the wrong type or range.
  std::optional<std::string> Utf8(std::string_view key) const;  // as written: host paths
  std::optional<std::string> Text(std::string_view key, const win::prefix::CodePage& codePage) const;
  std::optional<std::string> Text(std::string_view key) const { return Text(key, Context_.PackageCodePage); }
  std::optional<bool> Bool(std::string_view key) const;
  std::optional<std::int64_t> Integer(std::string_view key, std::int64_t min, std::int64_t max) const;
  const toml::table* SubTable(std::string_view key) const;
  const toml::array* Array(std::string_view key) const;

  template <class T>
  std::optional<T> Choice(std::string_view key, std::span<const TNamed<T>> names) const {
    std::optional<std::string> text = Utf8(key);
    if (!text) return std::nullopt;
    if (const TNamed<T>* named = FindName(names, *text)) return named->Value;
    Fail(key, "unknown value \"" + *text + "\"; expected " + NameList(names));
  }

  template <class Element, std::size_t Size>
  std::optional<package::TOptionSet<Element, Size>> Flags(std::string_view key,
                                                          std::span<const TNamed<Element>> names) const {
    const toml::array* array = Array(key);
    if (array == nullptr) return std::nullopt;
    package::TOptionSet<Element, Size> flags;
    for (const toml::node& item : *array) {
      if (!item.is_string()) FailAt(item, key, "must be an array of strings");
      const std::string& text = item.as_string()->get();
      const TNamed<Element>* named = FindName(names, text);
      if (named == nullptr) FailAt(item, key, "unknown flag \"" + text + "\"; expected " + NameList(names));
      flags.Include(named->Value);
    }
    return flags;
  }

  // At one item of the key's value (an array element).
  [[noreturn]] void FailAt(const toml::node& node, std::string_view key, std::string_view what) const;

  // Names of values and flags, and of the entries' names, are matched as the
  // installer matches its names: ASCII letters without regard to case.
  static bool SameName(std::string_view a, std::string_view b);
  template <class T>
  static const TNamed<T>* FindName(std::span<const TNamed<T>> names, std::string_view text) {
    for (const TNamed<T>& named : names)
      if (SameName(named.Name, text)) return &named;
    return nullptr;
  }
  template <class T>
  static std::string NameList(std::span<const TNamed<T>> names) {
    std::string list;
    for (const TNamed<T>& named : names) list += (list.empty() ? "\"" : ", \"") + std::string(named.Name) + "\"";
    return list;
  }

 private:
  const TManifestContext& Context_;
  const toml::table& Table;
  std::string Name;
};

// The tables of an array of tables ([[files]]), each named `name`; an absent
// key gives none.
std::vector<TManifestTable> TablesOf(const TManifestContext& context, const toml::table& document,
                                     std::string_view name);

// One key of a record: Read runs only when the key is there.
template <class Record>
struct TField {
  std::string_view Key;
  std::function<void(const TManifestTable&, Record&)> Read;
  bool Required = false;
};

template <class Record>
using TFields = std::vector<TField<Record>>;

// Unknown keys first (a misspelt key should not show as a missing one), then
// missing required keys, then every value in the order of the fields.
template <class Record>
void ReadFields(const TManifestTable& table, const TFields<Record>& fields, Record& record) {
  std::vector<std::string_view> keys;
  for (const TField<Record>& field : fields) keys.push_back(field.Key);
  table.CheckKeys(keys);
  for (const TField<Record>& field : fields)
    if (field.Required && table.Find(field.Key) == nullptr) table.Fail(field.Key, "is required");
  for (const TField<Record>& field : fields)
    if (table.Find(field.Key) != nullptr) field.Read(table, record);
}

template <class Record>
TField<Record> Required(TField<Record> field) {
  field.Required = true;
  return field;
}

// Field makers. `member` is anything std::invoke turns into a reference to
// the field: a member pointer, or a lambda for a field of a nested record.
template <class Record, class Member>
TField<Record> TextField(std::string_view key, Member member, bool required = false) {
  return {key,
          [key, member, required](const TManifestTable& table, Record& record) {
            std::string text = *table.Text(key);
            if (required && text.empty()) table.Fail(key, "must not be empty");
            std::invoke(member, record) = std::move(text);
          },
          required};
}

template <class Record, class Member>
TField<Record> BoolField(std::string_view key, Member member) {
  return {key, [key, member](const TManifestTable& table, Record& record) {
            std::invoke(member, record) = *table.Bool(key);
          }};
}

template <class Record, class Member>
TField<Record> IntegerField(std::string_view key, Member member, std::int64_t min, std::int64_t max) {
  return {key, [key, member, min, max](const TManifestTable& table, Record& record) {
            auto& field = std::invoke(member, record);
            field = static_cast<std::remove_reference_t<decltype(field)>>(*table.Integer(key, min, max));
          }};
}

template <class Record, class T, class Member>
TField<Record> ChoiceField(std::string_view key, Member member, std::span<const TNamed<T>> names) {
  return {key, [key, member, names](const TManifestTable& table, Record& record) {
            std::invoke(member, record) = *table.Choice(key, names);
          }};
}

template <class Record, class Element, std::size_t Size, class Member>
TField<Record> FlagsField(std::string_view key, Member member, std::span<const TNamed<Element>> names) {
  return {key, [key, member, names](const TManifestTable& table, Record& record) {
            package::TOptionSet<Element, Size>& options = std::invoke(member, record);
            package::TOptionSet<Element, Size> given = *table.Flags<Element, Size>(key, names);
            for (const TNamed<Element>& named : names)
              if (given.Contains(named.Value)) options.Include(named.Value);
          }};
}

// "4.0,4.0" (VersionRequirementText.h).
package::TVersionRequirement ReadVersionRequirement(const TManifestTable& table, std::string_view key,
                                                    bool isMinimum);

template <class Record, class Member>
TField<Record> VersionField(std::string_view key, Member member, bool isMinimum) {
  return {key, [key, member, isMinimum](const TManifestTable& table, Record& record) {
            std::invoke(member, record) = ReadVersionRequirement(table, key, isMinimum);
          }};
}

// The text of a file named by a key: RTF (starting "{\rtf") as it is, any
// other file as UTF-8 text in the code page, with CR LF line breaks.
std::string ReadTextFile(const TManifestTable& table, std::string_view key, const win::prefix::CodePage& codePage);
// The bytes of a file named by a key.
std::string ReadBinaryFile(const TManifestTable& table, std::string_view key);
std::string ReadBinaryFile(const TManifestTable& table, std::string_view key, const std::filesystem::path& file);

}  // namespace packbuild
