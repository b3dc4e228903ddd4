/*
 * Checks the texts that state disk space: byte counts turned into KB and MB figures, and messages
 * whose placeholders are filled with the program's name and those figures. The size tests call
 * plain functions, while the message tests share a fixture because they work through the global
 * header, message table and run state.
 */
#include "wizard/texts/WizardTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/StubHost.h"

namespace {

using package::TMessageId;

struct SizeCase {
  std::uint64_t Bytes;
  const char* Text;
};

// A started kilobyte counts as a whole one: 1025 bytes give 2. For the largest value the result is
// 2^54, which adding 1023 before the division would miss, as the sum wraps round.
TEST(SizeInKB, RoundsUpToWholeKilobytesWithThousandSeparators) {
  const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  const SizeCase cases[] = {
      {0, "0"},
      {1, "1"},
      {1024, "1"},
      {1025, "2"},
      {999 * 1024, "999"},
      {1000 * 1024, "1,000"},
      {1234567ull * 1024 - 1, "1,234,567"},
      {largest, "18,014,398,509,481,984"},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(wizard::SizeInKB(c.Bytes), c.Text) << c.Bytes;
}

// Tenths are rounded up: 104857 bytes times ten is 1048570, just under one megabyte, so 0.1;
// 104858 bytes give 1048580, just over it, so 0.2.
TEST(SizeInMB, RoundsUpToTenthsOfAMegabyte) {
  const std::uint64_t mb = 1048576;
  const SizeCase cases[] = {
      {0, "0.0"},
      {1, "0.1"},
      {mb / 10, "0.1"},  // 104857.6 bytes make a tenth: 104857 is just below it
      {mb / 10 + 1, "0.2"},
      {mb, "1.0"},
      {mb + 1, "1.1"},
      {1234 * mb + mb / 2, "1,234.5"},
      // Ten times this would overflow 64 bits.
      {std::numeric_limits<std::uint64_t>::max(), "17,592,186,044,416.0"},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(wizard::SizeInMB(c.Bytes), c.Text) << c.Bytes;
}

class FmtSetupMessageTest : public testing::Test {
 protected:
  FmtSetupMessageTest() {
    package::SetupHeader.AppName = "Demo";
    package::SetupHeader.AppNameWithVersion = "Demo 2.1";
  }
  // The setup data, messages and run state are global, so without these resets one test's values
  // would reach the next. Host is a member and is destroyed only after this body, so the resets
  // still run with it in place.
  ~FmtSetupMessageTest() override {
    package::ResetSetupData();
    package::ResetMessageTable();
    startup::ResetRunState();
  }
  // Puts the text under DirDiskSpace and formats that entry, so any text can be tried without a
  // message of its own.
  std::string Format(const std::string& text, std::uint64_t size) {
    package::MessageTable[TMessageId::DirDiskSpace] = text;
    return wizard::FmtSetupMessage(TMessageId::DirDiskSpace, size);
  }
  sysopstest::StubHostScope Host;  // the replacements walk the text in the system's code page
};

TEST_F(FmtSetupMessageTest, ReplacesEveryPlaceholderEverywhere) {
  struct Case {
    const char* Text;
    std::uint64_t Size;
    const char* Expected;
  };
  // The third case is 1572864 bytes: 1536 whole kilobytes, or one and a half megabytes. Unknown
  // names in brackets stay as they are.
  const Case cases[] = {
      {"Welcome to [name].", 0, "Welcome to Demo."},
      {"[name/ver] and [name/ver]", 0, "Demo 2.1 and Demo 2.1"},
      {"[kb] KB or [mb] MB, [kb] again", 1536 * 1024, "1,536 KB or 1.5 MB, 1,536 again"},
      {"[name] needs [mb] MB", 1, "Demo needs 0.1 MB"},
      {"no placeholders, [other] stays", 5, "no placeholders, [other] stays"},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.Text, c.Size), c.Expected) << c.Text;
}

// [name] first becomes "Tool [kb]", then [kb] becomes 2048 / 1024 = 2. With the steps the other
// way round, "[kb]" would remain in the result.
TEST_F(FmtSetupMessageTest, NameIsReplacedFirstSoAPlaceholderInItIsFilledToo) {
  package::SetupHeader.AppName = "Tool [kb]";
  EXPECT_EQ(Format("[name]", 2048), "Tool 2");
}

TEST_F(FmtSetupMessageTest, WithoutASizeTheBaseSpaceNeededIsUsed) {
  // 3145728 bytes, which is 3.0 MB or 3,072 KB. The message is set directly because Format always
  // passes a size.
  startup::BaseSpaceNeeded = 3 * 1048576;
  package::MessageTable[TMessageId::DirDiskSpace] = "[mb] MB ([kb] KB)";
  EXPECT_EQ(wizard::FmtSetupMessage(TMessageId::DirDiskSpace), "3.0 MB (3,072 KB)");
}

}  // namespace
