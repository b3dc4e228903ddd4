// One sample of every setup data record with every field set to a value of
// its own, beside the bytes the record must be stored as, written out by hand
// from the record tables rather than by the writer, so that a field the
// reader and the writer both misplace is still caught.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "package/SetupRecords.h"

namespace recordtest {

using namespace package;

// The expected stored form, built field by field.
class TStored {
 public:
  // Writes the length in bytes as 32 bits and then the bytes as they are, without a terminator:
  // "main" becomes 04 00 00 00 and four characters. Binary data with zero bytes goes the same way,
  // because the count comes from size().
  TStored& Str(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    Data.append(s);
    return *this;
  }
  TStored& U8(std::uint8_t v) {
    Data.push_back(static_cast<char>(v));
    return *this;
  }
  // Low byte first, whatever the byte order of the machine running the test: 0x0641 is stored as
  // 41 06. U32 and U64 build on this by putting the low half first, so 0x000000AB000000CD becomes
  // CD 00 00 00 AB 00 00 00.
  TStored& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  TStored& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TStored& U64(std::uint64_t v) { return U32(v & 0xFFFFFFFFu).U32(static_cast<std::uint32_t>(v >> 32)); }
  TStored& Version(std::uint32_t win, std::uint32_t nt, std::uint16_t servicePack) {
    return U32(win).U32(nt).U16(servicePack);
  }
  TStored& Raw(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) U8(b);
    return *this;
  }
  TStored& Zeros(std::size_t count) {
    Data.append(count, '\0');
    return *this;
  }

  std::string Data;
};

// A record and the bytes it must be stored as, two separate statements of the same content. A
// change to a field's value has to be made in both.
template <class Record>
struct TSample {
  Record Value;
  std::string Stored;
};

// The version requirements of every sample admit Windows 7 SP1 and Windows
// 98, the systems the tests read them on.
constexpr TVersionRequirement SampleMinVersion{0x040A0001, 0x05000893, 0x0401};
// Each version is packed as one byte of major, one of minor and 16 bits of build: 0x045A0BB8 is
// 4.90.3000 and 0x0A004A61 is 10.0.19041.
constexpr TVersionRequirement SampleOnlyBelowVersion{0x045A0BB8, 0x0A004A61, 0x0102};

// Repeats the numbers of the two constants above as literals, so a change there must be made here
// too. The minimum comes first, then the upper limit, 20 bytes in all. Returning the stream lets a
// caller chain the fields that follow.
inline TStored& SampleVersions(TStored& s) {
  return s.Version(0x040A0001, 0x05000893, 0x0401).Version(0x045A0BB8, 0x0A004A61, 0x0102);
}

// The literal is split after \x7F because the b of bin would otherwise be read as a further hex
// digit. The explicit length of 8 keeps the zero bytes; built from the literal alone, the string
// would be empty, as its first byte is zero.
inline const std::string BinaryData = std::string("\0\x01\xFF\x7F" "bin\0", 8);

// The pointer parameter is never read: its type alone picks the overload for a record, which
// SampleOf relies on. The stored order follows the order of assignment here: strings, lead byte
// set, counts, versions, numbers, enumerations and options.
inline TSample<TSetupHeader> Sample(const TSetupHeader*) {
  TSetupHeader h;
  h.AppName = "AppName";
  h.AppNameWithVersion = "AppNameWithVersion";
  h.AppId = "AppId";
  h.AppCopyright = "AppCopyright";
  h.AppPublisher = "AppPublisher";
  h.PublisherLink = "PublisherLink";
  h.SupportLink = "SupportLink";
  h.UpdatesLink = "UpdatesLink";
  h.AppVersion = "AppVersion";
  h.DefaultAppDir = "DefaultAppDir";
  h.DefaultGroup = "DefaultGroup";
  h.SliceBaseName = "SliceBaseName";
  h.LicenseText = "LicenseText";
  h.InfoBeforeText = "InfoBeforeText";
  h.InfoAfterText = "InfoAfterText";
  h.UninstallDir = "UninstallDir";
  h.UninstallDisplayName = "UninstallDisplayName";
  h.UninstallDisplayIcon = "UninstallDisplayIcon";
  h.RunningMutexes = "RunningMutexes";
  h.DefaultUserName = "DefaultUserName";
  h.DefaultUserOrg = "DefaultUserOrg";
  h.Reserved = "";
  h.CompiledScript = BinaryData;
  // Each lead byte sets one bit in a 256-bit set, at byte value / 8 and bit value % 8. 0x81 is
  // 129, so byte 16 and bit 1, stored as 0x02; 0xFC is 252, so byte 31 and bit 4, stored as 0x10.
  // The stored set is 32 bytes long.
  for (win::BYTE lead : {0x81, 0x9F, 0xE0, 0xFC}) h.LeadBytes.Include(lead);
  // The counts are all different, so two that are exchanged on one side show up. The loop below
  // stores them as 1001 to 1014, which holds only while the numbers rise in stored order.
  h.NumLanguageEntries = 1001;
  h.NumTypeEntries = 1002;
  h.NumComponentEntries = 1003;
  h.NumTaskEntries = 1004;
  h.NumDirEntries = 1005;
  h.NumFileEntries = 1006;
  h.NumFileLocationEntries = 1007;
  h.NumIconEntries = 1008;
  h.NumIniEntries = 1009;
  h.NumRegistryEntries = 1010;
  h.NumInstallDeleteEntries = 1011;
  h.NumUninstallDeleteEntries = 1012;
  h.NumRunEntries = 1013;
  h.NumUninstallRunEntries = 1014;
  h.MinVersion = SampleMinVersion;
  h.OnlyBelowVersion = SampleOnlyBelowVersion;
  h.BackColorStart = 0x00112233;
  h.BackColorEnd = 0x00445566;
  h.WizardImageColor = 0x80000005;
  h.SmallImageColor = 0x00FFFFFE;
  h.PasswordHash = 0xDEADBEEF;
  h.ExtraSpace = 0x0123456789ABCDEFull;
  h.DiskSliceCount = 7;
  h.InstallMode = imSilent;
  h.LogAppendMode = laOverwrite;
  h.UninstallerStyle = 0x7F;
  h.ExistingDirWarning = ewNo;
  h.RequiredRights = rrAdmin;
  h.LanguageDialogMode = ldNo;
  h.LanguageDetection = lnNone;
  h.Options = {shMakeUninstaller, shBzip2Data, shCancelWhileInstalling};
  // Sets element 0 by its number. Together with element 1 it makes the first stored byte 0x03,
  // while elements 32 and 39 make the fifth byte 0x81.
  h.Options.SetBit(0, true);

  TStored s;
  for (const char* name :
       {"AppName", "AppNameWithVersion", "AppId", "AppCopyright", "AppPublisher", "PublisherLink", "SupportLink",
        "UpdatesLink", "AppVersion", "DefaultAppDir", "DefaultGroup", "SliceBaseName", "LicenseText",
        "InfoBeforeText", "InfoAfterText", "UninstallDir", "UninstallDisplayName", "UninstallDisplayIcon",
        "RunningMutexes", "DefaultUserName", "DefaultUserOrg"}) {
    s.Str(name);
  }
  s.Str("").Str(BinaryData);
  // Lead bytes 0x81, 0x9F, 0xE0, 0xFC: bytes 16, 19, 28, 31 of the set.
  s.Zeros(16).Raw({0x02, 0, 0, 0x80}).Zeros(8).Raw({0x01, 0, 0, 0x10});
  for (std::uint32_t count = 1001; count <= 1014; ++count) s.U32(count);
  SampleVersions(s);
  s.U32(0x00112233).U32(0x00445566).U32(0x80000005).U32(0x00FFFFFE).U32(0xDEADBEEF);
  s.U64(0x0123456789ABCDEFull).U32(7);
  s.Raw({1, 2, 0x7F, 1, 2, 1, 2});
  s.Raw({0x03, 0, 0, 0, 0x81});  // elements 0, 1, 32, 39
  return {h, s.Data};
}

inline TSample<TLanguageEntry> Sample(const TLanguageEntry*) {
  TLanguageEntry e;
  e.Name = "german";
  e.LanguageName = "Deutsch";
  e.DialogFontName = "MS Shell Dlg";
  e.TitleFontName = "Arial";
  e.WelcomeFontName = "Verdana";
  e.CopyrightFontName = "Tahoma";
  e.Data = BinaryData;
  e.LicenseText = "Lizenz";
  e.InfoBeforeText = "Vorher";
  e.InfoAfterText = "Nachher";
  e.LanguageID = 0x0407;
  // A negative size is stored as two's complement in 32 bits: -12 becomes 0xFFFFFFF4, so the field
  // must be read back as signed.
  e.DialogFontSize = -12;
  e.DialogFontBaseHeight = 13;
  e.TitleFontSize = 29;
  e.WelcomeFontSize = 12;
  e.CopyrightFontSize = 8;
  TStored s;
  s.Str("german").Str("Deutsch").Str("MS Shell Dlg").Str("Arial").Str("Verdana").Str("Tahoma").Str(BinaryData);
  s.Str("Lizenz").Str("Vorher").Str("Nachher");
  s.U32(0x0407).U32(0xFFFFFFF4).U32(13).U32(29).U32(12).U32(8);
  return {e, s.Data};
}

inline TSample<TTypeEntry> Sample(const TTypeEntry*) {
  TTypeEntry e;
  e.Name = "compact";
  e.Description = "Compact installation";
  e.Languages = "en de";
  e.Check = "IsCompact";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.Options = {tyIsCustom};
  e.Typ = tkDefaultCompact;
  e.Size = 0x1122334455667788ull;
  TStored s;
  s.Str("compact").Str("Compact installation").Str("en de").Str("IsCompact");
  // The option set holds element 0 alone and is stored as 0x01; the kind follows as a single byte
  // before the 64-bit size.
  SampleVersions(s).Raw({0x01, 2}).U64(0x1122334455667788ull);
  return {e, s.Data};
}

inline TSample<TComponentEntry> Sample(const TComponentEntry*) {
  TComponentEntry e;
  e.Name = "help";
  e.Description = "Help files";
  e.Types = "full compact";
  e.Languages = "en";
  e.Check = "WantsHelp";
  // Rising bytes make the order visible: stored low byte first, this value reads 01 02 03 and so
  // on up to 08.
  e.ExtraSpace = 0x0807060504030201ull;
  e.Level = 0x00000102;
  e.Used = true;
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  // Stored as 0x0A, bits 1 and 3. The set takes one byte and stands between the versions and Size.
  e.Options = {coRestart, coExclusive};
  e.Size = 0x1020304050607080ull;
  TStored s;
  s.Str("help").Str("Help files").Str("full compact").Str("en").Str("WantsHelp");
  s.U64(0x0807060504030201ull).U32(0x00000102).U8(1);
  SampleVersions(s).U8(0x0A).U64(0x1020304050607080ull);
  return {e, s.Data};
}

inline TSample<TTaskEntry> Sample(const TTaskEntry*) {
  TTaskEntry e;
  e.Name = "desktopicon";
  e.Description = "Create a desktop icon";
  e.GroupHeading = "Additional icons:";
  e.Components = "main";
  e.Languages = "de";
  e.Check = "NoIcon";
  e.Level = 0x00000203;
  e.Used = true;
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.Options = {taExclusive, taRestart};
  TStored s;
  s.Str("desktopicon").Str("Create a desktop icon").Str("Additional icons:").Str("main").Str("de").Str("NoIcon");
  s.U32(0x00000203).U8(1);
  SampleVersions(s).U8(0x05);
  return {e, s.Data};
}

inline TSample<TDirEntry> Sample(const TDirEntry*) {
  TDirEntry e;
  e.DirName = "{app}\\data";
  e.Components = "main";
  e.Tasks = "keepdata";
  e.Languages = "en";
  e.Check = "WantsData";
  // Passed with its length, since the literal alone would end at the first zero byte and leave one
  // byte of eight. It is stored like any other string, with a 32-bit length of 8 in front.
  e.Permissions = std::string("\x01\x00\x00\x00\xA9\x00\x12\x00", 8);
  e.Attribs = 0x00010006;
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.Options = {diRemoveAtEnd, diAlwaysRemove};
  TStored s;
  s.Str("{app}\\data").Str("main").Str("keepdata").Str("en").Str("WantsData").Str(e.Permissions);
  s.U32(0x00010006);
  SampleVersions(s).U8(0x06);
  return {e, s.Data};
}

inline TSample<TFileEntry> Sample(const TFileEntry*) {
  TFileEntry e;
  e.SourcePath = "{src}\\*.txt";
  e.DestName = "{app}";
  e.FontTitle = "Sample Font (TrueType)";
  e.Components = "docs";
  e.Tasks = "readme";
  e.Languages = "en";
  e.Check = "NeedsDocs";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.LocationIndex = 0x00000102;
  e.Attribs = 0x00000021;
  e.ExternalSize = 0x000000AB000000CDull;
  e.Options = {foAskBeforeOverwrite, foCompareTimes, foSkipMissingSource, foOnlyIfDestMissing,
               foUninstallClearReadOnly};
  // Element 31 is set by number and is the highest bit of the four-byte set; it alone makes the
  // last stored byte 0x80.
  e.Options.SetBit(31, true);
  e.FileType = ftRegisterExe;
  TStored s;
  s.Str("{src}\\*.txt").Str("{app}").Str("Sample Font (TrueType)").Str("docs").Str("readme").Str("en");
  s.Str("NeedsDocs");
  SampleVersions(s).U32(0x00000102).U32(0x00000021).U64(0x000000AB000000CDull);
  s.Raw({0x81, 0x02, 0x11, 0x80}).U8(2);  // elements 0, 7, 9, 16, 20, 31
  return {e, s.Data};
}

inline TSample<TFileLocationEntry> Sample(const TFileLocationEntry*) {
  TFileLocationEntry e;
  e.FirstSlice = 1;
  e.LastSlice = 3;
  e.StartOffset = 0x00012345;
  // The upper halves of the three 64-bit values are not zero, so a reader that took only 32 bits
  // would be caught.
  e.OffsetInChunk = 0x0000000100000010ull;
  e.OriginalSize = 0x0000000200000020ull;
  e.ChunkStoredSize = 0x0000000300000030ull;
  e.CRC = 0xCAFEBABE;
  e.TimeStamp = {0x89ABCDEF, 0x01D2C3B4};
  e.FileVersionMS = 0x00050001;
  e.FileVersionLS = 0x0A280000;
  e.Flags = {flHasVersion, flTimeIsUTC};
  TStored s;
  s.U32(1).U32(3).U32(0x00012345).U64(0x0000000100000010ull).U64(0x0000000200000020ull);
  s.U64(0x0000000300000030ull).U32(0xCAFEBABE).U32(0x89ABCDEF).U32(0x01D2C3B4);
  s.U32(0x00050001).U32(0x0A280000).U8(0x05);
  return {e, s.Data};
}

inline TSample<TIconEntry> Sample(const TIconEntry*) {
  TIconEntry e;
  e.ShortcutName = "{group}\\Sample";
  e.Filename = "{app}\\sample.exe";
  e.Parameters = "/start";
  e.WorkingDir = "{app}";
  e.IconFilename = "{app}\\sample.ico";
  e.Comment = "Starts the sample";
  e.Components = "main";
  e.Tasks = "icons";
  e.Languages = "en";
  e.Check = "WantsIcon";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.IconIndex = -3;
  e.ShowCmd = 7;
  e.CloseOnExit = 2;
  e.HotKey = 0x0641;
  e.Options = {icOnlyIfTargetExists, icLookupAppPaths};
  TStored s;
  s.Str("{group}\\Sample").Str("{app}\\sample.exe").Str("/start").Str("{app}").Str("{app}\\sample.ico");
  s.Str("Starts the sample").Str("main").Str("icons").Str("en").Str("WantsIcon");
  // The negative icon index -3 is stored as 0xFFFFFFFD. No padding separates the single byte of
  // CloseOnExit from the 16 bits of HotKey: the bytes are 02 41 06.
  SampleVersions(s).U32(0xFFFFFFFD).U32(7).U8(2).U16(0x0641).U8(0x06);
  return {e, s.Data};
}

inline TSample<TIniEntry> Sample(const TIniEntry*) {
  TIniEntry e;
  e.Filename = "{win}\\sample.ini";
  e.Section = "Settings";
  e.Entry = "Path";
  e.Value = "{app}";
  e.Components = "main";
  e.Tasks = "ini";
  e.Languages = "de";
  e.Check = "WantsIni";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.Options = {inWriteOnlyIfMissing, inUninstallDeleteEmptyIniSection, inHasValue};
  TStored s;
  s.Str("{win}\\sample.ini").Str("Settings").Str("Path").Str("{app}").Str("main").Str("ini").Str("de");
  s.Str("WantsIni");
  SampleVersions(s).U8(0x19);
  return {e, s.Data};
}

inline TSample<TRegistryEntry> Sample(const TRegistryEntry*) {
  TRegistryEntry e;
  e.Subkey = "Software\\Sample";
  e.ValueName = "Paths";
  e.ValueData = "{app}{break}{sys}";
  e.Components = "main";
  e.Tasks = "reg";
  e.Languages = "en";
  e.Check = "WantsKey";
  e.Permissions = std::string("\x02\x00\x00\x00\x1F\x00\x0F\x00", 8);
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.RootKey = 0x80000002;
  e.Typ = rtMultiString;
  // The set spans two bytes because its elements go past 7: 1 and 6 give 0x42, and 8 and 9 give
  // 0x03 in the second byte.
  e.Options = {rgUninstallDeleteValue, rgDeleteKey, rgNoError, rgNoCreateKey};
  TStored s;
  s.Str("Software\\Sample").Str("Paths").Str("{app}{break}{sys}").Str("main").Str("reg").Str("en");
  s.Str("WantsKey").Str(e.Permissions);
  SampleVersions(s).U32(0x80000002).U8(5).Raw({0x42, 0x03});  // elements 1, 6, 8, 9
  return {e, s.Data};
}

inline TSample<TDeleteEntry> Sample(const TDeleteEntry*) {
  TDeleteEntry e;
  e.Name = "{app}\\cache";
  e.Components = "main";
  e.Tasks = "clean";
  e.Languages = "en";
  e.Check = "WantsClean";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  // This record has no option set, so this one byte is the last thing stored, right after the
  // versions.
  e.DeleteType = dtDirectoryIfEmpty;
  TStored s;
  s.Str("{app}\\cache").Str("main").Str("clean").Str("en").Str("WantsClean");
  SampleVersions(s).U8(2);
  return {e, s.Data};
}

inline TSample<TRunEntry> Sample(const TRunEntry*) {
  TRunEntry e;
  e.Filename = "{app}\\setup-helper.exe";
  e.Parameters = "/quiet";
  e.WorkingDir = "{tmp}";
  e.RunOnceKey = "SampleHelper";
  e.StatusText = "Finishing...";
  e.Description = "Launch the sample";
  e.Components = "main";
  e.Tasks = "run";
  e.Languages = "de";
  e.Check = "WantsRun";
  e.MinVersion = SampleMinVersion;
  e.OnlyBelowVersion = SampleOnlyBelowVersion;
  e.ShowCmd = 3;
  e.Wait = rwUntilIdle;
  // Elements 0, 2 and 6, or 1 + 4 + 64 = 0x45, stored after ShowCmd and the single byte of Wait.
  e.Options = {ruShellExec, ruOnFinishedPage, ruWizardHidden};
  TStored s;
  s.Str("{app}\\setup-helper.exe").Str("/quiet").Str("{tmp}").Str("SampleHelper").Str("Finishing...");
  s.Str("Launch the sample").Str("main").Str("run").Str("de").Str("WantsRun");
  SampleVersions(s).U32(3).U8(2).U8(0x45);
  return {e, s.Data};
}

// Calls the overload for Record through a typed null pointer. A new overload must be declared
// above this template: ordinary lookup sees only the names declared before it, and the later
// lookup by argument type searches the namespace of the record.
template <class Record>
TSample<Record> SampleOf() {
  return Sample(static_cast<const Record*>(nullptr));
}

}  // namespace recordtest
