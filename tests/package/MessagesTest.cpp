/*
 * Tests the message file loader and the formatting of message texts. Images come from the package
 * builder's own writer and are then damaged in one way each, which ties the loader to the format
 * the builder produces. The loader fills the global message table, which the formatting functions
 * read and the fixture clears after each test. A rejected image must leave that table as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/Crc32.h"
#include "package/Messages.h"
#include "packbuild/MessagesWriter.h"

namespace {

using package::TMessageId;

// Texts that tell their number, so a shifted table shows.
package::TMessageTable NumberedTexts() {
  package::TMessageTable texts;
  for (std::size_t number = 0; number < package::MessageCount; ++number)
    texts[static_cast<TMessageId>(number)] = "text " + std::to_string(number);
  return texts;
}

// Writes the number low byte first, so 193 becomes C1 00 00 00. The four bytes must already lie
// inside the image, as nothing here extends it.
void PutUInt32(std::string& image, std::size_t offset, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) image[offset++] = static_cast<char>(value >> shift & 0xFF);
}

// Makes sizes and CRC fit the image again, so that only the damage under test
// is left for the loader to find.
void ResealImage(std::string& image) {
  // The CRC covers only the bytes after the header, so filling in the sizes does not change it.
  // The image must be at least as long as the header, or the subtraction below would wrap round.
  auto size = static_cast<std::uint32_t>(image.size());
  PutUInt32(image, package::MessagesTotalSizeOffset, size);
  PutUInt32(image, package::MessagesNotTotalSizeOffset, ~size);
  PutUInt32(image, package::MessagesCRCOffset,
            package::GetCRC32(image.data() + package::MessagesHeaderSize, image.size() - package::MessagesHeaderSize));
}

void Load(const std::string& image) { package::LoadMessagesFile(image.data(), image.size()); }

class Messages : public testing::Test {
 protected:
  void TearDown() override { package::ResetMessageTable(); }
};

TEST_F(Messages, LoadsWhatTheBuilderWrites) {
  package::TMessageTable texts = NumberedTexts();
  // The first message is empty and the last is changed, so both ends of the table are checked, as
  // well as a text that is nothing but its terminating zero.
  texts[TMessageId::AboutSetupMenuItem] = "";
  texts[TMessageId::RestartYes] = "&Yes, restart the computer now";
  Load(packbuild::MakeMessagesFile(texts));
  EXPECT_EQ(package::MessageTable, texts);
}

TEST_F(Messages, AcceptsTextsAfterTheLastMessage) {
  std::string image = packbuild::MakeMessagesFile(NumberedTexts());
  // The length is given because the text contains zeros: "extra" and "more" with their terminators
  // make 6 + 5 = 11 bytes. Without it the string would end after "extra".
  image += std::string("extra\0more\0", 11);
  ResealImage(image);
  Load(image);
  EXPECT_EQ(package::MessageTable, NumberedTexts());
}

TEST_F(Messages, RejectsEveryDamage) {
  // The last text takes eight characters and its terminating zero, so stepping back nine bytes
  // from the end finds its start.
  const std::size_t lastTextStart =
      packbuild::MakeMessagesFile(NumberedTexts()).size() - std::string("text 193").size() - 1;
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
  };
  // Damage that would also upset the sizes or the CRC is resealed where a later check is meant;
  // the other cases leave the image unsealed because that mismatch is what they test.
  const Case cases[] = {
      {"first byte of the ID", [](std::string& image) { image[0] = 'c'; }},
      {"last byte of the ID text", [](std::string& image) { image[package::MessagesFileID.size() - 1] ^= 1; }},
      {"padding of the ID", [](std::string& image) { image[package::MessagesFileIDSize - 1] = ' '; }},
      {"193 messages", [](std::string& image) { PutUInt32(image, package::MessagesNumMessagesOffset, 193); }},
      {"195 messages", [](std::string& image) { PutUInt32(image, package::MessagesNumMessagesOffset, 195); }},
      {"total size too large, complement matching",
       [](std::string& image) {
         // Size and complement agree with each other here, so only a comparison with the real
         // length can reject the image.
         auto size = static_cast<std::uint32_t>(image.size() + 1);
         PutUInt32(image, package::MessagesTotalSizeOffset, size);
         PutUInt32(image, package::MessagesNotTotalSizeOffset, ~size);
       }},
      {"image longer than the total size", [](std::string& image) { image.push_back('\0'); }},
      {"image shorter than the total size", [](std::string& image) { image.pop_back(); }},
      {"complement off by one",
       [](std::string& image) {
         PutUInt32(image, package::MessagesNotTotalSizeOffset, ~static_cast<std::uint32_t>(image.size()) + 1);
       }},
      {"complement equal to the size",
       [](std::string& image) {
         PutUInt32(image, package::MessagesNotTotalSizeOffset, static_cast<std::uint32_t>(image.size()));
       }},
      {"text byte changed", [](std::string& image) { image[package::MessagesHeaderSize + 2] ^= 0x20; }},
      {"CRC changed", [](std::string& image) { image[package::MessagesCRCOffset + 3] ^= 0x80; }},
      {"last byte not zero",
       [](std::string& image) {
         // After resealing, the missing terminator is the only thing wrong: without it, reading
         // the last text would run past the image.
         image.back() = '!';
         ResealImage(image);
       }},
      {"193 texts",
       [lastTextStart](std::string& image) {
         // Cutting at the start of the last text leaves 193 complete texts, each properly ended,
         // while the header still announces 194. The loader has to count the texts and cannot rely
         // on the header alone.
         image.resize(lastTextStart);
         ResealImage(image);
       }},
      {"no texts at all, one zero byte",
       [](std::string& image) {
         image.resize(package::MessagesHeaderSize + 1);
         ResealImage(image);
       }},
      {"header only",
       [](std::string& image) {
         image.resize(package::MessagesHeaderSize);
         ResealImage(image);
       }},
      {"shorter than the header", [](std::string& image) { image.resize(40); }},
      {"empty", [](std::string& image) { image.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    package::StoreBuiltInMessages();
    const package::TMessageTable before = package::MessageTable;
    std::string image = packbuild::MakeMessagesFile(NumberedTexts());
    c.Damage(image);
    try {
      Load(image);
      // Reached only when Load did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const package::EMessagesFileCorrupted& error) {
      // The exception carries a fixed English text, as the messages that failed to load cannot
      // supply one.
      EXPECT_STREQ(error.what(), "The setup files are corrupted. Please obtain a new copy of the program.");
    }
    EXPECT_EQ(package::MessageTable, before) << "a rejected file changed the table";
  }
}

TEST_F(Messages, RejectsNoImage) {
  EXPECT_THROW(package::LoadMessagesFile(nullptr, 0), package::EMessagesFileCorrupted);
}

// The built-in texts exist so that a missing or damaged setup file can be reported before any
// message file is loaded. Other messages stay empty until then.
TEST_F(Messages, BuiltInTextsFillOnlyTheirThreeMessages) {
  package::StoreBuiltInMessages();
  EXPECT_EQ(package::FmtMsg1(TMessageId::SetupFileMissing, "SETUP.0"),
            "The file SETUP.0 is missing from the installation directory. Please correct the problem or obtain a new "
            "copy of the program.");
  EXPECT_EQ(package::MessageTable[TMessageId::SetupFilesCorrupted], package::MessagesFileCorruptedText);
  EXPECT_FALSE(package::MessageTable[TMessageId::SetupFilesCorruptedOrIncompatible].empty());
  EXPECT_TRUE(package::MessageTable[TMessageId::Reserved141].empty());
  EXPECT_TRUE(package::MessageTable[TMessageId::ButtonNext].empty());
}

TEST(FmtMessage, ReplacesArgumentsAndPercentSigns) {
  struct Case {
    const char* Text;
    std::vector<std::string> Args;
    const char* Expected;
  };
  const std::vector<std::string> nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  // The text is read once from left to right, which settles the odd cases. In "%%%1" the first two
  // signs give one percent sign and the rest is argument 1. A placeholder has a single digit from
  // 1 to 9, so "%10" is argument 1 followed by 0. Inserted arguments are not searched again, so an
  // argument "%2" stays as it is. Placeholders without an argument, and a lone percent sign, are
  // kept unchanged.
  const Case cases[] = {
      {"", {"a"}, ""},
      {"no placeholders", {"a"}, "no placeholders"},
      {"%1", {"a"}, "a"},
      {"%1 and %2", {"a"}, "a and %2"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1%1", {"a"}, "aa"},
      {"100%% sure", {}, "100% sure"},
      {"%%1", {"a"}, "%1"},
      {"%%%1", {"a"}, "%a"},
      {"%%%%", {}, "%%"},
      {"%%%", {}, "%%"},
      {"ends in %", {"a"}, "ends in %"},
      {"%", {}, "%"},
      {"%1", {}, "%1"},
      {"%0", {"a"}, "%0"},
      {"%x%", {"a"}, "%x%"},
      {"%10", {"a"}, "a0"},
      {"%9", nine, "i"},
      {"%1", {"%2", "b"}, "%2"},
      {"%1", {""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(package::FmtMessage(c.Text, c.Args), c.Expected);
  }
}

TEST_F(Messages, FmtMsgFormatsTheActiveText) {
  package::MessageTable[TMessageId::FunctionFailed] = "%1 failed; code %2.%n%3";
  EXPECT_EQ(package::FmtMsg(TMessageId::FunctionFailed, {"CreateFile", "5", "Access is denied."}),
            "CreateFile failed; code 5.%nAccess is denied.");
  package::MessageTable[TMessageId::InternalError] = "Internal error: %1";
  EXPECT_EQ(package::FmtMsg1(TMessageId::InternalError, "Unclosed constant"), "Internal error: Unclosed constant");
  // ButtonNext was never set here, and an empty text formats to an empty string whatever the
  // argument.
  EXPECT_EQ(package::FmtMsg1(TMessageId::ButtonNext, "x"), "");
}

}  // namespace
