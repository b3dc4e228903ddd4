// Encoding the records field by field, little-endian, through the same field
// lists the reader decodes with.
#include "packbuild/RecordWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "package/RecordFields.h"

namespace packbuild {

namespace {

using namespace package;

// Converts to the unsigned type first so that the shifts work on plain bits, then emits the lowest
// byte first whatever the host's byte order. A 32-bit -2 becomes FE FF FF FF.
template <class T>
void AppendLittleEndian(std::string& out, T value) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
}

// The check has to come before the cast: a length of 2^32 + 3 would otherwise be stored as 3, and
// a reader would take the rest of the text for the fields that follow.
void AppendLength(std::string& out, std::size_t length) {
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("a string of the setup data is 4 GB or longer");
  }
  AppendLittleEndian(out, static_cast<std::uint32_t>(length));
}

// The visitor that VisitFields drives over a record; the order of the calls is the order of the
// bytes. It appends to the caller's string through a reference, so that string must outlive it.
class TFieldWriter {
 public:
  explicit TFieldWriter(std::string& out) : Out(out) {}

  void String(const std::string& s) {
    AppendLength(Out, s.size());
    Out += s;
  }

  template <class T>
  void Field(const T& value) {
    // bool has to be tested before the integral case: it is an integral type too, and
    // make_unsigned does not accept it.
    if constexpr (std::is_same_v<T, bool>) {
      Out.push_back(value ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
      // An enumeration takes one byte, so only values up to 255 survive the cast.
      Out.push_back(static_cast<char>(value));
    } else if constexpr (std::is_integral_v<T>) {
      AppendLittleEndian(Out, value);
    } else if constexpr (std::is_same_v<T, TVersionRequirement>) {
      Field(value.WinVersion);
      Field(value.NTVersion);
      Field(value.NTServicePack);
    } else if constexpr (std::is_same_v<T, win::FILETIME>) {
      Field(value.dwLowDateTime);
      Field(value.dwHighDateTime);
    } else {
      // What remains is a set of flags. All its bytes are appended as zeros, then member n sets
      // bit n % 8 of byte n / 8: member 10 gives 04 in the second byte. StoredSize must cover
      // Count bits, or the indexing runs past the appended bytes.
      const std::size_t first = Out.size();
      Out.append(StoredSize<T>, '\0');
      for (std::size_t n = 0; n < T::Count; ++n) {
        if (value.TestBit(n)) Out[first + n / 8] = static_cast<char>(Out[first + n / 8] | 1 << (n % 8));
      }
    }
  }

 private:
  std::string& Out;
};

// Works for every record type that has a field list in VisitFields; a field missing from that list
// is not written.
template <class Record>
void WriteRecord(std::string& out, const Record& record) {
  TFieldWriter writer(out);
  VisitFields(writer, record);
}

// Throws rather than let a large size wrap to a negative count in the header.
template <class Entry>
std::int32_t CountOf(const std::vector<Entry>& list) {
  if (list.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("a list of the setup data has more than 2^31 - 1 entries");
  }
  return static_cast<std::int32_t>(list.size());
}

// Writes no count and no separator, so an empty list leaves no trace here; the count in the header
// is what tells a reader where the list ends.
template <class Entry>
void WriteAll(std::string& out, const std::vector<Entry>& list) {
  for (const Entry& entry : list) WriteEntry(out, entry);
}

}  // namespace

void WriteEntry(std::string& out, const TSetupHeader& header) { WriteRecord(out, header); }
void WriteEntry(std::string& out, const TLanguageEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TTypeEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TComponentEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TTaskEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TDirEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TFileEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TFileLocationEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TIconEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TIniEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TRegistryEntry& entry) { WriteRecord(out, entry); }
// Serves both the install and the uninstall delete lists, as the TRunEntry overload serves both
// run lists.
void WriteEntry(std::string& out, const TDeleteEntry& entry) { WriteRecord(out, entry); }
void WriteEntry(std::string& out, const TRunEntry& entry) { WriteRecord(out, entry); }

// An empty stream still takes four zero bytes, which keeps the streams behind it in their place.
void WriteStreamData(std::string& out, std::string_view stream) {
  AppendLength(out, stream.size());
  out += stream;
}

std::string SetupBlock1Payload(const TSetupData& data) {
  // Without the option the engine never reads the image: it would be lost.
  if (!data.Header.Options.Contains(shBzip2Data) && !data.Bzip2LibraryImage.empty()) {
    throw std::invalid_argument("a bzip2 library image needs the shBzip2Data option");
  }
  // The counts go into a copy because data is const; the caller's header keeps its old numbers.
  TSetupHeader header = data.Header;
  header.NumLanguageEntries = CountOf(data.LanguageEntries);
  header.NumTypeEntries = CountOf(data.TypeEntries);
  header.NumComponentEntries = CountOf(data.ComponentEntries);
  header.NumTaskEntries = CountOf(data.TaskEntries);
  header.NumDirEntries = CountOf(data.DirEntries);
  header.NumFileEntries = CountOf(data.FileEntries);
  // The entries themselves go into block 2, which carries no count, so their number has to be
  // stored here.
  header.NumFileLocationEntries = CountOf(data.FileLocationEntries);
  header.NumIconEntries = CountOf(data.IconEntries);
  header.NumIniEntries = CountOf(data.IniEntries);
  header.NumRegistryEntries = CountOf(data.RegistryEntries);
  header.NumInstallDeleteEntries = CountOf(data.InstallDeleteEntries);
  header.NumUninstallDeleteEntries = CountOf(data.UninstallDeleteEntries);
  header.NumRunEntries = CountOf(data.RunEntries);
  header.NumUninstallRunEntries = CountOf(data.UninstallRunEntries);

  std::string out;
  // The order of these calls is the format. The header comes first because its counts delimit the
  // lists, and lists of the same record type, such as the two delete lists, could be swapped
  // without any complaint from the compiler.
  WriteEntry(out, header);
  WriteAll(out, data.LanguageEntries);
  WriteAll(out, data.TypeEntries);
  WriteAll(out, data.ComponentEntries);
  WriteAll(out, data.TaskEntries);
  WriteAll(out, data.DirEntries);
  WriteAll(out, data.FileEntries);
  WriteAll(out, data.IconEntries);
  WriteAll(out, data.IniEntries);
  WriteAll(out, data.RegistryEntries);
  WriteAll(out, data.InstallDeleteEntries);
  WriteAll(out, data.UninstallDeleteEntries);
  WriteAll(out, data.RunEntries);
  WriteAll(out, data.UninstallRunEntries);
  WriteStreamData(out, data.WizardImage);
  WriteStreamData(out, data.WizardSmallImage);
  // Without the option not even a zero length is written; with it, an empty image is stored as a
  // length of 0.
  if (header.Options.Contains(shBzip2Data)) WriteStreamData(out, data.Bzip2LibraryImage);
  return out;
}

std::string SetupBlock2Payload(const TSetupData& data) {
  std::string out;
  WriteAll(out, data.FileLocationEntries);
  return out;
}

}  // namespace packbuild
