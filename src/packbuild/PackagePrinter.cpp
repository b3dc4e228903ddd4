// The printer walks each record with VisitFields, the same walk the reader
// and the writer make, and takes the field names from one table per record
// in the same order. A table that has a field too many or too few is a
// programming error and raises std::logic_error instead of printing a
// misnamed field.
#include "packbuild/PackagePrinter.h"

#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "package/Crc32.h"
#include "package/RecordFields.h"
#include "win/Api.h"

namespace packbuild {

namespace {

using namespace package;

// Turns setup data into lines of text on a stream. PrintSetupData sends the header through
// PrintRecord and the lists through PrintList, which numbers the entries and hands them to
// PrintRecord one by one. For each record a TFieldPrinter takes the next name from the table that
// FieldsOf chose by record type, and ValueText picks the wording by the C++ type of the value,
// with the TFormat of the table to tell apart integers that mean different things. Enumerations
// and option sets find their names through overloads on their type as well. The position in the
// name table is the state carried from field to field.
enum class TFormat {
  Plain,
  Binary,       // a string that holds data, not text
  Hex,          // colours, attributes, CRCs, hashes, language identifiers
  RootKey,      // a predefined registry key handle
  FileVersion,  // (major << 16) | minor
};

// The format has an effect on strings (Binary) and on integers (Hex, RootKey, FileVersion).
// Booleans, enumerations, versions, times and option sets are printed by their type alone.
struct TFieldName {
  const char* Name;
  TFormat Format = TFormat::Plain;
};

// A name is matched to its field by position alone, so a field added to the record needs its name
// at the same place here. The check compares the number of names and not their order.
constexpr TFieldName HeaderFields[] = {
    {"AppName"}, {"AppNameWithVersion"}, {"AppId"}, {"AppCopyright"}, {"AppPublisher"}, {"PublisherLink"},
    {"SupportLink"}, {"UpdatesLink"}, {"AppVersion"}, {"DefaultAppDir"}, {"DefaultGroup"}, {"SliceBaseName"},
    {"LicenseText"}, {"InfoBeforeText"}, {"InfoAfterText"}, {"UninstallDir"}, {"UninstallDisplayName"},
    {"UninstallDisplayIcon"}, {"RunningMutexes"}, {"DefaultUserName"}, {"DefaultUserOrg"},
    {"Reserved", TFormat::Binary}, {"CompiledScript", TFormat::Binary}, {"LeadBytes"}, {"NumLanguageEntries"},
    {"NumTypeEntries"}, {"NumComponentEntries"}, {"NumTaskEntries"}, {"NumDirEntries"}, {"NumFileEntries"},
    {"NumFileLocationEntries"}, {"NumIconEntries"}, {"NumIniEntries"}, {"NumRegistryEntries"},
    {"NumInstallDeleteEntries"}, {"NumUninstallDeleteEntries"}, {"NumRunEntries"}, {"NumUninstallRunEntries"},
    {"MinVersion"}, {"OnlyBelowVersion"}, {"BackColorStart", TFormat::Hex}, {"BackColorEnd", TFormat::Hex},
    {"WizardImageColor", TFormat::Hex}, {"SmallImageColor", TFormat::Hex}, {"PasswordHash", TFormat::Hex},
    {"ExtraSpace"}, {"DiskSliceCount"}, {"InstallMode"}, {"LogAppendMode"}, {"UninstallerStyle"},
    {"ExistingDirWarning"}, {"RequiredRights"}, {"LanguageDialogMode"}, {"LanguageDetection"}, {"Options"},
};

constexpr TFieldName LanguageFields[] = {
    {"Name"}, {"LanguageName"}, {"DialogFontName"}, {"TitleFontName"}, {"WelcomeFontName"},
    {"CopyrightFontName"}, {"Data", TFormat::Binary}, {"LicenseText"}, {"InfoBeforeText"}, {"InfoAfterText"},
    {"LanguageID", TFormat::Hex}, {"DialogFontSize"}, {"DialogFontBaseHeight"}, {"TitleFontSize"},
    {"WelcomeFontSize"}, {"CopyrightFontSize"},
};

constexpr TFieldName TypeFields[] = {
    {"Name"}, {"Description"}, {"Languages"}, {"Check"}, {"MinVersion"}, {"OnlyBelowVersion"}, {"Options"},
    {"Typ"}, {"Size"},
};

constexpr TFieldName ComponentFields[] = {
    {"Name"}, {"Description"}, {"Types"}, {"Languages"}, {"Check"}, {"ExtraSpace"}, {"Level"}, {"Used"},
    {"MinVersion"}, {"OnlyBelowVersion"}, {"Options"}, {"Size"},
};

constexpr TFieldName TaskFields[] = {
    {"Name"}, {"Description"}, {"GroupHeading"}, {"Components"}, {"Languages"}, {"Check"}, {"Level"}, {"Used"},
    {"MinVersion"}, {"OnlyBelowVersion"}, {"Options"},
};

constexpr TFieldName DirFields[] = {
    {"DirName"}, {"Components"}, {"Tasks"}, {"Languages"}, {"Check"}, {"Permissions", TFormat::Binary},
    {"Attribs", TFormat::Hex}, {"MinVersion"}, {"OnlyBelowVersion"}, {"Options"},
};

constexpr TFieldName FileFields[] = {
    {"SourcePath"}, {"DestName"}, {"FontTitle"}, {"Components"}, {"Tasks"}, {"Languages"}, {"Check"},
    {"MinVersion"}, {"OnlyBelowVersion"}, {"LocationIndex"}, {"Attribs", TFormat::Hex}, {"ExternalSize"},
    {"Options"}, {"FileType"},
};

// FileVersionMS and FileVersionLS hold two 16-bit numbers each, so version 5.1.2600.0 prints as
// 5.1 on one line and 2600.0 on the next.
constexpr TFieldName FileLocationFields[] = {
    {"FirstSlice"}, {"LastSlice"}, {"StartOffset"}, {"OffsetInChunk"}, {"OriginalSize"}, {"ChunkStoredSize"},
    {"CRC", TFormat::Hex}, {"TimeStamp"}, {"FileVersionMS", TFormat::FileVersion},
    {"FileVersionLS", TFormat::FileVersion}, {"Flags"},
};

constexpr TFieldName IconFields[] = {
    {"ShortcutName"}, {"Filename"}, {"Parameters"}, {"WorkingDir"}, {"IconFilename"}, {"Comment"},
    {"Components"}, {"Tasks"}, {"Languages"}, {"Check"}, {"MinVersion"}, {"OnlyBelowVersion"}, {"IconIndex"},
    {"ShowCmd"}, {"CloseOnExit"}, {"HotKey", TFormat::Hex}, {"Options"},
};

constexpr TFieldName IniFields[] = {
    {"Filename"}, {"Section"}, {"Entry"}, {"Value"}, {"Components"}, {"Tasks"}, {"Languages"}, {"Check"},
    {"MinVersion"}, {"OnlyBelowVersion"}, {"Options"},
};

constexpr TFieldName RegistryFields[] = {
    {"Subkey"}, {"ValueName"}, {"ValueData"}, {"Components"}, {"Tasks"}, {"Languages"}, {"Check"},
    {"Permissions", TFormat::Binary}, {"MinVersion"}, {"OnlyBelowVersion"}, {"RootKey", TFormat::RootKey},
    {"Typ"}, {"Options"},
};

// Serves InstallDeleteEntries and UninstallDeleteEntries alike, so a change here shows in both
// lists. RunFields is shared in the same way by RunEntries and UninstallRunEntries.
constexpr TFieldName DeleteFields[] = {
    {"Name"}, {"Components"}, {"Tasks"}, {"Languages"}, {"Check"}, {"MinVersion"}, {"OnlyBelowVersion"},
    {"DeleteType"},
};

constexpr TFieldName RunFields[] = {
    {"Filename"}, {"Parameters"}, {"WorkingDir"}, {"RunOnceKey"}, {"StatusText"}, {"Description"},
    {"Components"}, {"Tasks"}, {"Languages"}, {"Check"}, {"MinVersion"}, {"OnlyBelowVersion"}, {"ShowCmd"},
    {"Wait"}, {"Options"},
};

// The type of the argument picks the table; its value is not looked at. An overload for a new
// record must stand above PrintRecord: the records belong to another namespace, so the template
// would not find one declared below it. The spans stay valid because the tables last as long as
// the program.
std::span<const TFieldName> FieldsOf(const TSetupHeader&) { return HeaderFields; }
std::span<const TFieldName> FieldsOf(const TLanguageEntry&) { return LanguageFields; }
std::span<const TFieldName> FieldsOf(const TTypeEntry&) { return TypeFields; }
std::span<const TFieldName> FieldsOf(const TComponentEntry&) { return ComponentFields; }
std::span<const TFieldName> FieldsOf(const TTaskEntry&) { return TaskFields; }
std::span<const TFieldName> FieldsOf(const TDirEntry&) { return DirFields; }
std::span<const TFieldName> FieldsOf(const TFileEntry&) { return FileFields; }
std::span<const TFieldName> FieldsOf(const TFileLocationEntry&) { return FileLocationFields; }
std::span<const TFieldName> FieldsOf(const TIconEntry&) { return IconFields; }
std::span<const TFieldName> FieldsOf(const TIniEntry&) { return IniFields; }
std::span<const TFieldName> FieldsOf(const TRegistryEntry&) { return RegistryFields; }
std::span<const TFieldName> FieldsOf(const TDeleteEntry&) { return DeleteFields; }
std::span<const TFieldName> FieldsOf(const TRunEntry&) { return RunFields; }

// Enumerations: names by value.
using TNames = std::span<const char* const>;

// In this and the following arrays the place of a name is the number of its value, as EnumText
// uses the number as the index: imSilent is 1.
constexpr const char* InstallModeNames[] = {"imNormal", "imSilent", "imVerySilent"};
constexpr const char* LogAppendModeNames[] = {"laAppend", "laNewLog", "laOverwrite"};
constexpr const char* ExistingDirWarningNames[] = {"ewAuto", "ewNo", "ewYes"};
constexpr const char* RequiredRightsNames[] = {"rrNone", "rrPowerUser", "rrAdmin"};
constexpr const char* LanguageDialogModeNames[] = {"ldYes", "ldNo", "ldAuto"};
constexpr const char* LanguageDetectionNames[] = {"lnUILanguage", "lnLocale", "lnNone"};
constexpr const char* TypeKindNames[] = {"tkUser", "tkDefaultFull", "tkDefaultCompact", "tkDefaultCustom"};
constexpr const char* FileEntryTypeNames[] = {"ftUserFile", "ftUninstallerExe", "ftRegisterExe"};
constexpr const char* RegistryValueTypeNames[] = {"rtNone",   "rtString", "rtExpandString",
                                                  "rtDWord",  "rtBinary", "rtMultiString"};
constexpr const char* DeleteTypeNames[] = {"dtFiles", "dtFilesAndDirectories", "dtDirectoryIfEmpty"};
constexpr const char* RunWaitNames[] = {"rwUntilTerminated", "rwNoWait", "rwUntilIdle"};

// Only the type of the parameter matters. An enumeration field without an overload here does not
// compile.
TNames NamesOf(TSetupInstallMode) { return InstallModeNames; }
TNames NamesOf(TSetupLogAppendMode) { return LogAppendModeNames; }
TNames NamesOf(TSetupExistingDirWarning) { return ExistingDirWarningNames; }
TNames NamesOf(TSetupRequiredRights) { return RequiredRightsNames; }
TNames NamesOf(TSetupLanguageDialogMode) { return LanguageDialogModeNames; }
TNames NamesOf(TSetupLanguageDetection) { return LanguageDetectionNames; }
TNames NamesOf(TSetupTypeKind) { return TypeKindNames; }
TNames NamesOf(TFileEntryType) { return FileEntryTypeNames; }
TNames NamesOf(TRegistryValueType) { return RegistryValueTypeNames; }
TNames NamesOf(TDeleteType) { return DeleteTypeNames; }
TNames NamesOf(TRunWait) { return RunWaitNames; }

// Option sets: names by element number; nullptr for an element without one.
constexpr const char* HeaderOptionNames[] = {
    nullptr, "shMakeUninstaller", "shCreateAppFolder", "shSkipDirPage", "shSkipGroupPage", "shOfferNoGroup",
    "shRestartAlways", "shGroupPerUser", "shShowBackground", "shBackgroundCaption", "shBackgroundSizeable",
    "shBackgroundMaximized", "shWarnMissingDir", "shNoAppendDefaultDir", "shPassword", "shAcceptRootDir",
    "shSkipFinishedPage", "shRefreshAssociations", "shWriteUninstallKey", "shReusePrevDir",
    "shGradientLeftToRight", "shReusePrevGroup", "shRenameLogApp", "shReusePrevType", "shNoReadySummary",
    "shComponentsListAlways", "shComponentsListFlat", "shComponentSizesShown", "shReusePrevTasks",
    "shSkipReadyPage", "shReadyShowsDir", "shReadyShowsGroup", "shBzip2Data", "shAcceptNetworkPath",
    "shAskUserInfo", "shReusePrevUserInfo", "shRestartAfterUninstall", "shRunMayNeedRestart", "shTaskTreeLines",
    "shCancelWhileInstalling",
};
constexpr const char* TypeOptionNames[] = {"tyIsCustom"};
constexpr const char* ComponentOptionNames[] = {"coFixed", "coRestart", "coNoDeselectWarning", "coExclusive"};
constexpr const char* TaskOptionNames[] = {"taExclusive", "taUnchecked", "taRestart", "taCheckedFirstTimeOnly"};
constexpr const char* DirOptionNames[] = {"diKeepOnUninstall", "diRemoveAtEnd", "diAlwaysRemove"};
// The nullptr holds the place of element 8. Without it each later name would move down by one and
// label the wrong option.
constexpr const char* FileOptionNames[] = {
    "foAskBeforeOverwrite", "foKeepOnUninstall", "foReplaceAtRestart", "foRemoveAtEnd", "foRegisterAsServer",
    "foRegisterAsTypeLib", "foCountAsShared", "foCompareTimes", nullptr, "foSkipMissingSource",
    "foReplaceReadOnly", "foReplaceSameVersion", "foDestIsFullName", "foOnlyIfDestExists",
    "foQuietRegisterErrors", "foUninstallDeleteAtRestart", "foOnlyIfDestMissing", "foNoVersionCheck",
    "foAskIfOlder", "foNoCopy", "foUninstallClearReadOnly",
};
// The nullptr keeps flTimeIsUTC at element 2; element 1 prints as "#1" when it is set.
constexpr const char* FileLocationFlagNames[] = {"flHasVersion", nullptr, "flTimeIsUTC"};
constexpr const char* IconOptionNames[] = {"icKeepOnUninstall", "icOnlyIfTargetExists", "icLookupAppPaths"};
constexpr const char* IniOptionNames[] = {"inWriteOnlyIfMissing", "inUninstallDeleteIniEntry",
                                          "inUninstallDeleteIniSection", "inUninstallDeleteEmptyIniSection",
                                          "inHasValue"};
constexpr const char* RegistryOptionNames[] = {
    "rgWriteValueOnlyIfMissing", "rgUninstallDeleteValue",   "rgUninstallEmptyValue", "rgUninstallDeleteKeyTree",
    "rgUninstallDeleteKeyIfEmpty", "rgKeepExistingStringType", "rgDeleteKey",         "rgDeleteValue",
    "rgNoError",                 "rgNoCreateKey",
};
constexpr const char* RunOptionNames[] = {"ruShellExec",    "ruSkipIfMissing", "ruOnFinishedPage", "ruUnchecked",
                                          "ruNotWhenSilent", "ruOnlyWhenSilent", "ruWizardHidden"};

TNames OptionNamesOf(TSetupHeaderOption) { return HeaderOptionNames; }
TNames OptionNamesOf(TTypeOption) { return TypeOptionNames; }
TNames OptionNamesOf(TComponentOption) { return ComponentOptionNames; }
TNames OptionNamesOf(TTaskOption) { return TaskOptionNames; }
TNames OptionNamesOf(TDirOption) { return DirOptionNames; }
TNames OptionNamesOf(TFileOption) { return FileOptionNames; }
TNames OptionNamesOf(TFileLocationFlag) { return FileLocationFlagNames; }
TNames OptionNamesOf(TIconOption) { return IconOptionNames; }
TNames OptionNamesOf(TIniOption) { return IniOptionNames; }
TNames OptionNamesOf(TRegistryOption) { return RegistryOptionNames; }
TNames OptionNamesOf(TRunOption) { return RunOptionNames; }

// For short texts of bounded length only: snprintf cuts the result at 63 characters without an
// error. Names and paths are joined with + instead. The values travel as C variable arguments, so
// each must have the type its conversion expects, which is why callers cast.
std::string Printf(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof(text), format, values...);
  return text;
}

// Works byte by byte and knows no encoding, so a letter stored in two bytes outside ASCII shows as
// two escapes.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Where char is signed, 0xE9 would be a negative number and print with its sign bits as
    // \xFFFFFFE9; as an unsigned char it prints as \xE9.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\r': quoted += "\\r"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (byte < 0x20 || byte >= 0x7F)
          quoted += Printf("\\x%02X", byte);
        else
          quoted += c;
    }
  }
  return quoted + "\"";
}

// Equal data gives equal text, so two packages can be compared line by line without their contents
// in the output. Empty data returns early and shows no checksum.
std::string BinaryText(const std::string& data) {
  if (data.empty()) return "<0 bytes>";
  return "<" + std::to_string(data.size()) + " bytes, CRC-32 " + Printf("0x%08X", GetCRC32(data.data(), data.size())) +
         ">";
}

// The top byte is the major version, the next byte the minor version and the low 16 bits the
// build: 0x040A07CE gives 4.10.1998. The shift binds tighter than the &, so the middle part needs
// no parentheses.
std::string PackedVersionText(std::uint32_t version) {
  return std::to_string(version >> 24) + "." + std::to_string(version >> 16 & 0xFF) + "." +
         std::to_string(version & 0xFFFF);
}

// The service pack has its major number in the high byte and its minor number in the low byte:
// 0x0600 gives 6.0.
std::string VersionRequirementText(const TVersionRequirement& version) {
  return "{WinVersion " + PackedVersionText(version.WinVersion) + ", NTVersion " +
         PackedVersionText(version.NTVersion) + ", NTServicePack " + std::to_string(version.NTServicePack >> 8) +
         "." + std::to_string(version.NTServicePack & 0xFF) + "}";
}

std::string FileTimeText(const win::FILETIME& time) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const std::uint64_t ticks = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
  std::string raw = Printf("0x%016llX", static_cast<unsigned long long>(ticks));
  win::SYSTEMTIME t;
  // A value that cannot be turned into a calendar date still prints, as its raw number alone.
  if (!win::FileTimeToSystemTime(time, t)) return raw;
  // SYSTEMTIME stops at milliseconds, so the fraction comes from the ticks of 100 ns, 10,000,000
  // to the second: 12,345,678 ticks end in .2345678. No zone conversion is made.
  return Printf("%04u-%02u-%02u %02u:%02u:%02u.%07u", unsigned{t.wYear}, unsigned{t.wMonth}, unsigned{t.wDay},
                unsigned{t.wHour}, unsigned{t.wMinute}, unsigned{t.wSecond},
                static_cast<unsigned>(ticks % 10'000'000)) +
         " (" + raw + ")";
}

// The predefined handles are consecutive numbers and the names stand in the same order, so the
// distance from HKEY_CLASSES_ROOT is the index: HKEY_LOCAL_MACHINE is two above it and gives
// names[2].
std::string RootKeyText(win::HKEY key) {
  constexpr const char* names[] = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                   "HKEY_USERS",            "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                   "HKEY_DYN_DATA"};
  std::string raw = Printf("0x%08X", key);
  // The range test guards the index. A handle outside it prints as its hexadecimal number.
  if (key >= win::HKEY_CLASSES_ROOT && key <= win::HKEY_DYN_DATA)
    return std::string(names[key - win::HKEY_CLASSES_ROOT]) + " (" + raw + ")";
  return raw;
}

// The number stays next to the name, and a value past the end of its table prints as the number
// alone instead of failing: for TDeleteType, 1 gives "dtFilesAndDirectories (1)" and 7 gives "7".
template <class Enum>
std::string EnumText(Enum value) {
  // As unsigned, a negative value becomes a very large one, so the single comparison below covers
  // both ends of the table.
  const auto number = static_cast<unsigned>(value);
  TNames names = NamesOf(value);
  if (number < names.size()) return std::string(names[number]) + " (" + std::to_string(number) + ")";
  return std::to_string(number);
}

// "{a, b}"; an element without a name by its number ("#8").
template <class Element, std::size_t Size>
std::string OptionSetText(const TOptionSet<Element, Size>& set) {
  std::string text;
  for (std::size_t n = 0; n < Size; ++n) {
    if (!set.TestBit(n)) continue;
    if (!text.empty()) text += ", ";
    // The choice has to be made at compile time: OptionNamesOf has no overload for BYTE, so the
    // other branch would not compile for lead bytes.
    if constexpr (std::is_same_v<Element, win::BYTE>) {
      // Lead bytes: runs of bytes as ranges.
      std::size_t last = n;
      while (last + 1 < Size && set.TestBit(last + 1)) ++last;
      text += Printf("0x%02X", static_cast<unsigned>(n));
      // A run of one byte prints without a range: with 0x81 to 0x9F and 0xE0 set the text is
      // "{0x81-0x9F, 0xE0}".
      if (last > n) text += Printf("-0x%02X", static_cast<unsigned>(last));
      // Continues behind the run: the ++n of the loop moves on to last + 1, which is clear or past
      // the end.
      n = last;
    } else {
      TNames names = OptionNamesOf(Element{});
      // Both tests are needed, as the set may have more elements than the table has names, and a
      // nullptr marks a gap inside the table.
      if (n < names.size() && names[n])
        text += names[n];
      else
        text += "#" + std::to_string(n);
    }
  }
  return "{" + text + "}";
}

// The order of the tests matters: bool is an integral type too, and unless caught first it would
// print as 1 or 0. What reaches the last branch must be an option set; a field of another type
// stops the build there.
template <class T>
std::string ValueText(const T& value, TFormat format) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    return EnumText(value);
  } else if constexpr (std::is_integral_v<T>) {
    switch (format) {
      case TFormat::Hex:
        // The width follows the type: 0x0409 in a 2-byte field prints four digits, in a 4-byte
        // field eight.
        return sizeof(T) == 2 ? Printf("0x%04X", static_cast<unsigned>(value))
                              : Printf("0x%08X", static_cast<unsigned>(value));
      case TFormat::RootKey:
        return RootKeyText(static_cast<win::HKEY>(value));
      case TFormat::FileVersion:
        // The value 0x00050001 gives "0x00050001 (5.1)".
        return Printf("0x%08X (%u.%u)", static_cast<unsigned>(value), static_cast<unsigned>(value >> 16),
                      static_cast<unsigned>(value & 0xFFFF));
      default:
        return std::to_string(value);
    }
  } else if constexpr (std::is_same_v<T, TVersionRequirement>) {
    return VersionRequirementText(value);
  } else if constexpr (std::is_same_v<T, win::FILETIME>) {
    return FileTimeText(value);
  } else {
    return OptionSetText(value);
  }
}

// The visitor that VisitFields drives, made anew for each record so that Position starts at 0. It
// keeps references to the stream and the name table and the bare indent pointer, so all three must
// outlive it.
class TFieldPrinter {
 public:
  TFieldPrinter(std::ostream& out, std::span<const TFieldName> names, const char* indent)
      : Out(out), Names(names), Indent(indent) {}

  void String(const std::string& value) {
    const TFieldName& field = Next();
    Line(field) << (field.Format == TFormat::Binary ? BinaryText(value) : Quoted(value)) << '\n';
  }

  template <class T>
  void Field(const T& value) {
    const TFieldName& field = Next();
    Line(field) << ValueText(value, field.Format) << '\n';
  }

  // To be called after the walk. Next notices a name that is missing; a name left over can only be
  // seen here, once no more fields come.
  void Finish() const {
    if (Position != Names.size()) throw std::logic_error("a record has fewer fields than its name table");
  }

 private:
  // The test stands before the access, so a surplus field raises instead of reading past the
  // table. Each call uses up one name, so a field must call it exactly once.
  const TFieldName& Next() {
    if (Position == Names.size()) throw std::logic_error("a record has more fields than its name table");
    return Names[Position++];
  }

  std::ostream& Line(const TFieldName& field) { return Out << Indent << field.Name << " = "; }

  std::ostream& Out;
  std::span<const TFieldName> Names;
  const char* Indent;
  std::size_t Position = 0;
};

// The lines go out while the walk runs, so when Finish raises, those of this record are already in
// the stream.
template <class Record>
void PrintRecord(std::ostream& out, const Record& record, const char* indent) {
  TFieldPrinter printer(out, FieldsOf(record), indent);
  VisitFields(printer, record);
  printer.Finish();
}

// The index counts from 0, as LocationIndex does: a file entry with LocationIndex 3 belongs to [3]
// under FileLocationEntries. The count is the size of the list itself, not the number in the
// header, so the two can be compared.
template <class Entry>
void PrintList(std::ostream& out, const char* name, const std::vector<Entry>& list) {
  out << name << ": " << list.size() << '\n';
  for (std::size_t i = 0; i < list.size(); ++i) {
    out << "  [" << i << "]\n";
    PrintRecord(out, list[i], "    ");
  }
}

// A bitmap's size and depth when its file header says them.
std::string ImageText(const std::string& image) {
  std::string text = BinaryText(image);
  // The last field read, the depth, takes the 2 bytes at offset 28, hence the 30 bytes. Other data
  // gets its size and checksum only.
  if (image.size() < 30 || image.compare(0, 2, "BM") != 0) return text;
  // Joins little-endian bytes one at a time, so alignment and the byte order of the host do not
  // matter: 80 02 00 00 at offset 18 gives 0x280, a width of 640.
  auto field = [&](std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint32_t{static_cast<unsigned char>(image[offset + i])} << (8 * i);
    return value;
  };
  // A negative height marks a bitmap stored from the top row down; its size is the absolute value.
  const auto height = static_cast<std::int32_t>(field(22, 4));
  return text + Printf(" BMP %d x %d, %u bits", static_cast<std::int32_t>(field(18, 4)), height < 0 ? -height : height,
                       field(28, 2));
}

}  // namespace

// A name table that does not fit its record raises std::logic_error out of this function, with the
// output up to that point already written.
void PrintSetupData(std::ostream& out, const TSetupData& data) {
  out << "SetupHeader\n";
  PrintRecord(out, data.Header, "  ");
  PrintList(out, "LanguageEntries", data.LanguageEntries);
  PrintList(out, "TypeEntries", data.TypeEntries);
  PrintList(out, "ComponentEntries", data.ComponentEntries);
  PrintList(out, "TaskEntries", data.TaskEntries);
  PrintList(out, "DirEntries", data.DirEntries);
  PrintList(out, "FileEntries", data.FileEntries);
  PrintList(out, "IconEntries", data.IconEntries);
  PrintList(out, "IniEntries", data.IniEntries);
  PrintList(out, "RegistryEntries", data.RegistryEntries);
  PrintList(out, "InstallDeleteEntries", data.InstallDeleteEntries);
  PrintList(out, "UninstallDeleteEntries", data.UninstallDeleteEntries);
  PrintList(out, "RunEntries", data.RunEntries);
  PrintList(out, "UninstallRunEntries", data.UninstallRunEntries);
  out << "WizardImage = " << ImageText(data.WizardImage) << '\n';
  out << "WizardSmallImage = " << ImageText(data.WizardSmallImage) << '\n';
  // Without shBzip2Data the line is left out, rather than shown with 0 bytes.
  if (data.Header.Options.Contains(shBzip2Data))
    out << "Bzip2LibraryImage = " << BinaryText(data.Bzip2LibraryImage) << '\n';
  PrintList(out, "FileLocationEntries", data.FileLocationEntries);
}

}  // namespace packbuild
