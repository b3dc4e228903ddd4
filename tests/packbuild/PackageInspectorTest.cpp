// Finding the setup data of a package the way inspect does: by our offset
// table, by the identification behind a loader stub, at a given offset; and
// a damaged package gives the reader's error, never a listing.
#include "packbuild/PackageInspector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoredRecordSamples.h"
#include "package/ZlibErrors.h"
#include "packbuild/PackageWriter.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"

namespace packbuild {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are; a file that can't be opened gives an empty string.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before a
  // test reads them.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a small definition with one language and one file, writes it as a real package and
// inspects the bytes after a test has altered them.
class PackageInspectorTest : public ::testing::Test {
 protected:
  PackageInspectorTest() {
    fs::create_directories(Prefix.HostPath("drive_c/in"));
    WriteHostFile(Sources / "data.txt", std::string(5000, 'd'));
    Definition.Header.AppName = "Inspected";
    Definition.Header.SliceBaseName = "part";
    Definition.Languages.push_back({recordtest::SampleOf<package::TLanguageEntry>().Value, {}});
    TFileDefinition file;
    file.Entry.DestName = "{app}\\data.txt";
    file.Source = Sources / "data.txt";
    Definition.Files.push_back(file);
    Definition.WizardImage = "BM";
    Definition.WizardSmallImage = "BM";
  }

  // The package file and SETUP.0 of the definition, as bytes.
  std::string SinglePackage() {
    // Both package helpers set the layout on the shared Definition before writing, so they can be
    // called in any order within a test.
    Definition.Output.Layout = TOutputLayout::SingleFile;
    return ReadHostFile(WritePackage(Definition, Built / "setup.cvp").SetupFile);
  }
  std::string SetupZero() {
    Definition.Output.Layout = TOutputLayout::Slices;
    return ReadHostFile(WritePackage(Definition, Built.Path()).SetupFile);
  }

  // Each call overwrites the same file, written through its host path and opened as C:\in\package.
  // Without an offset, InspectPackage has to find the setup data itself.
  TInspectedPackage Inspect(const std::string& bytes, std::optional<win::DWORD> offset = std::nullopt) {
    WriteHostFile(Prefix.HostPath("drive_c/in/package"), bytes);
    return InspectPackage("C:\\in\\package", offset);
  }

  cvtest::TempDirectory Sources;
  cvtest::TempDirectory Built;
  cvtest::TempPrefix Prefix;
  TPackageDefinition Definition;
};

TEST_F(PackageInspectorTest, FindsTheSetupDataBehindALoaderStub) {
  // The identification straddles the end of the search's first piece.
  const std::string stub(65536 - 10, 'L');
  // The identification begins at offset 65526, so its first 10 bytes end one 64 KB piece and the
  // rest opens the next. A search that looked at each piece alone would miss it.
  const TInspectedPackage found = Inspect(stub + SetupZero());
  EXPECT_EQ(found.FoundBy, TSetupDataSource::Identification);
  EXPECT_EQ(found.SetupDataOffset, stub.size());
  EXPECT_FALSE(found.FileDataOffset);
  EXPECT_EQ(found.SetupData.Header.AppName, "Inspected");
  EXPECT_EQ(found.SetupData.FileLocationEntries.size(), 1u);

  // Giving the offset the search found must lead to the same setup data; only FoundBy differs.
  const TInspectedPackage given = Inspect(stub + SetupZero(), static_cast<win::DWORD>(stub.size()));
  EXPECT_EQ(given.FoundBy, TSetupDataSource::GivenOffset);
  EXPECT_EQ(given.SetupData, found.SetupData);
}

TEST_F(PackageInspectorTest, ADamagedOffsetTableIsNotTrusted) {
  std::string package = SinglePackage();
  package[package.size() - 1] ^= 0x01;  // the table's CRC
  // With its table rejected, the package must still be found by searching, at offset 0 where its
  // setup data begins.
  const TInspectedPackage inspected = Inspect(package);
  EXPECT_EQ(inspected.FoundBy, TSetupDataSource::Identification);
  EXPECT_EQ(inspected.SetupDataOffset, 0u);
}

TEST_F(PackageInspectorTest, SetupDataMustCarryItsIdentification) {
  const std::string setup = SetupZero();
  struct Case {
    std::string Bytes;
    std::optional<win::DWORD> Offset;
    const char* Text;
  };
  // An offset that is given, or that comes from an intact table, is binding: the first two cases
  // fail although a search would find the identification at 0. The third cuts off the first 64
  // bytes and with them the identification.
  const Case cases[] = {
      {setup, 5, "no setup data identification at offset 5"},
      {setup + package::MakeOffsetTable({100, 0}), std::nullopt, "no setup data identification at offset 100"},
      {setup.substr(64), std::nullopt, "identification is nowhere in the file"},
      {"", std::nullopt, "identification is nowhere in the file"},
  };
  for (const Case& c : cases) {
    try {
      Inspect(c.Bytes, c.Offset);
      ADD_FAILURE() << c.Text;
    } catch (const EInspectError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Text), std::string::npos) << error.what();
    }
  }
  // A file that doesn't exist is reported with the same error type as one without setup data.
  EXPECT_THROW(InspectPackage("C:\\in\\missing"), EInspectError);
}

TEST_F(PackageInspectorTest, ADamagedPackageGivesTheReadersError) {
  const std::string package = SinglePackage();
  const std::size_t block1 = package::SetupDataIDSize;
  // The undamaged package is inspected first to learn where its setup data ends.
  const TInspectedPackage sound = Inspect(package);
  const std::size_t block2End = sound.SetupDataEnd;
  // The changed bytes lie behind the identification and before SetupDataEnd, from the first byte
  // of the first block to the last byte of the setup data. The package is thus still found, and
  // the damage reaches the reader.
  for (std::size_t at : {block1, block1 + 6, block1 + 200, block2End - 1}) {
    std::string damaged = package;
    damaged[at] ^= 0x20;
    EXPECT_THROW(Inspect(damaged), package::EZlibDataError) << "byte " << at;
  }
  // Cutting the end also removes the offset table, so the start is given as 0.
  EXPECT_THROW(Inspect(package.substr(0, block2End - 3), 0), package::EZlibDataError);
}

}  // namespace
}  // namespace packbuild
