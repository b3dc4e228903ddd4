// The entry records of the setup data: languages, setup types, components,
// tasks and the entries the installation applies. Plain records; how each is
// stored is in RecordFields.h.
//
// Option enumerators carry a prefix per list: ty types, co components, ta
// tasks, di directories, fo files, fl file locations, ic icons, in INI
// entries, rg registry entries, ru run entries. Their values are the element
// numbers of the stored sets; numbers without a name are stored but have no
// effect.
#pragma once

#include <cstdint>
#include <string>

#include "package/OptionSet.h"
#include "package/VersionRequirement.h"
#include "win/Types.h"

namespace package {

// Holds the setup data in memory as plain value records, one struct per kind of entry, with small
// enumerations for their kinds and option sets. Nothing here acts; code elsewhere fills the
// records and reads them. Most records repeat the same filters: text lists such as Components,
// Tasks and Languages, a Check text, and a version pair that InstallOnThisVersion judges.
// TFileLocationEntry has no filters, since it only tells TFileExtractor where a file's bytes lie
// and how to verify them. Defaulted members give a fresh record defined values, and the defaulted
// comparisons cover every field.
struct TLanguageEntry {
  std::string Name;  // matched by "/Lang=" and by the Languages lists of entries
  std::string LanguageName;
  std::string DialogFontName;
  std::string TitleFontName;
  std::string WelcomeFontName;
  std::string CopyrightFontName;
  // ActivateLanguage hands this to LoadMessagesFile with data() and size(), so the bytes must be
  // kept whole, zero bytes included.
  std::string Data;  // a complete messages file
  // An empty text here or in the two fields below does not mean there is nothing to show:
  // ActivateLanguage then takes the header's text.
  std::string LicenseText;
  std::string InfoBeforeText;
  std::string InfoAfterText;
  // Wider than the 16-bit LANGID that ChooseLanguage compares it with, so a value with any high
  // bit set never matches exactly, though its low ten bits can still match by primary language.
  std::uint32_t LanguageID = 0;
  std::int32_t DialogFontSize = 0;
  std::int32_t DialogFontBaseHeight = 0;
  std::int32_t TitleFontSize = 0;
  std::int32_t WelcomeFontSize = 0;
  std::int32_t CopyrightFontSize = 0;

  friend bool operator==(const TLanguageEntry&, const TLanguageEntry&) = default;
};

// Zero is a real element number here, not an empty set; a default TTypeOptions is what stands for
// no options.
enum TTypeOption : std::uint8_t { tyIsCustom = 0 };
using TTypeOptions = TOptionSet<TTypeOption, 8>;

// The kind decides who owns the description: ActivateLanguage overwrites it with a message text
// for values 1 to 3 and leaves the stored one for tkUser.
enum TSetupTypeKind : std::uint8_t {
  tkUser = 0,
  tkDefaultFull = 1,
  tkDefaultCompact = 2,
  tkDefaultCustom = 3,
};

struct TTypeEntry {
  std::string Name;
  std::string Description;
  std::string Languages;
  std::string Check;
  // For the running Windows family, a zero here shuts the entry out altogether, whereas a zero in
  // OnlyBelowVersion just means there is no upper limit.
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TTypeOptions Options;
  TSetupTypeKind Typ = tkUser;
  std::uint64_t Size = 0;  // computed at start-up

  // The comparison includes Size, so two records with the same stored fields differ once their
  // computed sizes do.
  friend bool operator==(const TTypeEntry&, const TTypeEntry&) = default;
};

// These are element numbers, not bit masks, and must not be joined with the | operator: coRestart
// | coNoDeselectWarning is 1 | 2 = 3, which is coExclusive.
enum TComponentOption : std::uint8_t {
  coFixed = 0,
  coRestart = 1,
  coNoDeselectWarning = 2,
  coExclusive = 3,
};
using TComponentOptions = TOptionSet<TComponentOption, 8>;

struct TComponentEntry {
  std::string Name;
  std::string Description;
  // Selection builds up in one direction: components name types, tasks name components, and the
  // entries to install name components and tasks.
  std::string Types;
  std::string Languages;
  std::string Check;
  std::uint64_t ExtraSpace = 0;
  std::int32_t Level = 0;
  bool Used = false;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TComponentOptions Options;
  std::uint64_t Size = 0;  // computed at start-up

  friend bool operator==(const TComponentEntry&, const TComponentEntry&) = default;
};

// The numbering is separate for each list, so the same number means different things: 0 is
// taExclusive here but coFixed for a component. Keep each enumerator with its own set type.
enum TTaskOption : std::uint8_t {
  taExclusive = 0,
  taUnchecked = 1,
  taRestart = 2,
  taCheckedFirstTimeOnly = 3,
};
using TTaskOptions = TOptionSet<TTaskOption, 8>;

struct TTaskEntry {
  std::string Name;
  std::string Description;
  std::string GroupHeading;
  std::string Components;
  std::string Languages;
  std::string Check;
  std::int32_t Level = 0;
  bool Used = false;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TTaskOptions Options;

  friend bool operator==(const TTaskEntry&, const TTaskEntry&) = default;
};

enum TDirOption : std::uint8_t {
  diKeepOnUninstall = 0,
  diRemoveAtEnd = 1,
  diAlwaysRemove = 2,
};
using TDirOptions = TOptionSet<TDirOption, 8>;

struct TDirEntry {
  std::string DirName;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  // Raw bytes in a string, so zero bytes are ordinary content; take the length from size(), not
  // from a terminator.
  std::string Permissions;  // binary: 8-byte access grants
  std::uint32_t Attribs = 0;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TDirOptions Options;

  friend bool operator==(const TDirEntry&, const TDirEntry&) = default;
};

// The numbers are fixed by the stored data. Keep the gap at 8 and do not renumber; closing it
// would turn a stored foSkipMissingSource, 9, into foReplaceReadOnly.
enum TFileOption : std::uint8_t {
  foAskBeforeOverwrite = 0,
  foKeepOnUninstall = 1,
  foReplaceAtRestart = 2,
  foRemoveAtEnd = 3,
  foRegisterAsServer = 4,
  foRegisterAsTypeLib = 5,
  foCountAsShared = 6,
  foCompareTimes = 7,
  foSkipMissingSource = 9,
  foReplaceReadOnly = 10,
  foReplaceSameVersion = 11,
  foDestIsFullName = 12,
  foOnlyIfDestExists = 13,
  foQuietRegisterErrors = 14,
  foUninstallDeleteAtRestart = 15,
  foOnlyIfDestMissing = 16,
  foNoVersionCheck = 17,
  foAskIfOlder = 18,
  foNoCopy = 19,
  foUninstallClearReadOnly = 20,
};
using TFileOptions = TOptionSet<TFileOption, 32>;

// One value per entry rather than a set, so an entry has exactly one of these roles.
enum TFileEntryType : std::uint8_t {
  ftUserFile = 0,
  ftUninstallerExe = 1,  // destination is {uninstallexe}
  ftRegisterExe = 2,     // performs registrations at the next start
};

struct TFileEntry {
  std::string SourcePath;
  std::string DestName;
  std::string FontTitle;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  // Zero is a valid index, so the default has to be negative; otherwise an unfilled record would
  // point at the first location.
  std::int32_t LocationIndex = -1;  // -1: an external file
  std::uint32_t Attribs = 0;
  std::uint64_t ExternalSize = 0;  // computed at start-up
  TFileOptions Options;
  TFileEntryType FileType = ftUserFile;

  friend bool operator==(const TFileEntry&, const TFileEntry&) = default;
};

// The number 1 is left out on purpose of the stored numbering: flTimeIsUTC must stay 2 to match
// the element in the data.
enum TFileLocationFlag : std::uint8_t { flHasVersion = 0, flTimeIsUTC = 2 };
using TFileLocationFlags = TOptionSet<TFileLocationFlag, 8>;

// Several locations can share one chunk. TFileExtractor takes FirstSlice and StartOffset together
// as the chunk's identity, so files of the same chunk must agree in both.
struct TFileLocationEntry {
  std::int32_t FirstSlice = 0;
  std::int32_t LastSlice = 0;
  std::uint32_t StartOffset = 0;
  // Counted in decompressed bytes from the start of the chunk, unlike StartOffset, which is a
  // position in the stored file.
  std::uint64_t OffsetInChunk = 0;
  std::uint64_t OriginalSize = 0;
  // Compressed bytes of the whole chunk across all its slices, without the marker in front; it is
  // the limit for what the decompressor may pull.
  std::uint64_t ChunkStoredSize = 0;
  std::uint32_t CRC = 0;
  win::FILETIME TimeStamp;
  std::uint32_t FileVersionMS = 0;
  std::uint32_t FileVersionLS = 0;
  TFileLocationFlags Flags;

  // Needs win::FILETIME to be comparable with ==; without that, this operator would be silently
  // deleted and fail only where it is used.
  friend bool operator==(const TFileLocationEntry&, const TFileLocationEntry&) = default;
};

enum TIconOption : std::uint8_t {
  icKeepOnUninstall = 0,
  icOnlyIfTargetExists = 1,
  icLookupAppPaths = 2,
};
using TIconOptions = TOptionSet<TIconOption, 8>;

struct TIconEntry {
  std::string ShortcutName;  // without ".lnk"
  std::string Filename;
  std::string Parameters;
  std::string WorkingDir;
  std::string IconFilename;
  std::string Comment;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  // Judged together with OnlyBelowVersion; the pair holds separate limits for the NT family and
  // for the other Windows family.
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  std::int32_t IconIndex = 0;
  std::int32_t ShowCmd = 0;
  std::uint8_t CloseOnExit = 0;  // passed on as stored
  std::uint16_t HotKey = 0;
  TIconOptions Options;

  friend bool operator==(const TIconEntry&, const TIconEntry&) = default;
};

enum TIniOption : std::uint8_t {
  inWriteOnlyIfMissing = 0,
  inUninstallDeleteIniEntry = 1,
  inUninstallDeleteIniSection = 2,
  inUninstallDeleteEmptyIniSection = 3,
  inHasValue = 4,
};
using TIniOptions = TOptionSet<TIniOption, 8>;

struct TIniEntry {
  std::string Filename;
  std::string Section;
  std::string Entry;
  std::string Value;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TIniOptions Options;

  friend bool operator==(const TIniEntry&, const TIniEntry&) = default;
};

// These are not the REG_ constants of Windows and must be translated, not cast: rtDWord is 3 where
// REG_DWORD is 4, rtBinary is 4 where REG_BINARY is 3, and rtMultiString is 5 where REG_MULTI_SZ
// is 7.
enum TRegistryValueType : std::uint8_t {
  rtNone = 0,
  rtString = 1,
  rtExpandString = 2,
  rtDWord = 3,
  rtBinary = 4,
  rtMultiString = 5,
};

// rgNoError and rgNoCreateKey, 8 and 9, go beyond eight elements, which is why this set is
// declared with 16.
enum TRegistryOption : std::uint8_t {
  rgWriteValueOnlyIfMissing = 0,
  rgUninstallDeleteValue = 1,
  rgUninstallEmptyValue = 2,
  rgUninstallDeleteKeyTree = 3,
  rgUninstallDeleteKeyIfEmpty = 4,
  rgKeepExistingStringType = 5,
  rgDeleteKey = 6,
  rgDeleteValue = 7,
  rgNoError = 8,
  rgNoCreateKey = 9,
};
using TRegistryOptions = TOptionSet<TRegistryOption, 16>;

struct TRegistryEntry {
  std::string Subkey;
  std::string ValueName;
  std::string ValueData;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  std::string Permissions;  // binary, as for directories
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  win::HKEY RootKey = 0;  // a predefined key handle value
  TRegistryValueType Typ = rtNone;
  TRegistryOptions Options;

  friend bool operator==(const TRegistryEntry&, const TRegistryEntry&) = default;
};

// A single choice, not a set, so exactly one applies to an entry.
enum TDeleteType : std::uint8_t {
  dtFiles = 0,
  dtFilesAndDirectories = 1,
  dtDirectoryIfEmpty = 2,
};

// Install-delete and uninstall-delete entries.
struct TDeleteEntry {
  std::string Name;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  TDeleteType DeleteType = dtFiles;

  friend bool operator==(const TDeleteEntry&, const TDeleteEntry&) = default;
};

enum TRunWait : std::uint8_t {
  rwUntilTerminated = 0,
  rwNoWait = 1,
  rwUntilIdle = 2,
};

// Numbers 0 to 6 are taken in a set of eight, which leaves one free before the set would have to
// be widened along with its stored form.
enum TRunOption : std::uint8_t {
  ruShellExec = 0,
  ruSkipIfMissing = 1,
  ruOnFinishedPage = 2,
  ruUnchecked = 3,
  ruNotWhenSilent = 4,
  ruOnlyWhenSilent = 5,
  ruWizardHidden = 6,
};
using TRunOptions = TOptionSet<TRunOption, 8>;

// Run and uninstall-run entries.
struct TRunEntry {
  std::string Filename;
  std::string Parameters;
  std::string WorkingDir;
  std::string RunOnceKey;
  std::string StatusText;
  std::string Description;
  std::string Components;
  std::string Tasks;
  std::string Languages;
  std::string Check;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  std::int32_t ShowCmd = 0;
  TRunWait Wait = rwUntilTerminated;
  TRunOptions Options;

  friend bool operator==(const TRunEntry&, const TRunEntry&) = default;
};

}  // namespace package
