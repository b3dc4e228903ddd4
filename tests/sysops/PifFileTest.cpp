/*
 * Checks that ModifyPifFile switches one bit in a PIF file on a temporary prefix and refuses files
 * that are missing or too short.
 */
#include <gtest/gtest.h>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/PifFile.h"

namespace {

using sysopstest::ReadHostFile;
using sysopstest::WriteHostFile;

// Fills the file with 0x01 and puts the flags at offset 99, so comparing whole files reveals a
// change to any other byte.
std::string PifWithFlags(std::size_t size, char flags) {
  std::string pif(size, '\x01');
  if (size > 99) pif[99] = flags;
  return pif;
}

TEST(ModifyPifFile, SetsOnlyTheCloseOnExitBit) {
  struct Case {
    char Before;
    bool CloseOnExit;
    char After;
  };
  // The bit is 0x10: clearing it in 0x93 gives 0x83, and setting it there changes nothing.
  const Case cases[] = {
      {'\x00', true, '\x10'}, {'\x10', false, '\x00'}, {'\x93', true, '\x93'}, {'\x93', false, '\x83'}};
  cvtest::TempPrefix prefix;
  for (const Case& c : cases) {
    WriteHostFile(prefix, "drive_c/app.pif", PifWithFlags(369, c.Before));
    EXPECT_TRUE(sysops::ModifyPifFile("C:\\app.pif", c.CloseOnExit));
    EXPECT_EQ(ReadHostFile(prefix, "drive_c/app.pif"), PifWithFlags(369, c.After));
  }
}

TEST(ModifyPifFile, RefusesAFileTooShortOrMissing) {
  cvtest::TempPrefix prefix;
  // One byte less than the 369 accepted above; the file must stay unmodified.
  WriteHostFile(prefix, "drive_c/short.pif", PifWithFlags(368, '\x00'));
  EXPECT_FALSE(sysops::ModifyPifFile("C:\\short.pif", true));
  EXPECT_EQ(ReadHostFile(prefix, "drive_c/short.pif"), PifWithFlags(368, '\x00'));
  EXPECT_FALSE(sysops::ModifyPifFile("C:\\missing.pif", true));
}

}  // namespace
