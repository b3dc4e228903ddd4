// Decoding the stored records field by field, little-endian.
#include "package/RecordReader.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "package/RecordFields.h"
#include "package/ZlibErrors.h"

namespace package {

namespace {

// Strings and images arrive in pieces of this size, so that a damaged length
// costs no more memory than the data actually stored.
constexpr std::size_t PieceSize = 8192;

// The largest fixed part of any record (the header's).
constexpr std::size_t MaxFixedSize = 152;

// The bytes 2C 01 00 00 give 300. Each is widened to unsigned before the shift, as a plain byte
// would become a signed int and the top one could reach its sign bit.
std::uint32_t ReadLength(TRecordSource& source) {
  std::uint8_t bytes[4];
  source.Read(bytes, sizeof(bytes));
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Replaces what bytes held. A length of 20000 arrives as pieces of 8192, 8192 and 3616; a length
// of 0 reads nothing and leaves the string empty. If the source raises, the pieces so far stay in
// the string.
void ReadBytes(TRecordSource& source, std::uint32_t length, std::string& bytes) {
  bytes.clear();
  while (bytes.size() < length) {
    const std::size_t at = bytes.size();
    const std::size_t piece = std::min<std::size_t>(length - at, PieceSize);
    bytes.resize(at + piece);
    source.Read(bytes.data() + at, static_cast<std::uint32_t>(piece));
  }
}

// Takes the strings from the source one by one, then the whole fixed part in
// one read, and decodes the fixed fields from it.
class TFieldReader {
 public:
  // Fixed must hold fixedSize bytes, since Field reads that many into it. The assertion ties the
  // buffer to the header's table row, so enlarging the header's fixed part means raising
  // MaxFixedSize as well.
  TFieldReader(TRecordSource& source, std::size_t fixedSize) : Source(source), FixedSize(fixedSize) {
    static_assert(MaxFixedSize == StoredLayout<TSetupHeader>.FixedSize());
  }

  void String(std::string& s) { ReadBytes(Source, ReadLength(Source), s); }

  template <class T>
  void Field(T& value) {
    // Delayed until the first fixed field, because the strings before it vary in length and must
    // have left the source first. Reading the full stored size then leaves the source at the next
    // record.
    if (!FixedRead) {
      Source.Read(Fixed.data(), static_cast<std::uint32_t>(FixedSize));
      FixedRead = true;
    }
    Decode(value);
  }

 private:
  const std::uint8_t* Take(std::size_t count) {
    // A logic_error, not a data error: running past the end means that VisitFields and
    // StoredLayout disagree, whatever the data holds. The last field may end exactly at FixedSize.
    if (Position + count > FixedSize) throw std::logic_error("record fields exceed the stored record size");
    const std::uint8_t* bytes = Fixed.data() + Position;
    Position += count;
    return bytes;
  }

  template <class T>
  void Decode(T& value) {
    // Must be tested before the integral case: bool is integral too, but std::make_unsigned_t does
    // not accept it.
    if constexpr (std::is_same_v<T, bool>) {
      value = *Take(1) != 0;
    } else if constexpr (std::is_enum_v<T>) {
      value = static_cast<T>(*Take(1));
    } else if constexpr (std::is_integral_v<T>) {
      const std::uint8_t* bytes = Take(sizeof(T));
      std::make_unsigned_t<T> bits = 0;
      // Collects the bits unsigned, lowest byte first, and converts at the end: FE FF FF FF read
      // as a 32-bit signed value gives -2.
      for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
      value = static_cast<T>(bits);
    } else if constexpr (std::is_same_v<T, TVersionRequirement>) {
      // Member by member, since the structure in memory may have padding that the stored form
      // lacks.
      Decode(value.WinVersion);
      Decode(value.NTVersion);
      Decode(value.NTServicePack);
    } else if constexpr (std::is_same_v<T, win::FILETIME>) {
      Decode(value.dwLowDateTime);
      Decode(value.dwHighDateTime);
    } else {
      const std::uint8_t* bytes = Take(StoredSize<T>);
      // Element n is bit n % 8 of byte n / 8: shBzip2Data, 32, is the lowest bit of the fifth
      // byte. Clear bits are written too, so nothing the set held before survives.
      for (std::size_t n = 0; n < T::Count; ++n) value.SetBit(n, (bytes[n / 8] >> (n % 8) & 1) != 0);
    }
  }

  TRecordSource& Source;
  const std::size_t FixedSize;
  std::array<std::uint8_t, MaxFixedSize> Fixed{};
  std::size_t Position = 0;
  bool FixedRead = false;
};

template <class Record>
void ReadRecord(TRecordSource& source, Record& record) {
  // A new reader for each record, as its position and its buffer belong to one fixed part only.
  TFieldReader reader(source, StoredLayout<Record>.FixedSize());
  VisitFields(reader, record);
}

// Appends to the list without emptying it, so reading into used setup data would add to the old
// entries.
template <class Entry>
void ReadAllEntries(TRecordSource& source, std::int32_t count, std::vector<Entry>& list) {
  count = CheckedCount(count);
  for (std::int32_t i = 0; i < count; ++i) {
    Entry entry;
    ReadEntry(source, entry);
    list.push_back(std::move(entry));
  }
}

// Passes a missing position table on as null, which ReadEntries takes as "record no positions".
std::vector<std::int32_t>* PositionsOf(TEntryFilePositions* filePositions, TEntryType type) {
  return filePositions ? &(*filePositions)[type] : nullptr;
}

// The lists after the setup types, in stored order, each read by readList
// (count, list, type), then the images.
template <class ReadList>
void ReadRemainingLists(TRecordSource& source, TSetupData& data, ReadList readList) {
  // The header must be read already, as its counts drive every list. They tell how many entries
  // are stored, so a filtered list may end up shorter than its count. Both the filtered and the
  // unfiltered reading share this order; swapping two lines would decode one kind of record as
  // another.
  const TSetupHeader& header = data.Header;
  readList(header.NumComponentEntries, data.ComponentEntries, seComponent);
  readList(header.NumTaskEntries, data.TaskEntries, seTask);
  readList(header.NumDirEntries, data.DirEntries, seDir);
  readList(header.NumFileEntries, data.FileEntries, seFile);
  readList(header.NumIconEntries, data.IconEntries, seIcon);
  readList(header.NumIniEntries, data.IniEntries, seIni);
  readList(header.NumRegistryEntries, data.RegistryEntries, seRegistry);
  readList(header.NumInstallDeleteEntries, data.InstallDeleteEntries, seInstallDelete);
  readList(header.NumUninstallDeleteEntries, data.UninstallDeleteEntries, seUninstallDelete);
  readList(header.NumRunEntries, data.RunEntries, seRun);
  readList(header.NumUninstallRunEntries, data.UninstallRunEntries, seUninstallRun);
  ReadStreamData(source, data.WizardImage);
  ReadStreamData(source, data.WizardSmallImage);
  // Without the option no such image is stored, and the attempt would take other bytes, or the end
  // of the block, for its length.
  if (header.Options.Contains(shBzip2Data)) ReadStreamData(source, data.Bzip2LibraryImage);
}

}  // namespace

// These overloads let the list templates pick the right record by the type of their entry.
void ReadEntry(TRecordSource& source, TSetupHeader& header) { ReadRecord(source, header); }
void ReadEntry(TRecordSource& source, TLanguageEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TTypeEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TComponentEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TTaskEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TDirEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TFileEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TFileLocationEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TIconEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TIniEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TRegistryEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TDeleteEntry& entry) { ReadRecord(source, entry); }
void ReadEntry(TRecordSource& source, TRunEntry& entry) { ReadRecord(source, entry); }

// Stored just like a string, so a length of 0 gives an empty image.
void ReadStreamData(TRecordSource& source, std::string& stream) { ReadBytes(source, ReadLength(source), stream); }

std::int32_t CheckedCount(std::int32_t count) {
  // Only a damaged header has one; reading on would misplace every later list.
  if (count < 0) RaiseDataError("zlib");
  return count;
}

void ReadSetupHeaderLanguagesAndTypes(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                                      TEntryFilePositions* filePositions) {
  // Comes first because the counts for both following lists are in it. Afterwards the source
  // stands at the component entries, where ReadRemainingEntriesAndImages must go on with the same
  // source and data.
  ReadEntry(source, data.Header);
  ReadAllEntries(source, data.Header.NumLanguageEntries, data.LanguageEntries);
  ReadEntries(source, data.Header.NumTypeEntries, running, data.TypeEntries, PositionsOf(filePositions, seType));
}

void ReadRemainingEntriesAndImages(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                                   TEntryFilePositions* filePositions) {
  // The list is auto& because each call brings a vector of another entry type.
  ReadRemainingLists(source, data, [&](std::int32_t count, auto& list, TEntryType type) {
    ReadEntries(source, count, running, list, PositionsOf(filePositions, type));
  });
}

void ReadSetupBlock1(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                     TEntryFilePositions* filePositions) {
  ReadSetupHeaderLanguagesAndTypes(source, data, running, filePositions);
  ReadRemainingEntriesAndImages(source, data, running, filePositions);
}

void ReadSetupBlock1Unfiltered(TRecordSource& source, TSetupData& data) {
  ReadEntry(source, data.Header);
  ReadAllEntries(source, data.Header.NumLanguageEntries, data.LanguageEntries);
  ReadAllEntries(source, data.Header.NumTypeEntries, data.TypeEntries);
  // The entry type only selects a position table, and positions equal list indexes when nothing is
  // dropped, so it is ignored.
  ReadRemainingLists(source, data,
                     [&](std::int32_t count, auto& list, TEntryType) { ReadAllEntries(source, count, list); });
}

// The count comes from the header, so block 1 must have been read into the same data before;
// source is then the one for block 2.
void ReadSetupBlock2(TRecordSource& source, TSetupData& data) {
  ReadAllEntries(source, data.Header.NumFileLocationEntries, data.FileLocationEntries);
}

}  // namespace package
