// The readable listing of inspect: every record of every list printed with
// its field names, and each kind of value in its own form.
#include "packbuild/PackagePrinter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "StoredRecordSamples.h"

namespace packbuild {
namespace {

using recordtest::SampleOf;

package::TSetupData EveryRecord() {
  package::TSetupData data;
  // One filled sample per list is enough to have each record type printed once; the delete and run
  // types serve two lists each.
  data.Header = SampleOf<package::TSetupHeader>().Value;
  data.LanguageEntries = {SampleOf<package::TLanguageEntry>().Value};
  data.TypeEntries = {SampleOf<package::TTypeEntry>().Value};
  data.ComponentEntries = {SampleOf<package::TComponentEntry>().Value};
  data.TaskEntries = {SampleOf<package::TTaskEntry>().Value};
  data.DirEntries = {SampleOf<package::TDirEntry>().Value};
  data.FileEntries = {SampleOf<package::TFileEntry>().Value};
  data.FileLocationEntries = {SampleOf<package::TFileLocationEntry>().Value};
  data.IconEntries = {SampleOf<package::TIconEntry>().Value};
  data.IniEntries = {SampleOf<package::TIniEntry>().Value};
  data.RegistryEntries = {SampleOf<package::TRegistryEntry>().Value};
  data.InstallDeleteEntries = {SampleOf<package::TDeleteEntry>().Value};
  data.UninstallDeleteEntries = {SampleOf<package::TDeleteEntry>().Value};
  data.RunEntries = {SampleOf<package::TRunEntry>().Value};
  data.UninstallRunEntries = {SampleOf<package::TRunEntry>().Value};
  // The smallest start of a BMP that still holds its dimensions: 2 + 16 + 12 = 30 bytes. Width A4
  // 00 00 00 is 164, height 3A 01 00 00 is 314, then come one plane and 18 hex, 24 bits. The
  // length 12 is explicit because the literal contains zeros.
  data.WizardImage = std::string("BM") + std::string(16, '\0') + std::string("\xA4\0\0\0\x3A\x01\0\0\x01\0\x18\0", 12);
  // WizardSmallImage stays unset, which gives the listing its "<0 bytes>" case.
  data.Bzip2LibraryImage = "MZ";
  return data;
}

std::string Printed(const package::TSetupData& data) {
  std::ostringstream out;
  PrintSetupData(out, data);
  return out.str();
}

TEST(PackagePrinterTest, PrintsEveryFieldOfEveryRecord) {
  const std::string text = Printed(EveryRecord());
  // Header fields are indented by two spaces and fields of list records by four, so a piece also
  // shows which level it belongs to. Pieces with a CRC stop at "0x" and leave its value open. A
  // version word splits into halves: 0x00050001 is 5.1. Bit 0 of the header options has no name in
  // the list and appears as #0.
  const char* const lines[] = {
      "SetupHeader\n  AppName = \"AppName\"\n",
      "  CompiledScript = <8 bytes, CRC-32 0x",
      "  LeadBytes = {0x81, 0x9F, 0xE0, 0xFC}\n",
      "  NumUninstallRunEntries = 1014\n",
      "  MinVersion = {WinVersion 4.10.1, NTVersion 5.0.2195, NTServicePack 4.1}\n",
      "  BackColorStart = 0x00112233\n",
      "  ExtraSpace = 81985529216486895\n",
      "  InstallMode = imSilent (1)\n",
      "  UninstallerStyle = 127\n",
      "  Options = {#0, shMakeUninstaller, shBzip2Data, shCancelWhileInstalling}\n",
      "LanguageEntries: 1\n  [0]\n    Name = \"german\"\n",
      "    LanguageID = 0x00000407\n    DialogFontSize = -12\n",
      "    Typ = tkDefaultCompact (2)\n",
      "    TimeStamp = 2017-05-03 02:25:31.8433263 (0x01D2C3B489ABCDEF)\n",
      "    FileVersionMS = 0x00050001 (5.1)\n",
      "    Flags = {flHasVersion, flTimeIsUTC}\n",
      "    IconIndex = -3\n",
      "    HotKey = 0x0641\n",
      "    Permissions = <8 bytes, CRC-32 0x",
      "    RootKey = HKEY_LOCAL_MACHINE (0x80000002)\n",
      "    Typ = rtMultiString (5)\n",
      "    Options = {rgUninstallDeleteValue, rgDeleteKey, rgNoError, rgNoCreateKey}\n",
      "InstallDeleteEntries: 1\n",
      "UninstallRunEntries: 1\n",
      "WizardImage = <30 bytes, CRC-32 0x",
      " BMP 164 x 314, 24 bits\n",
      "WizardSmallImage = <0 bytes>\n",
      "Bzip2LibraryImage = <2 bytes, CRC-32 0x",
      "FileLocationEntries: 1\n",
  };
  // Each piece is searched for on its own, so the order of the listing isn't checked, and one run
  // reports all that are absent.
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(PackagePrinterTest, KeepsEveryStringOnItsLine) {
  package::TSetupData data;
  // Quotes and backslashes must be escaped for the string's end to be clear, and line breaks so
  // that it stays on one line. The bytes E4 and 01 come out as hex escapes instead of raw.
  data.Header.AppName = "say \"hi\"\\ C:\r\n\t\xE4\x01";
  const std::string text = Printed(data);
  EXPECT_NE(text.find("  AppName = \"say \\\"hi\\\"\\\\ C:\\r\\n\\t\\xE4\\x01\"\n"), std::string::npos) << text;
}

TEST(PackagePrinterTest, NamesNoOptionTheListDoesNotHave) {
  package::TSetupData data = EveryRecord();
  data.FileEntries[0].Options = {};
  // Bits without a name must be shown by number, not dropped or given a neighbour's name; 31 lies
  // well past the named ones.
  data.FileEntries[0].Options.SetBit(8, true);
  data.FileEntries[0].Options.SetBit(31, true);
  // Clearing the header options also clears shBzip2Data, on which the last check depends.
  data.Header.Options = {};
  EXPECT_NE(Printed(data).find("    Options = {#8, #31}\n"), std::string::npos);
  // The data still holds the "MZ" image, so its absence from the listing follows from the option
  // and not from an empty image.
  EXPECT_EQ(Printed(data).find("Bzip2LibraryImage"), std::string::npos);
}

}  // namespace
}  // namespace packbuild
