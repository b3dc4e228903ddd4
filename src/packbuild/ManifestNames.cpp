// Comma text and the names in it, compared as the installer compares them.
#include "packbuild/ManifestNames.h"

#include <algorithm>
#include <cctype>

namespace packbuild {

namespace {

// The words for error messages. The return after the switch serves a value outside the
// enumeration.
std::string_view KindName(TNameKind kind) {
  switch (kind) {
    case TNameKind::Language: return "language";
    case TNameKind::Type: return "setup type";
    case TNameKind::Component: return "component";
    case TNameKind::Task: return "task";
  }
  return "name";
}

}  // namespace

// Names and Used grow together, so an index from Find is valid in both. Nothing is removed or
// reordered, so an index stays good once handed out.
bool TManifestNames::Add(TNameKind kind, const std::string& name) {
  if (Find(kind, name) >= 0) return false;
  Names[Index(kind)].push_back(name);
  Used[Index(kind)].push_back(false);
  return true;
}

int TManifestNames::Find(TNameKind kind, std::string_view name) const {
  const std::vector<std::string>& names = Names[Index(kind)];
  for (std::size_t i = 0; i < names.size(); ++i)
    if (TManifestTable::SameName(names[i], name)) return static_cast<int>(i);
  return -1;
}

// For example, a, "b c",,"d""e" gives three items: a, then b c, then d"e. Runs of separators count
// as one, so the doubled comma adds nothing, yet a quoted "" does give an empty item. A quote that
// is never closed takes the rest of the text.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
  // letters would split names.
  auto isSeparator = [](char c) { return c == ',' || static_cast<unsigned char>(c) < '!'; };
  while (true) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(text[i++]);
      }
    } else {
      while (i < text.size() && !isSeparator(text[i])) item.push_back(text[i++]);
    }
    // No separator is needed after a closing quote: "a"b gives the items a and b.
    items.push_back(std::move(item));
  }
  return items;
}

bool IsListableName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == ',' || c == '"' || static_cast<unsigned char>(c) < '!';
  });
}

// The key must be present, as node is used unchecked. A string is returned with its own spacing
// and quotes; only an array is joined anew.
std::string ReadNameList(const TManifestTable& table, std::string_view key, TNameKind kind, TManifestNames& names,
                         bool marksUsed) {
  std::string text;
  const toml::node* node = table.Find(key);
  if (node->is_array()) {
    for (const toml::node& item : *node->as_array()) {
      if (!item.is_string()) table.FailAt(item, key, "must be a string or an array of names");
      std::optional<std::string> name = ToAnsi(table.Context().PackageCodePage, item.as_string()->get());
      // Array items are joined without quoting, so each must survive the split below as one name:
      // "a b" would come back as two.
      if (!name || !IsListableName(*name))
        table.FailAt(item, key, "\"" + item.as_string()->get() + "\" is not a valid " + std::string(KindName(kind)) +
                                    " name");
      text += (text.empty() ? "" : ",") + *name;
    }
  } else {
    if (!node->is_string()) table.Fail(key, "must be a string or an array of names");
    text = *table.Text(key);
  }
  // Counted in bytes after conversion: 4095 pass, 4096 fail.
  if (text.size() > MaxCommaTextLength)
    table.Fail(key, "is longer than the " + std::to_string(MaxCommaTextLength) + " characters the installer reads");
  // Both forms are checked here on the joined text. An empty list has no items and passes as empty
  // text.
  for (const std::string& name : SplitCommaText(text)) {
    int index = names.Find(kind, name);
    if (index < 0) table.Fail(key, "unknown " + std::string(KindName(kind)) + " \"" + name + "\"");
    if (marksUsed) names.MarkUsed(kind, index);
  }
  return text;
}

}  // namespace packbuild
