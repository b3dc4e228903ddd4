// The setup data records come out of a block whose checksums only prove that
// the builder wrote them: reading them must either fail with the corrupted-data
// error or yield records that the builder writes back and the reader reads
// again unchanged. The first input byte picks the running Windows; the rest
// is the payload of block 1 followed by that of block 2.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "package/RecordReader.h"
#include "package/ZlibErrors.h"
#include "packbuild/RecordWriter.h"

namespace {

using namespace package;

constexpr TWindowsVersion Versions[] = {
    {0x040A08AE, 0, false},      // Windows 98
    {0x05000893, 0x0400, true},  // Windows 2000 SP4
    {0x06011DB1, 0x0100, true},  // Windows 7 SP1
};

TSetupData ReadBothBlocks(TRecordSource& source, const TWindowsVersion& running) {
  TSetupData data;
  ReadSetupBlock1(source, data, running);
  ReadSetupBlock2(source, data);
  return data;
}

void SetCountsFromLists(TSetupHeader& header, const TSetupData& data) {
  header.NumLanguageEntries = static_cast<std::int32_t>(data.LanguageEntries.size());
  header.NumTypeEntries = static_cast<std::int32_t>(data.TypeEntries.size());
  header.NumComponentEntries = static_cast<std::int32_t>(data.ComponentEntries.size());
  header.NumTaskEntries = static_cast<std::int32_t>(data.TaskEntries.size());
  header.NumDirEntries = static_cast<std::int32_t>(data.DirEntries.size());
  header.NumFileEntries = static_cast<std::int32_t>(data.FileEntries.size());
  header.NumFileLocationEntries = static_cast<std::int32_t>(data.FileLocationEntries.size());
  header.NumIconEntries = static_cast<std::int32_t>(data.IconEntries.size());
  header.NumIniEntries = static_cast<std::int32_t>(data.IniEntries.size());
  header.NumRegistryEntries = static_cast<std::int32_t>(data.RegistryEntries.size());
  header.NumInstallDeleteEntries = static_cast<std::int32_t>(data.InstallDeleteEntries.size());
  header.NumUninstallDeleteEntries = static_cast<std::int32_t>(data.UninstallDeleteEntries.size());
  header.NumRunEntries = static_cast<std::int32_t>(data.RunEntries.size());
  header.NumUninstallRunEntries = static_cast<std::int32_t>(data.UninstallRunEntries.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TWindowsVersion& running = Versions[data[0] % std::size(Versions)];
  TMemoryRecordSource source(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  TSetupData read;
  try {
    read = ReadBothBlocks(source, running);
  } catch (const EZlibDataError&) {
    return 0;
  }

  // What was kept passes the filter again, so a second reading keeps it all.
  const std::string written = packbuild::SetupBlock1Payload(read) + packbuild::SetupBlock2Payload(read);
  TMemoryRecordSource again(written);
  TSetupData reread = ReadBothBlocks(again, running);
  SetCountsFromLists(read.Header, read);
  if (!(reread == read) || again.Remaining() != 0) std::abort();
  return 0;
}
