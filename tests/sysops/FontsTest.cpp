/*
 * Checks how font files are recognised and how a font's registration is removed. The first test
 * writes tiny files that carry little more than a signature and compares the number of fonts
 * reported for each. The second removes an entry from the place each Windows family keeps it: the
 * profile's Fonts section, or a registry key on Windows 98.
 */
#include <gtest/gtest.h>

#include <string>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/Fonts.h"
#include "win/Api.h"

namespace {

using sysopstest::WriteHostFile;

// Puts the most significant byte first, as TrueType files do: 3 becomes 00 00 00 03.
std::string BigEndian32(unsigned value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// The smallest NE font resource file: an MZ stub pointing at an NE header
// whose resource table holds `fonts` FONT resources.
std::string FontResourceFile(int fonts) {
  std::string file(0x40, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  // The stub's pointer to the NE header: 0x40, which is the length of the stub itself.
  file[0x3C] = 0x40;
  std::string ne(0x40, '\0');
  ne[0] = 'N';
  ne[1] = 'E';
  ne[0x24] = 0x40;             // the resource table right after the header
  std::string table = {4, 0};  // alignment shift
  // The explicit length is needed because the literal holds a zero byte. The entry is a type, a
  // count of 1, four reserved bytes and one 12-byte resource.
  table += std::string("\x07\x80\x01\x00", 4) + std::string(4, '\0') + std::string(12, '\0');  // one FONTDIR
  // The count is written as a single low byte, so `fonts` must stay below 256. Two fonts give 2 +
  // 2 + 4 + 24 = 32 bytes.
  table += std::string("\x08\x80", 2) + std::string(1, static_cast<char>(fonts)) + std::string(1, '\0') +
           std::string(4, '\0') + std::string(12 * static_cast<std::size_t>(fonts), '\0');
  // A type of zero ends the resource table.
  table += std::string(2, '\0');
  return file + ne + table;
}

TEST(FontResources, AreRecognisedByTheirSignature) {
  cvtest::TempPrefix prefix;
  struct Case {
    const char* Name;
    std::string Content;
    int Fonts;
  };
  const Case cases[] = {
      {"sans.ttf", BigEndian32(0x00010000) + std::string(60, '\0'), 1},
      {"sans.otf", "OTTO" + std::string(60, '\0'), 1},
      {"family.ttc", "ttcf" + BigEndian32(0x00010000) + BigEndian32(3) + std::string(12, '\0'), 3},
      {"old.fon", FontResourceFile(2), 2},
      {"readme.txt", "not a font", 0},
      {"program.exe", "MZ" + std::string(100, '\0'), 0},
  };
  // A bare name is looked up in the Fonts directory, so it must give the same count as the full
  // path.
  for (const Case& c : cases) {
    WriteHostFile(prefix, std::string("drive_c/windows/Fonts/") + c.Name, c.Content);
    EXPECT_EQ(win::AddFontResource(c.Name), c.Fonts) << c.Name;
    EXPECT_EQ(win::AddFontResource(std::string("C:\\windows\\Fonts\\") + c.Name), c.Fonts) << c.Name;
    EXPECT_EQ(win::RemoveFontResource(c.Name) != win::FALSE, c.Fonts > 0) << c.Name;
  }
  EXPECT_EQ(win::AddFontResource("missing.ttf"), 0);
}

TEST(UnregisterFont, RemovesTheEntryOfTheSystemFamily) {
  cvtest::TempPrefix prefix;
  win::WriteProfileString("Fonts", "My Sans (TrueType)", "mysans.ttf");
  win::WriteProfileString("Fonts", "Other (TrueType)", "other.ttf");
  sysops::UnregisterFont("My Sans (TrueType)", "mysans.ttf");
  char value[64];
  // The 4 is the length of the default "gone", so the entry is no longer there; the 9 below is the
  // length of "other.ttf", which was left alone.
  EXPECT_EQ(win::GetProfileString("Fonts", "My Sans (TrueType)", "gone", value, sizeof value), 4u);
  EXPECT_EQ(win::GetProfileString("Fonts", "Other (TrueType)", "", value, sizeof value), 9u);

  sysopstest::UseWindows98(prefix);
  win::HKEY key = 0;
  win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, sysops::Win9xFontsKey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr);
  const char file[] = "mysans.ttf";
  // sizeof counts the terminating zero too, which belongs to the data of a REG_SZ value.
  win::RegSetValueEx(key, "My Sans (TrueType)", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(file), sizeof file);
  win::RegCloseKey(key);
  sysops::UnregisterFont("My Sans (TrueType)", "mysans.ttf");
  // The key is opened again because the first handle is closed and had no right to query.
  win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, sysops::Win9xFontsKey, 0, win::KEY_QUERY_VALUE, &key);
  EXPECT_EQ(win::RegQueryValueEx(key, "My Sans (TrueType)", nullptr, nullptr, nullptr),
            static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND));
  win::RegCloseKey(key);
}

}  // namespace
