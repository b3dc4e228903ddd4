/*
 * Keeps the list of records in memory and writes it to the data file. Save lets TLogFileWriter own
 * the handle and TBlockWriter cut record headers and data into checksummed blocks, then goes back
 * to the start and writes the file header last, once the record count and data end are known.
 * LogBelongsToApp reads only that header to match a file to an application.
 */
#include "uninstlog/UninstallLog.h"

#include <algorithm>
#include <utility>

#include "package/Crc32.h"
#include "package/InOutError.h"
#include "uninstlog/StringListEncoding.h"
#include "win/Api.h"

namespace uninstlog {

namespace {

// The data file open for Save: closed however Save ends.
class TLogFileWriter {
 public:
  TLogFileWriter(const std::string& fileName, bool append) {
    // Share mode 0 keeps others from opening the file during Save. If opening fails the
    // constructor throws and the destructor does not run, so the invalid handle is not closed.
    File = win::CreateFile(fileName, win::GENERIC_READ | win::GENERIC_WRITE, 0,
                           append ? win::OPEN_EXISTING : win::CREATE_ALWAYS, 0);
    if (File == win::INVALID_HANDLE_VALUE) package::RaiseLastInOutError();
  }
  TLogFileWriter(const TLogFileWriter&) = delete;
  TLogFileWriter& operator=(const TLogFileWriter&) = delete;
  ~TLogFileWriter() { win::CloseHandle(File); }

  void Write(const void* data, std::size_t size) {
    win::DWORD written = 0;
    if (!win::WriteFile(File, data, static_cast<win::DWORD>(size), &written)) package::RaiseLastInOutError();
    if (written != size) throw package::EInOutError(win::ERROR_HANDLE_DISK_FULL);
  }
  std::string Read(std::size_t size) {
    std::string bytes(size, '\0');
    win::DWORD read = 0;
    if (!win::ReadFile(File, bytes.data(), static_cast<win::DWORD>(size), &read)) package::RaiseLastInOutError();
    if (read != size) throw package::EInOutError(win::ERROR_HANDLE_EOF);
    return bytes;
  }
  void Seek(win::LONGLONG position) {
    if (!win::SetFilePointerEx(File, position, nullptr, win::FILE_BEGIN)) package::RaiseLastInOutError();
  }
  win::LONGLONG Position() {
    win::LONGLONG position = 0;
    if (!win::SetFilePointerEx(File, 0, &position, win::FILE_CURRENT)) package::RaiseLastInOutError();
    return position;
  }

 private:
  win::HANDLE File;
};

// Cuts the record stream into blocks of LogBlockSize with their headers.
class TBlockWriter {
 public:
  explicit TBlockWriter(TLogFileWriter& file) : File(file) {}

  // Records do not align with blocks: with 4090 bytes buffered, a 10-byte header puts 6 in this
  // block and 4 in the next.
  void Append(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t piece = std::min(bytes.size(), LogBlockSize - Buffer.size());
      Buffer.append(bytes.substr(0, piece));
      bytes.remove_prefix(piece);
      if (Buffer.size() == LogBlockSize) Flush();
    }
  }
  // Must be called once after the last Append, since the destructor writes nothing. An empty
  // buffer writes no block, so a log without records has none.
  void Flush() {
    if (Buffer.empty()) return;
    std::string header(LogBlockHeaderSize, '\0');
    auto size = static_cast<std::uint32_t>(Buffer.size());
    std::uint32_t fields[3] = {size, ~size, package::GetCRC32(Buffer.data(), Buffer.size())};
    for (int f = 0; f < 3; ++f)
      for (int i = 0; i < 4; ++i) header[4 * f + i] = static_cast<char>(fields[f] >> (8 * i));
    File.Write(header.data(), header.size());
    File.Write(Buffer.data(), Buffer.size());
    Buffer.clear();
  }

 private:
  TLogFileWriter& File;
  std::string Buffer;
};

// Ten bytes, low byte first: type at 0, extra value at 2, payload length at 6.
// ParseUninstallLogFile reads the same layout.
std::string RecordHeader(const TStoredRecord& record) {
  std::string header(LogRecordHeaderSize, '\0');
  header[0] = static_cast<char>(record.Typ);
  header[1] = static_cast<char>(record.Typ >> 8);
  auto payload = static_cast<std::uint32_t>(record.Data.size());
  for (int i = 0; i < 4; ++i) {
    header[2 + i] = static_cast<char>(record.ExtraValue >> (8 * i));
    header[6 + i] = static_cast<char>(payload >> (8 * i));
  }
  return header;
}

}  // namespace

void TUninstallLog::Clear() {
  List.clear();
  AppId.clear();
  AppName.clear();
  Flags = 0;
}

void TUninstallLog::AddRecord(std::uint16_t typ, std::string data, std::uint32_t extraValue) {
  List.push_back({typ, extraValue, std::move(data)});
}

void TUninstallLog::Add(std::uint16_t typ, const std::vector<std::string>& strings, std::uint32_t extraValue) {
  AddRecord(typ, EncodeStringList(strings), extraValue);
  Version = std::max(Version, 7);
}

void TUninstallLog::Save(const std::string& fileName, bool append, bool renameApp) {
  TLogFileWriter file(fileName, append);
  TUninstallLogHeader header;
  if (append) {
    header = DecodeLogHeader(file.Read(LogFileHeaderSize));
    // New blocks start where the old data ended. The old header stays in place until the end of
    // Save, so a failure before that leaves it describing the earlier records only.
    file.Seek(header.DataEndOffset);
  } else {
    // Reserves the header's place with zeros, which do not match the log ID if saving stops early.
    file.Write(std::string(LogFileHeaderSize, '\0').data(), LogFileHeaderSize);
  }
  TBlockWriter blocks(file);
  for (const TStoredRecord& record : List) {
    blocks.Append(RecordHeader(record));
    blocks.Append(record.Data);
    ++header.RecordCount;
  }
  blocks.Flush();
  header.DataEndOffset = static_cast<std::int32_t>(file.Position());
  header.ID = LogFileIDBytes();
  header.AppId = AppId.substr(0, LogHeaderStringSize - 1);
  if (!append || renameApp) header.AppName = AppName.substr(0, LogHeaderStringSize - 1);
  // Merges with what the file had: the higher version stays, and flags are added but not cleared.
  header.Version = std::max(header.Version, Version);
  header.Flags |= Flags;
  // Comes after the other fields are set. The CRC field itself lies outside the 444 bytes covered,
  // so its old value does not matter.
  header.CRC = LogHeaderCRC(EncodeLogHeader(header));
  file.Seek(0);
  std::string encoded = EncodeLogHeader(header);
  file.Write(encoded.data(), encoded.size());
}

bool TUninstallLog::MayRemoveSharedFile(const std::string&) { return true; }

void TUninstallLog::UndoProgress(std::int32_t, std::int32_t) {}

bool LogBelongsToApp(const std::string& fileName, const std::string& appId) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING, 0);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  std::string bytes(LogFileHeaderSize, '\0');
  win::DWORD read = 0;
  bool ok = win::ReadFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &read) && read == bytes.size();
  win::CloseHandle(file);
  if (!ok) return false;
  TUninstallLogHeader header = DecodeLogHeader(bytes);
  // The checksum is taken over the bytes as read, and LogHeaderAnyCRC passes in its place, as in
  // ParseUninstallLogFile.
  return (header.CRC == LogHeaderAnyCRC || header.CRC == LogHeaderCRC(bytes)) && header.ID == LogFileIDBytes() &&
         header.AppId == appId;
}

}  // namespace uninstlog
