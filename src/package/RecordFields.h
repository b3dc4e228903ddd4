// How each setup data record is stored: its fields in stored order, once, for
// the reader here and the writer of the package builder. A record is stored
// as its strings (each a 32-bit length and the bytes), then its fixed part
// little-endian, field by field, without padding.
//
// VisitFields(fields, record) calls fields.String(s) for each string and then
// fields.Field(v) for each fixed field. What it describes is checked against
// the table of record sizes (StoredLayout) by the tests.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "package/SetupRecords.h"

namespace package {

// Describes how each setup record is stored in three linked forms: the field order in the
// VisitFields overloads, the width of a field type in TStoredSize, and the expected totals in
// StoredLayout. The visitor passed in decides what String and Field do with a member, and RecordOf
// ignores const, so one overload can serve reading, writing and measuring. The reader takes the
// length of the fixed part from StoredLayout, not from the fields, so a change to a record's
// fields needs a matching change in its table row. TLayoutMeasure walks the same overloads to
// produce numbers comparable with that row.
template <class Record, class Expected>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Expected>;

// Stored size of a fixed field.
template <class T>
struct TStoredSize;
// The size in memory is also the stored size, so widening a member from 32 to 64 bits moves every
// field behind it by 4 bytes.
template <std::integral T>
struct TStoredSize<T> : std::integral_constant<std::size_t, sizeof(T)> {};
// Enumerations do not satisfy std::integral, so without this case they would have no stored size.
template <class T>
  requires std::is_enum_v<T>
struct TStoredSize<T> : std::integral_constant<std::size_t, 1> {
  static_assert(sizeof(T) == 1, "enumerations are stored in one byte");
};
// One bit per possible element: the 40 header options take 5 bytes, the 256 lead bytes 32.
template <class Element, std::size_t Size>
struct TStoredSize<TOptionSet<Element, Size>> : std::integral_constant<std::size_t, Size / 8> {
  static_assert(Size % 8 == 0, "sets are stored in whole bytes");
};
// Written out because sizeof may count padding, which is not stored. The reader decodes the three
// members one after another, and they must add up to this.
template <>
struct TStoredSize<TVersionRequirement> : std::integral_constant<std::size_t, 10> {};
template <>
struct TStoredSize<win::FILETIME> : std::integral_constant<std::size_t, 8> {};

// A type without a TStoredSize case fails to compile here instead of getting a guessed size.
template <class T>
inline constexpr std::size_t StoredSize = TStoredSize<std::remove_const_t<T>>::value;

// The order of these calls is the file format: moving, adding or dropping one shifts everything
// behind it.
template <class Fields, RecordOf<TSetupHeader> Header>
void VisitFields(Fields& f, Header& h) {
  f.String(h.AppName);
  f.String(h.AppNameWithVersion);
  f.String(h.AppId);
  f.String(h.AppCopyright);
  f.String(h.AppPublisher);
  f.String(h.PublisherLink);
  f.String(h.SupportLink);
  f.String(h.UpdatesLink);
  f.String(h.AppVersion);
  f.String(h.DefaultAppDir);
  f.String(h.DefaultGroup);
  f.String(h.SliceBaseName);
  f.String(h.LicenseText);
  f.String(h.InfoBeforeText);
  f.String(h.InfoAfterText);
  f.String(h.UninstallDir);
  f.String(h.UninstallDisplayName);
  f.String(h.UninstallDisplayIcon);
  f.String(h.RunningMutexes);
  f.String(h.DefaultUserName);
  f.String(h.DefaultUserOrg);
  f.String(h.Reserved);
  f.String(h.CompiledScript);
  // The reader fetches the whole fixed part at the first Field call, so no String call may follow
  // this point.
  f.Field(h.LeadBytes);
  f.Field(h.NumLanguageEntries);
  f.Field(h.NumTypeEntries);
  f.Field(h.NumComponentEntries);
  f.Field(h.NumTaskEntries);
  f.Field(h.NumDirEntries);
  f.Field(h.NumFileEntries);
  // Counted here among the lists of block 1, although the entries themselves are in block 2.
  f.Field(h.NumFileLocationEntries);
  f.Field(h.NumIconEntries);
  f.Field(h.NumIniEntries);
  f.Field(h.NumRegistryEntries);
  f.Field(h.NumInstallDeleteEntries);
  f.Field(h.NumUninstallDeleteEntries);
  f.Field(h.NumRunEntries);
  f.Field(h.NumUninstallRunEntries);
  // 23 string slots (92 bytes), the lead bytes (32) and fourteen counts (56) put this field at
  // 180, as the table says.
  f.Field(h.MinVersion);
  f.Field(h.OnlyBelowVersion);
  f.Field(h.BackColorStart);
  f.Field(h.BackColorEnd);
  f.Field(h.WizardImageColor);
  f.Field(h.SmallImageColor);
  f.Field(h.PasswordHash);
  f.Field(h.ExtraSpace);
  f.Field(h.DiskSliceCount);
  f.Field(h.InstallMode);
  f.Field(h.LogAppendMode);
  f.Field(h.UninstallerStyle);
  f.Field(h.ExistingDirWarning);
  f.Field(h.RequiredRights);
  f.Field(h.LanguageDialogMode);
  f.Field(h.LanguageDetection);
  f.Field(h.Options);
}

// Languages have no version requirement, hence the two zero offsets in the table; they are read
// without filtering.
template <class Fields, RecordOf<TLanguageEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Name);
  f.String(e.LanguageName);
  f.String(e.DialogFontName);
  f.String(e.TitleFontName);
  f.String(e.WelcomeFontName);
  f.String(e.CopyrightFontName);
  f.String(e.Data);
  f.String(e.LicenseText);
  f.String(e.InfoBeforeText);
  f.String(e.InfoAfterText);
  f.Field(e.LanguageID);
  f.Field(e.DialogFontSize);
  f.Field(e.DialogFontBaseHeight);
  f.Field(e.TitleFontSize);
  f.Field(e.WelcomeFontSize);
  f.Field(e.CopyrightFontSize);
}

template <class Fields, RecordOf<TTypeEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Name);
  f.String(e.Description);
  f.String(e.Languages);
  f.String(e.Check);
  // MinVersion must come before OnlyBelowVersion: both have the same type, so TLayoutMeasure tells
  // them apart by order alone.
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.Options);
  f.Field(e.Typ);
  f.Field(e.Size);
}

template <class Fields, RecordOf<TComponentEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Name);
  f.String(e.Description);
  f.String(e.Types);
  f.String(e.Languages);
  f.String(e.Check);
  // The three fields before MinVersion take 13 bytes, so it lies at 20 + 13 = 33; nothing is
  // aligned.
  f.Field(e.ExtraSpace);
  f.Field(e.Level);
  f.Field(e.Used);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.Options);
  f.Field(e.Size);
}

template <class Fields, RecordOf<TTaskEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Name);
  f.String(e.Description);
  f.String(e.GroupHeading);
  f.String(e.Components);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.Level);
  f.Field(e.Used);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.Options);
}

template <class Fields, RecordOf<TDirEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.DirName);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.String(e.Permissions);
  f.Field(e.Attribs);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.Options);
}

template <class Fields, RecordOf<TFileEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.SourcePath);
  f.String(e.DestName);
  f.String(e.FontTitle);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.LocationIndex);
  f.Field(e.Attribs);
  f.Field(e.ExternalSize);
  f.Field(e.Options);
  f.Field(e.FileType);
}

// Without strings the record is just its fixed part, 57 bytes fetched in one read.
template <class Fields, RecordOf<TFileLocationEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.Field(e.FirstSlice);
  f.Field(e.LastSlice);
  f.Field(e.StartOffset);
  f.Field(e.OffsetInChunk);
  f.Field(e.OriginalSize);
  f.Field(e.ChunkStoredSize);
  f.Field(e.CRC);
  f.Field(e.TimeStamp);
  f.Field(e.FileVersionMS);
  f.Field(e.FileVersionLS);
  f.Field(e.Flags);
}

template <class Fields, RecordOf<TIconEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.ShortcutName);
  f.String(e.Filename);
  f.String(e.Parameters);
  f.String(e.WorkingDir);
  f.String(e.IconFilename);
  f.String(e.Comment);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.IconIndex);
  f.Field(e.ShowCmd);
  f.Field(e.CloseOnExit);
  f.Field(e.HotKey);
  f.Field(e.Options);
}

template <class Fields, RecordOf<TIniEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Filename);
  f.String(e.Section);
  f.String(e.Entry);
  f.String(e.Value);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.Options);
}

template <class Fields, RecordOf<TRegistryEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Subkey);
  f.String(e.ValueName);
  f.String(e.ValueData);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.String(e.Permissions);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.RootKey);
  f.Field(e.Typ);
  f.Field(e.Options);
}

// Serves both the install and the uninstall deletions, so a change here alters two lists.
template <class Fields, RecordOf<TDeleteEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Name);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.DeleteType);
}

// Also shared by two lists, the run and the uninstall run entries.
template <class Fields, RecordOf<TRunEntry> Entry>
void VisitFields(Fields& f, Entry& e) {
  f.String(e.Filename);
  f.String(e.Parameters);
  f.String(e.WorkingDir);
  f.String(e.RunOnceKey);
  f.String(e.StatusText);
  f.String(e.Description);
  f.String(e.Components);
  f.String(e.Tasks);
  f.String(e.Languages);
  f.String(e.Check);
  f.Field(e.MinVersion);
  f.Field(e.OnlyBelowVersion);
  f.Field(e.ShowCmd);
  f.Field(e.Wait);
  f.Field(e.Options);
}

// The stored record sizes and string counts, and where the two version
// requirements lie in the stored layout (string slots count 4 bytes each; 0:
// the record has none).
struct TStoredLayout {
  // A string counts only 4 bytes here, the size of its length prefix. A stored record is therefore
  // this long when all its strings are empty, and longer by their bytes otherwise.
  std::size_t RecordSize = 0;
  std::size_t Strings = 0;
  std::size_t MinVersionOffset = 0;
  std::size_t OnlyBelowVersionOffset = 0;

  // What the reader fetches in one go: for the header 244 - 4 * 23 = 152.
  constexpr std::size_t FixedSize() const { return RecordSize - 4 * Strings; }
  friend constexpr bool operator==(const TStoredLayout&, const TStoredLayout&) = default;
};

// A record without a row of its own gets zeros, so its fixed size is 0 and the reader throws at
// its first fixed field.
template <class Record>
inline constexpr TStoredLayout StoredLayout = {};
// The columns follow the members of TStoredLayout: size, strings, then the two offsets, which lie
// 10 bytes apart wherever they are present.
template <> inline constexpr TStoredLayout StoredLayout<TSetupHeader>{244, 23, 180, 190};
template <> inline constexpr TStoredLayout StoredLayout<TLanguageEntry>{64, 10, 0, 0};
template <> inline constexpr TStoredLayout StoredLayout<TTypeEntry>{46, 4, 16, 26};
template <> inline constexpr TStoredLayout StoredLayout<TComponentEntry>{62, 5, 33, 43};
template <> inline constexpr TStoredLayout StoredLayout<TTaskEntry>{50, 6, 29, 39};
template <> inline constexpr TStoredLayout StoredLayout<TDirEntry>{49, 6, 28, 38};
template <> inline constexpr TStoredLayout StoredLayout<TFileEntry>{69, 7, 28, 38};
template <> inline constexpr TStoredLayout StoredLayout<TFileLocationEntry>{57, 0, 0, 0};
template <> inline constexpr TStoredLayout StoredLayout<TIconEntry>{72, 10, 40, 50};
template <> inline constexpr TStoredLayout StoredLayout<TIniEntry>{53, 8, 32, 42};
template <> inline constexpr TStoredLayout StoredLayout<TRegistryEntry>{59, 8, 32, 42};
template <> inline constexpr TStoredLayout StoredLayout<TDeleteEntry>{41, 5, 20, 30};
template <> inline constexpr TStoredLayout StoredLayout<TRunEntry>{66, 10, 40, 50};

// Measures what VisitFields describes; the tests hold it against the table
// above for every record.
class TLayoutMeasure {
 public:
  void String(const std::string&) {
    // As long as only strings were seen, the size is 4 times their number. Two strings and a
    // one-byte field make 9, not 8, so a third string sets the flag.
    if (Layout.RecordSize != 4 * Layout.Strings) StringAfterFixedField = true;
    ++Layout.Strings;
    Layout.RecordSize += 4;
  }
  template <class T>
  void Field(const T&) {
    if constexpr (std::is_same_v<T, TVersionRequirement>) {
      // 0 can mean "not seen yet" because records with version requirements begin with strings.
      // For TDeleteEntry the first lies at 5 * 4 = 20, the second at 30.
      if (Layout.MinVersionOffset == 0) {
        Layout.MinVersionOffset = Layout.RecordSize;
      } else {
        Layout.OnlyBelowVersionOffset = Layout.RecordSize;
      }
    }
    // Added last, so that the offsets noted above are where the field starts, not where it ends.
    Layout.RecordSize += StoredSize<T>;
  }

  TStoredLayout Layout;
  bool StringAfterFixedField = false;
};

template <class Record>
TLayoutMeasure MeasureFields() {
  // An empty record will do, since only the types and order of its members are measured.
  Record record{};
  TLayoutMeasure measure;
  VisitFields(measure, record);
  return measure;
}

}  // namespace package
