// [[languages]]: each language starts from a messages source (one of ours by
// name, or a file), may change the source's names and fonts, replace single
// messages, and carry its own license and information texts. Everything of a
// language is stored in the code page of its LanguageID.
#include <array>

#include "package/MessageIds.h"
#include "packbuild/LanguageCodePage.h"
#include "packbuild/ManifestSections.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/Resources.h"

namespace packbuild {

namespace {

using package::TLanguageEntry;

// "English" and "German" are ours, in resources/messages; anything with a
// directory or an extension is a file of the author's.
std::filesystem::path MessagesSourceFile(const TManifestTable& table) {
  std::string value = *table.Utf8("Messages");
  // A separator or a dot decides: "German" is looked up in resources, while "German.toml" and
  // "lang\German" are paths relative to the manifest. A name of ours can therefore never contain a
  // dot.
  if (value.find_first_of("/\\.") != std::string::npos) return table.Context().HostPath(value);
  std::filesystem::path file = ResourcesDir() / "messages" / (value + ".toml");
  std::error_code error;
  // An empty value has no separator or dot and gets this far, where it would mean a file called
  // ".toml"; hence the test of its own. The error_code overload makes a failed lookup count as "no
  // such file" instead of throwing.
  if (value.empty() || !std::filesystem::is_regular_file(file, error))
    table.Fail("Messages", "\"" + value + "\" is not one of our messages (" + (ResourcesDir() / "messages").string() +
                               "); name your own file by its path");
  return file;
}

TLanguageDefinition ReadSource(const TManifestTable& table) {
  std::filesystem::path file = table.Find("Messages") != nullptr ? MessagesSourceFile(table)
                                                                   : ResourcesDir() / "messages" / "English.toml";
  try {
    // The source reader has its own exception type, turned here into a manifest error. If Messages
    // was not given, Fail finds no such key and points at the language's table.
    return ReadMessagesSource(file);
  } catch (const EMessagesSourceError& error) {
    table.Fail("Messages", error.what());
  }
}

// Changes only the messages named in the sub-table; all others keep the text that ReadSource
// loaded. The codePage must be the language's own, not the package's.
void ReadOverrides(const TManifestTable& language, const win::prefix::CodePage& codePage,
                   package::TMessageTable& texts) {
  const toml::table* overrides = language.SubTable("overrides");
  if (overrides == nullptr) return;
  // Wrapping the sub-table gives errors the full key, such as "languages.overrides.SomeName", with
  // the line of the value inside it.
  TManifestTable table(language.Context(), *overrides, "languages.overrides");
  // One mark per message, by index. TOML itself refuses a key written twice, but it treats
  // spellings that differ in case as separate keys.
  std::array<bool, package::MessageCount> given{};
  for (auto&& [key, node] : *overrides) {
    std::optional<package::TMessageId> id = package::MessageIdFromName(key.str());
    // Here the key is what is wrong, so the error points at the key's position; the checks below
    // go through table.Fail, which points at the value.
    if (!id) language.Context().Fail(key.source(), table.KeyName(key.str()), "unknown message");
    // Names differing only in case are one message.
    if (given[package::MessageIndex(*id)]) table.Fail(key.str(), "overrides a message already overridden");
    given[package::MessageIndex(*id)] = true;
    if (!node.is_string()) table.Fail(key.str(), "must be a string");
    std::optional<std::string> text = ToAnsiText(node.as_string()->get(), codePage.Number());
    if (!text)
      table.Fail(key.str(), "holds a zero character or characters that code page " +
                                std::to_string(codePage.Number()) + " cannot hold");
    texts[*id] = *text;
  }
}

// The source has to be read first: it supplies the LanguageID that decides the code page for every
// text below, and the values that the table's keys then replace.
TLanguageDefinition ReadLanguage(const TManifestTable& table) {
  TLanguageDefinition language = ReadSource(table);
  // The source's LanguageID has a code page (the source reader checks it).
  const win::prefix::CodePage codePage(AnsiCodePageOfLanguage(static_cast<win::LANGID>(language.Entry.LanguageID)));

  // The inner lambdas copy key and member, because they run after this call has returned, but hold
  // codePage by reference. The field list must therefore not outlive this function, and it is
  // built anew for each language since each may have another code page.
  auto text = [&codePage](std::string_view key, std::string TLanguageEntry::*member) {
    return TField<TLanguageDefinition>{key, [key, member, &codePage](const TManifestTable& table,
                                                                     TLanguageDefinition& language) {
                                         language.Entry.*member = *table.Text(key, codePage);
                                       }};
  };
  // The limits are inclusive and apply to base heights as well as sizes, so zero and negative
  // values are refused.
  auto size = [](std::string_view key, std::int32_t TLanguageEntry::*member) {
    return IntegerField<TLanguageDefinition>(
        key, [member](TLanguageDefinition& language) -> std::int32_t& { return language.Entry.*member; }, 1, 1000);
  };
  // The key names a file, and the entry receives that file's content, not its path.
  auto textFile = [&codePage](std::string_view key, std::string TLanguageEntry::*member) {
    return TField<TLanguageDefinition>{key, [key, member, &codePage](const TManifestTable& table,
                                                                     TLanguageDefinition& language) {
                                         language.Entry.*member = ReadTextFile(table, key, codePage);
                                       }};
  };
  // Messages is listed only so that ReadFields does not reject it as unknown. LanguageID is not
  // listed, so a manifest cannot set it: it would move the language to another code page than the
  // one chosen above.
  const TFields<TLanguageDefinition> fields = {
      {"Messages", [](const TManifestTable&, TLanguageDefinition&) {}},  // read above
      text("Name", &TLanguageEntry::Name),
      text("LanguageName", &TLanguageEntry::LanguageName),
      text("DialogFontName", &TLanguageEntry::DialogFontName),
      size("DialogFontSize", &TLanguageEntry::DialogFontSize),
      size("DialogFontBaseHeight", &TLanguageEntry::DialogFontBaseHeight),
      text("TitleFontName", &TLanguageEntry::TitleFontName),
      size("TitleFontSize", &TLanguageEntry::TitleFontSize),
      text("WelcomeFontName", &TLanguageEntry::WelcomeFontName),
      size("WelcomeFontSize", &TLanguageEntry::WelcomeFontSize),
      text("CopyrightFontName", &TLanguageEntry::CopyrightFontName),
      size("CopyrightFontSize", &TLanguageEntry::CopyrightFontSize),
      textFile("LicenseFile", &TLanguageEntry::LicenseText),
      textFile("InfoBeforeFile", &TLanguageEntry::InfoBeforeText),
      textFile("InfoAfterFile", &TLanguageEntry::InfoAfterText),
      {"overrides", [&codePage](const TManifestTable& table, TLanguageDefinition& language) {
         ReadOverrides(table, codePage, language.Messages);
       }},
  };
  // Keys that are absent leave the source's value in place, as only fields found in the table are
  // read.
  ReadFields(table, fields, language);
  return language;
}

}  // namespace

void ReadLanguages(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
                   TManifestNames& names) {
  std::vector<TManifestTable> tables = TablesOf(context, document, "languages");
  // An empty table stands for the default language when the manifest has none.
  const toml::table defaultLanguage;
  // TManifestTable keeps a reference to its table, so defaultLanguage is declared outside this
  // statement to live as long as the loop. With no keys in it, ReadLanguage takes English.toml
  // unchanged.
  if (tables.empty()) tables.emplace_back(context, defaultLanguage, "languages");
  for (const TManifestTable& table : tables) {
    TLanguageDefinition language = ReadLanguage(table);
    // The name may come from the messages source and not from the manifest. The error then points
    // at Messages, the key that brought it in, or at the table if that is missing too.
    std::string_view key = table.Find("Name") != nullptr ? "Name" : "Messages";
    // Entries refer to languages in comma lists. A name with a blank, such as "my lang", would be
    // split there into "my" and "lang".
    if (!IsListableName(language.Entry.Name))
      table.Fail(key, "the language name \"" + language.Entry.Name +
                          "\" must not be empty or hold blanks, commas or quotes");
    // Add ignores case, so "en" and "EN" clash. It also makes the name known to ReadNameList, so
    // lists of languages can be read only after this function has run.
    if (!names.Add(TNameKind::Language, language.Entry.Name))
      table.Fail(key, "the language \"" + language.Entry.Name + "\" is defined twice");
    // Moved only now, because the checks above still use Entry.Name.
    definition.Languages.push_back(std::move(language));
  }
}

}  // namespace packbuild
