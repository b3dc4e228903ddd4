// Type libraries in the MSFT format, made byte by byte for the tests of the
// type library reader and registration: a header, the segment directory,
// and the type info, GUID, name and string tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/PeImageBuilder.h"

namespace sysopstest {

// Data4 is one number, so that a GUID can be written in the order its text form reads.
struct TestGuid {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint64_t Data4 = 0;  // the eight bytes, first one highest
};

struct TestTypeInfo {
  // Must stay below 0x20, since it is combined by OR with 0x2120 in the record's first word.
  std::uint32_t Kind = 0;
  std::uint32_t Flags = 0;
  TestGuid Guid;
  std::string Name;
};

struct TestTypeLibrary {
  TestGuid Guid;
  std::uint16_t Major = 1;
  std::uint16_t Minor = 0;
  std::uint32_t Lcid = 0;
  std::uint32_t SysKind = 1;  // SYS_WIN32
  std::uint32_t Flags = 0;
  std::string Name;
  std::string DocString;  // empty: none
  std::string HelpFile;   // empty: none
  std::vector<TestTypeInfo> TypeInfos;
};

// The tables are filled first, because the type records and the header store offsets into them.
// Those offsets count from the start of the table, while the segment directory holds offsets from
// the start of the file.
inline std::string MakeMsftTypeLibrary(const TestTypeLibrary& spec) {
  using cvtest::PutLittleEndian;
  std::string guids;
  std::string names;
  std::string strings;
  // Appends a 24-byte entry, the GUID and two words of 0xFFFFFFFF, and returns its offset. After
  // four types the library's own GUID is at 96.
  auto addGuid = [&](const TestGuid& guid) {
    std::size_t at = guids.size();
    PutLittleEndian(guids, at, guid.Data1, 4);
    PutLittleEndian(guids, at + 4, guid.Data2, 2);
    PutLittleEndian(guids, at + 6, guid.Data3, 2);
    // Highest byte first, unlike the little-endian fields before it: 0x1122334455667788 is written
    // as 11 22 up to 88.
    for (int i = 0; i < 8; ++i) guids.push_back(static_cast<char>(guid.Data4 >> (56 - 8 * i)));
    PutLittleEndian(guids, at + 16, 0xFFFFFFFFu, 4);
    PutLittleEndian(guids, at + 20, 0xFFFFFFFFu, 4);
    return static_cast<std::uint32_t>(at);
  };
  // An entry is three words and the text, padded to a multiple of four. "CvLib" takes 12 + 5 = 17
  // bytes and three of padding, 20 in all.
  auto addName = [&](const std::string& name) {
    std::size_t at = names.size();
    PutLittleEndian(names, at, 0xFFFFFFFFu, 4);
    PutLittleEndian(names, at + 4, 0xFFFFFFFFu, 4);
    // The length has only the low byte, so a name must be shorter than 256 characters.
    PutLittleEndian(names, at + 8, 0x3800 | name.size(), 4);  // the high bytes hold a hash
    names += name;
    names.resize((names.size() + 3) & ~std::size_t{3}, 'W');
    return static_cast<std::uint32_t>(at);
  };
  auto addString = [&](const std::string& text) {
    // This offset means that there is no string; nothing is added to the table.
    if (text.empty()) return 0xFFFFFFFFu;
    std::size_t at = strings.size();
    // A two-byte length comes before the text, which has no terminator.
    PutLittleEndian(strings, at, text.size(), 2);
    strings += text;
    strings.resize((strings.size() + 3) & ~std::size_t{3}, 'W');
    return static_cast<std::uint32_t>(at);
  };

  std::string typeInfos;
  for (const TestTypeInfo& info : spec.TypeInfos) {
    std::size_t at = typeInfos.size();
    // Sizes the whole 0x64-byte record with zeros first, so the fields not set below are 0.
    typeInfos.resize(at + 0x64, '\0');
    PutLittleEndian(typeInfos, at, 0x2120 | info.Kind, 4);  // alignment bits above the kind
    PutLittleEndian(typeInfos, at + 0x2C, addGuid(info.Guid), 4);
    PutLittleEndian(typeInfos, at + 0x30, info.Flags, 4);
    PutLittleEndian(typeInfos, at + 0x34, addName(info.Name), 4);
  }
  const std::uint32_t libraryGuid = addGuid(spec.Guid);
  const std::uint32_t libraryName = addName(spec.Name);
  const std::uint32_t docString = addString(spec.DocString);
  const std::uint32_t helpFile = addString(spec.HelpFile);

  std::string file;
  // Stored little-endian, these are the letters MSFT.
  PutLittleEndian(file, 0x00, 0x5446534D, 4);
  PutLittleEndian(file, 0x04, 0x00010002, 4);
  PutLittleEndian(file, 0x08, libraryGuid, 4);
  PutLittleEndian(file, 0x0C, spec.Lcid, 4);
  PutLittleEndian(file, 0x10, spec.Lcid, 4);
  // 0x10 is set only when there is a help file.
  PutLittleEndian(file, 0x14, 0x40 | spec.SysKind | (spec.HelpFile.empty() ? 0 : 0x10), 4);
  // The minor version goes in the high half: 1.2 is stored as 0x00020001.
  PutLittleEndian(file, 0x18, spec.Major | static_cast<std::uint32_t>(spec.Minor) << 16, 4);
  PutLittleEndian(file, 0x1C, spec.Flags, 4);
  PutLittleEndian(file, 0x20, spec.TypeInfos.size(), 4);
  PutLittleEndian(file, 0x24, docString, 4);
  PutLittleEndian(file, 0x38, libraryName, 4);
  PutLittleEndian(file, 0x3C, helpFile, 4);
  PutLittleEndian(file, 0x40, 0xFFFFFFFFu, 4);
  PutLittleEndian(file, 0x4C, 0xFFFFFFFFu, 4);
  // The directory follows the 0x54-byte header and one word for each type. With four types it
  // starts at 100, and its 15 entries of 16 bytes put the first segment at 340.
  const std::size_t segmentDirectory = 0x54 + 4 * spec.TypeInfos.size();
  const std::size_t segmentsStart = segmentDirectory + 15 * 16;
  file.resize(segmentsStart, '\0');
  // Marks every segment as absent; placeSegment then overwrites the entries in use.
  for (std::size_t i = 0; i < 15; ++i) PutLittleEndian(file, segmentDirectory + 16 * i, 0xFFFFFFFFu, 4);
  auto placeSegment = [&](std::size_t index, const std::string& bytes) {
    // file.size() is the segment's offset only as long as the bytes have not been appended, so the
    // entry is written first.
    PutLittleEndian(file, segmentDirectory + 16 * index, file.size(), 4);
    PutLittleEndian(file, segmentDirectory + 16 * index + 4, bytes.size(), 4);
    PutLittleEndian(file, segmentDirectory + 16 * index + 8, 0xFFFFFFFFu, 4);
    PutLittleEndian(file, segmentDirectory + 16 * index + 12, 0x0F, 4);
    file += bytes;
  };
  // The index is the segment's fixed place in the directory: 0 type infos, 5 GUIDs, 7 names, 8
  // strings.
  placeSegment(0, typeInfos);
  placeSegment(5, guids);
  placeSegment(7, names);
  placeSegment(8, strings);
  return file;
}

}  // namespace sysopstest
