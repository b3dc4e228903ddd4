/*
 * Builds a small package from files written on the host and makes it the setup data the engine
 * works on. AddFile and AddExternal append to Definition and hand back the new entry for the test
 * to adjust. Use then writes the package into the prefix, replaces package::SetupData with what
 * the writer returned and points the extractor at the new file. What is added or changed after Use
 * reaches the engine only through another call of Use.
 */
#include "FilesTestPackage.h"

#include <chrono>
#include <fstream>

#include "package/FileExtractor.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "startup/RunState.h"
#include "win/Api.h"

namespace installtest {

TTestPackage::TTestPackage() {
  Definition.Header.AppName = "Files Test";
  Definition.Header.AppNameWithVersion = "Files Test 1.0";
  Definition.Header.AppId = "FilesTest";
  Definition.Languages.push_back(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
}

TTestPackage::~TTestPackage() { package::FreeFileExtractor(); }

package::TFileEntry& TTestPackage::AddFile(const std::string& destName, const std::string& bytes,
                                           std::optional<std::filesystem::file_time_type> time) {
  // Sources are numbered and not named after destName, so two entries with the same destination
  // still have their own bytes.
  const std::filesystem::path source =
      std::filesystem::path(Sources.Path()) / ("source" + std::to_string(++SourceCount));
  // The temporary stream is closed at the end of this statement. The time has to be set after
  // that, because a later write would replace it.
  std::ofstream(source, std::ios::binary) << bytes;
  if (time) std::filesystem::last_write_time(source, *time);
  packbuild::TFileDefinition file;
  file.Entry.DestName = destName;
  file.Source = source;
  Definition.Files.push_back(file);
  return Definition.Files.back().Entry;
}

package::TFileEntry& TTestPackage::AddExternal(const std::string& sourcePath, const std::string& destName) {
  packbuild::TFileDefinition file;
  file.Entry.SourcePath = sourcePath;
  file.Entry.DestName = destName;
  Definition.Files.push_back(file);
  return Definition.Files.back().Entry;
}

void TTestPackage::Use(const cvtest::TempPrefix& prefix) {
  std::filesystem::create_directories(prefix.HostPath("drive_c/pkg"));
  HostFile = prefix.HostPath("drive_c/pkg/setup.cvp");
  const packbuild::TWrittenPackage written = packbuild::WritePackage(Definition, HostFile);
  FileDataOffset = written.Offsets.FileDataOffset;
  package::SetupData = written.SetupData;
  package::ActivateLanguage(0);
  package::FreeFileExtractor();
  package::TExtractionSource source;
  // The same file as HostFile, named as the engine sees it: drive_c/pkg in the prefix is C:\pkg.
  source.SourceExeFilename = "C:\\pkg\\setup.cvp";
  source.SourceDir = "C:\\pkg";
  source.FileDataOffset = written.Offsets.FileDataOffset;
  package::SetExtractionSource(source);
  startup::WizardDirValue = "C:\\App";
  win::CreateDirectory("C:\\SetupTemp");
  startup::TempDir = "C:\\SetupTemp";
}

std::filesystem::file_time_type TestFileTime(int days) {
  using namespace std::chrono;
  // TestFileTime(1) is midnight UTC on 2 June 2021; a negative count gives an earlier day.
  const auto moment = sys_days(year{2021} / 6 / 1) + days * 24h;
  return std::filesystem::file_time_type::clock::from_sys(
      time_point_cast<std::filesystem::file_time_type::duration>(moment));
}

// The length 4 is needed because the literal starts with a zero byte and would otherwise give an
// empty string. The result is 64 bytes long.
std::string TrueTypeFontBytes() { return std::string("\x00\x01\x00\x00", 4) + std::string(60, '\0'); }

}  // namespace installtest
