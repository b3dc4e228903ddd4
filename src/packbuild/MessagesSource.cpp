// The message source reader over toml++. Each field is looked up by name and
// checked for its type, so that a typing error in a source file names its
// line instead of leaving a message empty.
#include "packbuild/MessagesSource.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "package/MessageIds.h"
#include "packbuild/LanguageCodePage.h"

namespace packbuild {

namespace {

// Turns the UTF-8 TOML text of one language into a language definition whose strings are in that
// language's ANSI code page. ReadMessagesSource loads the bytes and passes them to
// ParseMessagesSource, which parses them, refuses stray top-level keys and then reads the language
// table followed by the messages table. One reader object goes through both steps: it holds the
// file name for errors and the code page, which the language table sets and each text conversion
// uses, so that table must come first. The first problem found throws EMessagesSourceError, and no
// partial definition is returned.
class TSourceReader {
 public:
  explicit TSourceReader(const std::string& fileName) : FileName(fileName) {}

  [[noreturn]] void Fail(const toml::source_region& where, const std::string& what) const {
    std::ostringstream text;
    text << FileName << ':';
    if (where.begin.line != 0) text << where.begin.line << ':';
    text << ' ' << what;
    throw EMessagesSourceError(text.str());
  }

  // The reference returned points into parent, so the parsed document must outlive its use. A
  // missing table is reported at the parent's position, a value of another type at its own.
  const toml::table& RequiredTable(const toml::table& parent, std::string_view name) const {
    const toml::node* node = parent.get(name);
    if (node == nullptr) Fail(parent.source(), "the table [" + std::string(name) + "] is missing");
    if (!node->is_table()) Fail(node->source(), "\"" + std::string(name) + "\" must be a table");
    return *node->as_table();
  }

  // The key is named in every error about its value.
  std::string String(const toml::node& node, std::string_view key) const {
    if (!node.is_string()) Fail(node.source(), std::string(key) + " must be a string");
    return Ansi(node.as_string()->get(), node.source(), key);
  }

  // Both bounds are inclusive. The test is made on the 64-bit value, so callers can narrow the
  // result afterwards without losing digits. A float such as 12.0 is refused, not rounded.
  std::int64_t Integer(const toml::node& node, std::string_view key, std::int64_t min, std::int64_t max) const {
    if (!node.is_integer()) Fail(node.source(), std::string(key) + " must be an integer");
    std::int64_t value = node.as_integer()->get();
    if (value < min || value > max)
      Fail(node.source(), std::string(key) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
  }

  void SetCodePage(win::UINT number) { CodePage = number; }

 private:
  std::string Ansi(const std::string& utf8, const toml::source_region& where, std::string_view key) const {
    std::optional<std::string> text = ToAnsiText(utf8, CodePage);
    if (!text)
      Fail(where, std::string(key) + " has a zero character or characters that code page " + std::to_string(CodePage) +
                      " cannot hold");
    return *text;
  }

  std::string FileName;
  win::UINT CodePage = 0;  // set from LanguageID before any text is read
};

// toml++ keeps keys sorted by name; errors are reported in the file's order.
std::vector<std::pair<const toml::key*, const toml::node*>> InFileOrder(const toml::table& table) {
  // The entries point at the table's own keys and nodes, so the table must stay alive and
  // unchanged while the list is used.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (auto&& [key, node] : table) entries.emplace_back(&key, &node);
  // Positions compare by line and then by column, so two keys on one line also keep their order.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first->source().begin < b.first->source().begin; });
  return entries;
}

void ReadLanguageTable(TSourceReader& reader, const toml::table& language, package::TLanguageEntry& entry) {
  // Looked up ahead of the loop, wherever it stands in the table, because the strings cannot be
  // converted until its code page is known.
  const toml::node* id = language.get("LanguageID");
  if (id == nullptr) reader.Fail(language.source(), "LanguageID is missing from [language]");
  entry.LanguageID = static_cast<std::uint32_t>(reader.Integer(*id, "LanguageID", 1, 0xFFFF));
  // The range 1 to 0xFFFF checked above fits the 16-bit LANGID, so the cast keeps the value: 1033
  // stays 0x0409.
  win::UINT codePage = AnsiCodePageOfLanguage(static_cast<win::LANGID>(entry.LanguageID));
  if (codePage == 0) reader.Fail(id->source(), "no ANSI code page is known for this LanguageID");
  reader.SetCodePage(codePage);

  struct StringField {
    std::string_view Key;
    std::string package::TLanguageEntry::*Field;
  };
  // These rows drive both the assignment in the loop and the check for missing keys below, so a
  // further string field needs only a row here.
  const StringField strings[] = {
      {"Name", &package::TLanguageEntry::Name},
      {"LanguageName", &package::TLanguageEntry::LanguageName},
      {"DialogFontName", &package::TLanguageEntry::DialogFontName},
      {"TitleFontName", &package::TLanguageEntry::TitleFontName},
      {"WelcomeFontName", &package::TLanguageEntry::WelcomeFontName},
      {"CopyrightFontName", &package::TLanguageEntry::CopyrightFontName},
  };
  struct SizeField {
    std::string_view Key;
    std::int32_t package::TLanguageEntry::*Field;
  };
  const SizeField sizes[] = {
      {"DialogFontSize", &package::TLanguageEntry::DialogFontSize},
      {"DialogFontBaseHeight", &package::TLanguageEntry::DialogFontBaseHeight},
      {"TitleFontSize", &package::TLanguageEntry::TitleFontSize},
      {"WelcomeFontSize", &package::TLanguageEntry::WelcomeFontSize},
      {"CopyrightFontSize", &package::TLanguageEntry::CopyrightFontSize},
  };

  // Each key is tried against both lists. LanguageID starts out as known because it has been read
  // already.
  for (auto [key, node] : InFileOrder(language)) {
    std::string_view name = key->str();
    bool known = name == "LanguageID";
    for (const StringField& field : strings)
      if (field.Key == name) {
        entry.*field.Field = reader.String(*node, name);
        known = true;
      }
    for (const SizeField& field : sizes)
      if (field.Key == name) {
        entry.*field.Field = static_cast<std::int32_t>(reader.Integer(*node, name, 1, 1000));
        known = true;
      }
    if (!known) reader.Fail(key->source(), "unknown key \"" + std::string(name) + "\" in [language]");
  }
  // Missing keys are looked for only after the present ones were checked. A misspelled "Nmae" is
  // therefore reported as unknown, with its own line, and not as a missing Name.
  for (const StringField& field : strings)
    if (!language.contains(field.Key))
      reader.Fail(language.source(), std::string(field.Key) + " is missing from [language]");
  for (const SizeField& field : sizes)
    if (!language.contains(field.Key))
      reader.Fail(language.source(), std::string(field.Key) + " is missing from [language]");
  // The check above has proved that Name is present, so get cannot return null here.
  if (entry.Name.empty()) reader.Fail(language.get("Name")->source(), "Name must not be empty");
}

package::TMessageTable ReadMessagesTable(const TSourceReader& reader, const toml::table& messages) {
  package::TMessageTable texts;
  // Tracks presence by message number, apart from the text itself, so a message given as an empty
  // string still counts as given.
  std::array<bool, package::MessageCount> given{};
  for (auto [key, node] : InFileOrder(messages)) {
    std::optional<package::TMessageId> id = package::MessageIdFromName(key->str());
    if (!id) reader.Fail(key->source(), "unknown message \"" + std::string(key->str()) + "\"");
    std::size_t number = package::MessageIndex(*id);
    // Keys differing only in case are one message to the engine.
    if (given[number])
      reader.Fail(key->source(), "message " + std::string(package::MessageName(*id)) + " is given twice");
    given[number] = true;
    texts[*id] = reader.String(*node, key->str());
  }
  // Runs in ascending number order, so when several messages are missing, the one with the lowest
  // number is reported.
  for (std::size_t number = 0; number < package::MessageCount; ++number)
    if (!given[number])
      reader.Fail(messages.source(), "message " +
                                         std::string(package::MessageName(static_cast<package::TMessageId>(number))) +
                                         " (" + std::to_string(number) + ") is missing");
  return texts;
}

}  // namespace

TLanguageDefinition ParseMessagesSource(std::string_view text, const std::string& fileName) {
  TSourceReader reader(fileName);
  // Declared outside the try block because the tables read further down are references into it.
  toml::table document;
  try {
    document = toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    // Parse errors are rethrown as the reader's own type, so callers handle syntax errors and
    // content errors alike.
    reader.Fail(error.source(), std::string(error.description()));
  }
  // Done before either table is read, so a misspelled [mesages] is reported as an unknown key and
  // not as a missing table. An empty document passes this loop and fails at the first
  // RequiredTable.
  for (auto [key, node] : InFileOrder(document))
    if (key->str() != "language" && key->str() != "messages")
      reader.Fail(key->source(), "unknown key \"" + std::string(key->str()) + "\"");

  TLanguageDefinition language;
  ReadLanguageTable(reader, reader.RequiredTable(document, "language"), language.Entry);
  // Must follow ReadLanguageTable, which gives the reader the code page for these texts.
  language.Messages = ReadMessagesTable(reader, reader.RequiredTable(document, "messages"));
  return language;
}

TLanguageDefinition ReadMessagesSource(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EMessagesSourceError(file.string() + ": cannot be opened");
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EMessagesSourceError(file.string() + ": cannot be read");
  return ParseMessagesSource(text, file.string());
}

}  // namespace packbuild
