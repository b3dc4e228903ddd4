/*
 * Checks the bytes MakeMessagesFile produces from a message table: a header with identification,
 * count, size, inverted size and CRC, then the texts in index order, each ended by a zero byte.
 * UInt32At reads the header numbers back independently of the writer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "package/Crc32.h"
#include "packbuild/MessagesWriter.h"

namespace {

using package::TMessageId;

// Reads a little-endian number from its highest byte down: C2 00 00 00 gives 194. The cast keeps a
// byte such as C2 from being sign-extended where char is signed. The four bytes must lie within
// the image.
std::uint32_t UInt32At(const std::string& image, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(image[offset + i]);
  return value;
}

TEST(MessagesWriter, WritesHeaderSizesCrcAndTerminatedTexts) {
  package::TMessageTable texts;
  texts[TMessageId::AboutSetupMenuItem] = "first";
  texts[TMessageId::ButtonNext] = "&Next >";
  texts[TMessageId::RestartYes] = "last";
  const std::string image = packbuild::MakeMessagesFile(texts);

  // 16 bytes of text plus one terminator for each of the 194 messages, 210 in all; empty messages
  // still take a byte.
  const std::size_t textBytes = std::string("first&Next >last").size() + package::MessageCount;
  // Stops the test on a wrong size, because the reads below index into the image.
  ASSERT_EQ(image.size(), package::MessagesHeaderSize + textBytes);
  EXPECT_EQ(image.substr(0, package::MessagesFileIDSize),
            std::string(package::MessagesFileID) +
                std::string(package::MessagesFileIDSize - package::MessagesFileID.size(), '\0'));
  EXPECT_EQ(UInt32At(image, package::MessagesNumMessagesOffset), 194u);
  EXPECT_EQ(UInt32At(image, package::MessagesTotalSizeOffset), image.size());
  EXPECT_EQ(UInt32At(image, package::MessagesNotTotalSizeOffset), ~static_cast<std::uint32_t>(image.size()));
  EXPECT_EQ(UInt32At(image, package::MessagesCRCOffset),
            package::GetCRC32(image.data() + package::MessagesHeaderSize, textBytes));

  // Message 0 first, message 13 after twelve empty texts, message 193 last.
  const std::string expectedStart = "first" + std::string(13, '\0') + "&Next >" + '\0';
  // The 13 zeros are the terminator of "first" and those of the empty messages 1 to 12.
  EXPECT_EQ(image.substr(package::MessagesHeaderSize, expectedStart.size()), expectedStart);
  // The leading zero ends the empty message 192. The explicit length 6 is needed because the
  // literal starts with a zero.
  EXPECT_EQ(image.substr(image.size() - 6), std::string("\0last\0", 6));
}

TEST(MessagesWriter, RefusesTextWithZeroByte) {
  package::TMessageTable texts;
  // A zero inside a text would end it early and move every later message by one index, so the
  // writer must refuse it and name the message.
  texts[TMessageId::FunctionFailed] = std::string("a\0b", 3);
  try {
    packbuild::MakeMessagesFile(texts);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("FunctionFailed"), std::string::npos) << error.what();
  }
}

}  // namespace
