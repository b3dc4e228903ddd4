/*
 * Checks the path from a TOML language source to a messages file. Source builds a complete, valid
 * text in memory and swaps one piece of it, so a case differs from a good source in a single known
 * place. ParseMessagesSource turns that text into a language entry and a table of messages, or
 * throws EMessagesSourceError with file, line and cause. The last tests read real files with
 * ReadMessagesSource, and one passes the result through MakeMessagesFile and LoadMessagesFile,
 * which works on the shared package::MessageTable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "package/MessageIds.h"
#include "package/Messages.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/Resources.h"

namespace {

using package::TMessageId;

constexpr const char* LanguageTable = R"([language]
Name = "german"
LanguageName = "Deutsch"
LanguageID = 0x0407
DialogFontName = "MS Shell Dlg"
DialogFontSize = 8
DialogFontBaseHeight = 13
TitleFontName = "Arial"
TitleFontSize = 29
WelcomeFontName = "Verdana"
WelcomeFontSize = 12
CopyrightFontName = "Arial"
CopyrightFontSize = 8
)";

// A complete source; `replace` swaps one line for another to make the case
// under test. The [messages] table starts on line 15.
std::string Source(const std::string& from = "", const std::string& to = "") {
  std::string text = std::string(LanguageTable) + "\n[messages]\n";
  // Writes the messages in index order with "m" and the index as text, so message 13 reads "m13"
  // and a text stored under the wrong id shows at once.
  for (std::size_t number = 0; number < package::MessageCount; ++number)
    text += std::string(package::MessageNames[number]) + " = \"m" + std::to_string(number) + "\"\n";
  if (!from.empty()) {
    std::size_t at = text.find(from);
    // Without this check, a pattern that no longer matches would leave the source valid and the
    // case would test nothing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

std::size_t LineOfMessage(TMessageId id) { return 16 + package::MessageIndex(id); }

TEST(MessagesSource, ReadsLanguageAndAllMessages) {
  // The key is written in lower case here to show that message names match whatever their case.
  packbuild::TLanguageDefinition language =
      packbuild::ParseMessagesSource(Source("ButtonNext = \"m13\"", "buttonnext = \"&Weiter >\""), "de.toml");
  const package::TLanguageEntry& entry = language.Entry;
  EXPECT_EQ(entry.Name, "german");
  EXPECT_EQ(entry.LanguageName, "Deutsch");
  EXPECT_EQ(entry.LanguageID, 0x0407u);
  EXPECT_EQ(entry.DialogFontName, "MS Shell Dlg");
  EXPECT_EQ(entry.DialogFontSize, 8);
  EXPECT_EQ(entry.DialogFontBaseHeight, 13);
  EXPECT_EQ(entry.TitleFontName, "Arial");
  EXPECT_EQ(entry.TitleFontSize, 29);
  EXPECT_EQ(entry.WelcomeFontName, "Verdana");
  EXPECT_EQ(entry.WelcomeFontSize, 12);
  EXPECT_EQ(entry.CopyrightFontName, "Arial");
  EXPECT_EQ(entry.CopyrightFontSize, 8);
  // The parser hands the texts back in language.Messages and is expected to leave these two fields
  // of the entry empty.
  EXPECT_TRUE(entry.Data.empty());
  EXPECT_TRUE(entry.LicenseText.empty());
  // The first and the last message frame the table; an index off by one would show in either.
  EXPECT_EQ(language.Messages[TMessageId::AboutSetupMenuItem], "m0");
  EXPECT_EQ(language.Messages[TMessageId::ButtonNext], "&Weiter >");
  EXPECT_EQ(language.Messages[TMessageId::RestartYes], "m193");
}

// TOML text is UTF-8, while the table holds bytes of the ANSI code page that belongs to
// LanguageID, with line breaks as CR LF.
TEST(MessagesSource, StoresTextsInTheCodePageWithCrLf) {
  struct Case {
    const char* Name;
    std::string LanguageId;
    std::string Written;
    std::string Stored;
  };
  // The same letter needs the right page: U+0141 becomes A3 under 0x0415. Expected strings are
  // split after a hex escape where a hex digit follows, since "\xfcck" would read the c as part of
  // the escape. A CR LF already in the source must not become CR CR LF.
  const Case cases[] = {
      {"umlaut in 1252", "0x0407", "Zur\u00fcck",
       "Zur\xfc"
       "ck"},
      {"euro sign in 1252", "0x0409", "\u20ac", "\x80"},
      {"Polish in 1250", "0x0415", "\u0141\u00f3d\u017a",
       "\xa3\xf3"
       "d\x9f"},
      {"line break", "0x0409", "one\\ntwo", "one\r\ntwo"},
      {"line break already CR LF", "0x0409", "one\\r\\ntwo\\n", "one\r\ntwo\r\n"},
      {"empty", "0x0409", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = Source("LanguageID = 0x0407", "LanguageID = " + c.LanguageId);
    std::size_t at = text.find("FunctionFailed = \"m47\"");
    // 22 is the length of FunctionFailed = "m47" with its quotes; the two must change together.
    text.replace(at, 22, "FunctionFailed = \"" + c.Written + "\"");
    package::TMessageTable texts = packbuild::ParseMessagesSource(text, "x.toml").Messages;
    EXPECT_EQ(texts[TMessageId::FunctionFailed], c.Stored);
    // The neighbouring name that begins the same way must keep its own text.
    EXPECT_EQ(texts[TMessageId::FunctionFailedWithCode], "m45");
    EXPECT_EQ(texts[TMessageId::RestartYes], "m193");
  }
}

TEST(MessagesSource, ReportsFileLineAndCause) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Expected;  // the start of the error text
  };
  const std::string internalError = "x.toml:" + std::to_string(LineOfMessage(TMessageId::InternalError)) + ": ";
  const Case cases[] = {
      {"unknown message", Source("InternalError = \"m49\"", "InternalErrorX = \"m49\""),
       internalError + "unknown message \"InternalErrorX\""},
      {"message given twice in two cases",
       Source("InternalError = \"m49\"", "InternalError = \"m49\"\nINTERNALERROR = \"m8\""),
       "x.toml:" + std::to_string(LineOfMessage(TMessageId::InternalError) + 1) +
           ": message InternalError is given twice"},
      {"message not a string", Source("InternalError = \"m49\"", "InternalError = 49"),
       internalError + "InternalError must be a string"},
      {"missing message", Source("InternalError = \"m49\"\n", ""), "x.toml:15: message InternalError (49) is missing"},
      {"character outside the code page", Source("InternalError = \"m49\"", "InternalError = \"\u0142\""),
       internalError + "InternalError has a zero character or characters that code page 1252 cannot hold"},
      {"zero character", Source("InternalError = \"m49\"", "InternalError = \"a\\u0000b\""),
       internalError + "InternalError has a zero character"},
      {"TOML syntax", Source("InternalError = \"m49\"", "InternalError = \"m49"), internalError},
      {"unknown language key", Source("LanguageName", "LanguageTitle"), "x.toml:3: unknown key \"LanguageTitle\""},
      {"missing language field", Source("TitleFontSize = 29\n", ""),
       "x.toml:1: TitleFontSize is missing from [language]"},
      {"missing LanguageID", Source("LanguageID = 0x0407\n", ""), "x.toml:1: LanguageID is missing"},
      {"font size not a number", Source("DialogFontSize = 8", "DialogFontSize = \"8\""),
       "x.toml:6: DialogFontSize must be an integer"},
      {"font size zero", Source("DialogFontSize = 8", "DialogFontSize = 0"),
       "x.toml:6: DialogFontSize must be from 1 to 1000"},
      {"LanguageID too large", Source("LanguageID = 0x0407", "LanguageID = 0x10407"),
       "x.toml:4: LanguageID must be from 1 to 65535"},
      {"language without a code page", Source("LanguageID = 0x0407", "LanguageID = 0x0436"),
       "x.toml:4: no ANSI code page is known"},
      {"empty name", Source("Name = \"german\"", "Name = \"\""), "x.toml:2: Name must not be empty"},
      {"unknown table", Source("[messages]", "[texts]\nA = 1\n[messages]"), "x.toml:15: unknown key \"texts\""},
      {"messages not a table", "messages = 1\n" + std::string(LanguageTable), "x.toml:1: \"messages\" must be a table"},
      {"no messages", std::string(LanguageTable), "x.toml:"},
      {"no language", Source().substr(std::string(LanguageTable).size()), "x.toml:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      packbuild::ParseMessagesSource(c.Text, "x.toml");
      ADD_FAILURE() << "accepted";
    } catch (const packbuild::EMessagesSourceError& error) {
      // Compares the start only, so an expected text may stop after the line number where the rest
      // of the wording is left open, as for a TOML syntax error.
      EXPECT_EQ(std::string(error.what()).substr(0, c.Expected.size()), c.Expected) << error.what();
    }
  }
}

TEST(MessagesSource, OurLanguagesMakeMessagesFilesTheEngineLoads) {
  const std::filesystem::path directory = packbuild::ResourcesDir() / "messages";
  int languages = 0;
  for (const auto& file : std::filesystem::directory_iterator(directory)) {
    if (file.path().extension() != ".toml") continue;
    SCOPED_TRACE(file.path().string());
    ++languages;
    packbuild::TLanguageDefinition language = packbuild::ReadMessagesSource(file.path());
    const std::string image = packbuild::MakeMessagesFile(language.Messages);
    package::LoadMessagesFile(image.data(), image.size());
    // EXPECT lets the loop go on to the reset below after a mismatch, so one language's texts
    // don't stay in the shared table for the next.
    EXPECT_EQ(package::MessageTable, language.Messages);
    EXPECT_FALSE(package::MessageTable[TMessageId::SetupTitle].empty());
    package::ResetMessageTable();
  }
  // An empty directory would pass the loop without checking anything.
  EXPECT_GE(languages, 2);
}

TEST(MessagesSource, MissingFileIsAnError) {
  EXPECT_THROW(packbuild::ReadMessagesSource("/nonexistent/English.toml"), packbuild::EMessagesSourceError);
}

}  // namespace
