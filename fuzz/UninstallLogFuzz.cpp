// An uninstall data file is read back by the uninstaller after it lay on the
// user's disk for years: any bytes must give records or a clear refusal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uninstlog/StringListEncoding.h"
#include "uninstlog/UninstallLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    uninstlog::TUninstallLogFileContents contents = uninstlog::ParseUninstallLogFile(bytes, "fuzz.dat");
    if (contents.Records.size() != static_cast<std::size_t>(contents.Header.RecordCount)) std::abort();
    for (const uninstlog::TStoredRecord& record : contents.Records) uninstlog::DecodeStringList(record.Data);
  } catch (const uninstlog::EUninstallLogDamaged&) {
  }
  return 0;
}
