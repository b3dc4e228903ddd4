// The uninstaller's messages: the active language's messages file image,
// its record and, on the uninstaller program, the trailer.
#include "install/UninstallerMessages.h"

#include <algorithm>

#include "package/Languages.h"
#include "sysops/OperationErrors.h"
#include "win/Api.h"

namespace install {

namespace {

constexpr std::size_t FontNameField = 32;  // a length byte and up to 31 characters
// The record's layout: the ID in bytes 0 to 7, the name's length at 8, its characters from 9 to
// 39, the font size from 40 to 43.
constexpr std::size_t FontNameOffset = 8;
constexpr std::size_t FontSizeOffset = 40;

// Writes the lowest byte first whatever the host's byte order: 0x00012C00 becomes 00 2C 01 00. The
// string must already hold at + 4 bytes.
void PutLittle32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A short write counts as a failure even when WriteFile reports success.
void WriteAll(win::HANDLE file, const std::string& bytes) {
  win::DWORD written = 0;
  if (!win::WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written) || written != bytes.size())
    sysops::RaiseFunctionFailedError("WriteFile");
}

}  // namespace

std::string UninstallerMessages() {
  const package::TLanguageEntry& language = package::ActiveLanguageRecord;
  // Starting from zeros leaves the unused part of the font name field filled with zero bytes.
  std::string record(UninstallerMessagesRecordSize, '\0');
  std::copy(UninstallerMessagesID.begin(), UninstallerMessagesID.end(), record.begin());
  // A longer name is cut to 31 bytes, so it can't run into the font size at offset 40.
  const std::size_t nameLength = std::min(language.DialogFontName.size(), FontNameField - 1);
  record[FontNameOffset] = static_cast<char>(nameLength);
  std::copy_n(language.DialogFontName.begin(), nameLength, record.begin() + FontNameOffset + 1);
  PutLittle32(record, FontSizeOffset, static_cast<std::uint32_t>(language.DialogFontSize));
  return language.Data + record;
}

void AppendUninstallMessages(win::HANDLE file) {
  win::LONGLONG size = 0;
  // Moving to the end also yields the old file size, which is where the image will start; it must
  // be taken before anything is written.
  if (!win::SetFilePointerEx(file, 0, &size, win::FILE_END)) sysops::RaiseFunctionFailedError("SetFilePointer");
  // The trailer holds a 32-bit offset.
  if (size > 0x7FFFFFFF) sysops::RaiseFunctionFailedError("SetFilePointer", win::ERROR_ARITHMETIC_OVERFLOW);
  std::string trailer(UninstallerMessagesTrailerSize, '\0');
  std::copy(UninstallerMessagesTrailerID.begin(), UninstallerMessagesTrailerID.end(), trailer.begin());
  PutLittle32(trailer, UninstallerMessagesTrailerID.size(), static_cast<std::uint32_t>(size));
  WriteAll(file, UninstallerMessages() + trailer);
}

}  // namespace install
