// Typed reads of manifest tables. Every failure names the file, the line of
// the value (or of the table when the key is missing) and the key.
#include "packbuild/ManifestReader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "packbuild/LanguageCodePage.h"
#include "packbuild/Manifest.h"
#include "packbuild/VersionRequirementText.h"

namespace packbuild {

TManifestContext::TManifestContext(std::string fileName, std::filesystem::path baseDir)
    : FileName_(std::move(fileName)), BaseDir_(std::move(baseDir)) {}

// Ends by throwing in every case, which callers rely on: they dereference pointers and optionals
// right after a check that calls it. A typical text is "my.toml:12: key 'files.Source': must not
// be empty".
void TManifestContext::Fail(const toml::source_region& where, std::string_view key, std::string_view what) const {
  std::ostringstream text;
  text << FileName_ << ':' << std::max<toml::source_index>(where.begin.line, 1) << ": ";
  if (!key.empty()) text << "key '" << key << "': ";
  text << what;
  throw EManifestError(text.str());
}

// With the base "/work/pkg", "..\src\a.txt" becomes "/work/src/a.txt". An absolute path replaces
// the base. The ".." is resolved on the text alone, so the file need not exist and symbolic links
// are not followed.
std::filesystem::path TManifestContext::HostPath(std::string_view path) const {
  std::string portable(path);
  std::replace(portable.begin(), portable.end(), '\\', '/');
  return (BaseDir_ / std::filesystem::path(portable)).lexically_normal();
}

// The conversion does not report a loss, so the result is converted back and compared. A character
// that turned into '?' comes back as '?', differs from the input and gives nullopt.
std::optional<std::string> ToAnsi(const win::prefix::CodePage& codePage, std::string_view utf8) {
  if (utf8.empty()) return std::string();
  std::string ansi = codePage.Utf8ToAnsi(utf8);
  if (codePage.AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

// Context and table are kept as references, so both must outlive this object; only the name is its
// own.
TManifestTable::TManifestTable(const TManifestContext& context, const toml::table& table, std::string name)
    : Context_(context), Table(table), Name(std::move(name)) {}

std::string TManifestTable::KeyName(std::string_view key) const { return Name + "." + std::string(key); }

void TManifestTable::Fail(std::string_view key, std::string_view what) const {
  const toml::node* node = Find(key);
  Context_.Fail(node != nullptr ? node->source() : Table.source(), KeyName(key), what);
}

void TManifestTable::FailAt(const toml::node& node, std::string_view key, std::string_view what) const {
  Context_.Fail(node.source(), KeyName(key), what);
}

void TManifestTable::CheckKeys(std::span<const std::string_view> keys) const {
  const toml::key* first = nullptr;
  for (auto&& [key, node] : Table) {
    if (std::find(keys.begin(), keys.end(), key.str()) != keys.end()) continue;
    const toml::source_position& at = key.source().begin;
    if (first == nullptr || at.line < first->source().begin.line ||
        (at.line == first->source().begin.line && at.column < first->source().begin.column))
      first = &key;
  }
  if (first != nullptr) Context_.Fail(first->source(), KeyName(first->str()), "unknown key");
}

std::optional<std::string> TManifestTable::Utf8(std::string_view key) const {
  const toml::node* node = Find(key);
  if (node == nullptr) return std::nullopt;
  if (!node->is_string()) Fail(key, "must be a string");
  const std::string& text = node->as_string()->get();
  if (text.find('\0') != std::string::npos) Fail(key, "must not hold a zero character");
  return text;
}

// Two different outcomes: nullopt means only that the key is absent, while text that does not fit
// the code page fails at once.
std::optional<std::string> TManifestTable::Text(std::string_view key, const win::prefix::CodePage& codePage) const {
  std::optional<std::string> utf8 = Utf8(key);
  if (!utf8) return std::nullopt;
  std::optional<std::string> ansi = ToAnsi(codePage, *utf8);
  if (!ansi) Fail(key, "has characters that code page " + std::to_string(codePage.Number()) + " cannot hold");
  return ansi;
}

std::optional<bool> TManifestTable::Bool(std::string_view key) const {
  const toml::node* node = Find(key);
  if (node == nullptr) return std::nullopt;
  if (!node->is_boolean()) Fail(key, "must be true or false");
  return node->as_boolean()->get();
}

// Both limits are allowed values. IntegerField narrows the result to its member's type without a
// further check, so min and max must lie within that type.
std::optional<std::int64_t> TManifestTable::Integer(std::string_view key, std::int64_t min, std::int64_t max) const {
  const toml::node* node = Find(key);
  if (node == nullptr) return std::nullopt;
  if (!node->is_integer()) Fail(key, "must be an integer");
  std::int64_t value = node->as_integer()->get();
  if (value < min || value > max)
    Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
  return value;
}

// nullptr means the key is absent; a value of another type fails. The table still belongs to the
// document.
const toml::table* TManifestTable::SubTable(std::string_view key) const {
  const toml::node* node = Find(key);
  if (node == nullptr) return nullptr;
  if (!node->is_table()) Fail(key, "must be a table");
  return node->as_table();
}

const toml::array* TManifestTable::Array(std::string_view key) const {
  const toml::node* node = Find(key);
  if (node == nullptr) return nullptr;
  if (!node->is_array()) Fail(key, "must be an array");
  return node->as_array();
}

// std::equal gets both ends, so names of different length are unequal and neither is read past its
// end. The casts are needed because std::tolower is undefined for negative values other than EOF.
bool TManifestTable::SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The results refer to the document's tables and to the context, so both must stay alive while
// they are used.
std::vector<TManifestTable> TablesOf(const TManifestContext& context, const toml::table& document,
                                     std::string_view name) {
  std::vector<TManifestTable> tables;
  const toml::node* node = document.get(name);
  if (node == nullptr) return tables;
  const toml::array* array = node->as_array();
  // This check also lets the loop below dereference as_table() for every item without testing it.
  // A single [files] table, with one pair of brackets, ends here as well.
  if (array == nullptr || !array->is_array_of_tables())
    context.Fail(node->source(), name, "must be an array of tables: write [[" + std::string(name) + "]]");
  for (const toml::node& item : *array) tables.emplace_back(context, *item.as_table(), std::string(name));
  return tables;
}

package::TVersionRequirement ReadVersionRequirement(const TManifestTable& table, std::string_view key,
                                                    bool isMinimum) {
  // The key must be present. isMinimum picks the rules of the parser and the matching wording of
  // the error.
  std::string text = *table.Utf8(key);
  std::optional<package::TVersionRequirement> requirement = ParseVersionRequirement(text, isMinimum);
  if (!requirement)
    table.Fail(key, isMinimum ? "is not a minimum version pair such as \"4.0,4.0\" (Windows 4.0 and NT 3.51 "
                                "at the least, 0 to exclude a family)"
                              : "is not a version pair such as \"0,6.0\" (0 for no limit)");
  return *requirement;
}

std::string ReadBinaryFile(const TManifestTable& table, std::string_view key, const std::filesystem::path& file) {
  // A device or a pipe could be read for ever.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) table.Fail(key, file.string() + " is not a file");
  // Binary mode keeps line breaks and other bytes as they are on every platform.
  std::ifstream in(file, std::ios::binary);
  if (!in) table.Fail(key, "cannot open " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) table.Fail(key, "cannot read " + file.string());
  return bytes;
}

// For callers that need only the content; ReadTextFile resolves the path itself because it also
// names the file in its own errors.
std::string ReadBinaryFile(const TManifestTable& table, std::string_view key) {
  return ReadBinaryFile(table, key, table.Context().HostPath(*table.Utf8(key)));
}

std::string ReadTextFile(const TManifestTable& table, std::string_view key, const win::prefix::CodePage& codePage) {
  std::filesystem::path file = table.Context().HostPath(*table.Utf8(key));
  std::string bytes = ReadBinaryFile(table, key, file);
  // RTF is tested first and returned byte for byte, since its text is written in the format's own
  // escapes and is not to be converted as UTF-8.
  if (bytes.starts_with("{\\rtf")) return bytes;
  std::string_view text = bytes;
  // The three bytes of a UTF-8 byte order mark are not part of the text; left in, they would be
  // converted as a character of it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::optional<std::string> ansi = ToAnsiText(text, codePage.Number());
  if (!ansi)
    table.Fail(key, file.string() + " is not UTF-8 text, or holds a zero byte or characters that code page " +
                        std::to_string(codePage.Number()) + " cannot hold");
  return *ansi;
}

}  // namespace packbuild
