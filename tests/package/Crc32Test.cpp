/*
 * Checks the CRC-32 functions against known values and checks that the incremental form agrees
 * with the one-shot form.
 */
#include "package/Crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Crc32, GivesTheStandardCheckValues) {
  struct Case {
    std::string Data;
    win::DWORD Crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(4096, '\0'), 0xC71C0011u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Data.substr(0, 20));
    EXPECT_EQ(package::GetCRC32(c.Data.data(), c.Data.size()), c.Crc);
  }
}

TEST(Crc32, UpdateFormInPiecesAgreesWithTheOneShotForm) {
  const std::string data = "Corrupted data must never pass for good data.";
  // Splits 0 and 45 leave one of the two pieces empty.
  for (std::size_t split = 0; split <= data.size(); ++split) {
    win::DWORD crc = package::UpdateCRC32(package::CRC32Initial, data.data(), split);
    crc = package::UpdateCRC32(crc, data.data() + split, data.size() - split);
    // The running value starts at CRC32Initial and is kept uninverted between calls; GetCRC32
    // gives its complement, hence the ~.
    EXPECT_EQ(~crc, package::GetCRC32(data.data(), data.size())) << "split at " << split;
  }
}

TEST(Crc32, UpdateWithNothingKeepsTheValue) {
  // With a length of 0 the pointer must not be read, so null is allowed.
  EXPECT_EQ(package::UpdateCRC32(0x12345678u, nullptr, 0), 0x12345678u);
  EXPECT_EQ(package::UpdateCRC32(package::CRC32Initial, "", 0), package::CRC32Initial);
}

}  // namespace
