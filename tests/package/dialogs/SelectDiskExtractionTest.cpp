// The insert-disk dialog as the file extractor's disk question: a slice that
// is not where the extractor looks is found through the dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "DialogTestSupport.h"
#include "package/FileExtractor.h"
#include "package/dialogs/NewDisk.h"
#include "packbuild/PackageWriter.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace {

namespace fs = std::filesystem;

// Extracts one file from a package cut into slices while the second slice lies in another folder.
// The constructor builds the package, installs the dialog as the disk question and moves the slice
// away, so a test has just to schedule its answer and call Extract. LastSliceDir and the installed
// question are global state, which is why the destructor resets them for the next test.
class SelectDiskExtractionTest : public cvtest::DialogTest {
 protected:
  SelectDiskExtractionTest() {
    UseLanguages({cvtest::LanguageFromSource("English", "English")});
    package::LastSliceDir.clear();
    package::InstallSelectDisk();

    // A fixed seed gives the same bytes on each run. Random bytes hardly compress, so 120000 of
    // them need three slices of at most 50000.
    std::mt19937 random(11);
    Bytes.resize(120000);
    for (char& c : Bytes) c = static_cast<char>(random());
    fs::path source = fs::path(Sources.Path()) / "a.bin";
    std::ofstream(source, std::ios::binary) << Bytes;
    packbuild::TPackageDefinition definition;
    definition.Header.SliceBaseName = "data";
    definition.Languages.push_back(
        packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
    definition.Output = {packbuild::TOutputLayout::Slices, 50000, 1, false};
    packbuild::TFileDefinition file;
    file.Entry.DestName = "{app}\\a.bin";
    file.Source = source;
    definition.Files.push_back(file);
    // The host path drive_c/pkg and C:\pkg below are the same folder.
    Written = packbuild::WritePackage(definition, Prefix.HostPath("drive_c/pkg"));
    package::SetExtractionSource({"", "C:\\pkg", 0, "data", Written.SetupData.Header.DiskSliceCount, false});

    // Disk 2 is not where the extractor looks.
    fs::create_directories(Prefix.HostPath("drive_c/moved"));
    // Index 1 is the second slice; at() throws if the package was not split.
    fs::rename(Written.SliceFiles.at(1), Prefix.HostPath("drive_c/moved/data-2.bin"));
  }
  ~SelectDiskExtractionTest() override {
    package::FreeFileExtractor();
    package::SetSelectDiskProc(nullptr);
    package::LastSliceDir.clear();
  }

  // Unpacks the first file entry to C:\out.bin and returns what was written, read back through the
  // host path.
  std::string Extract() {
    const package::TFileLocationEntry& location =
        Written.SetupData.FileLocationEntries[Written.SetupData.FileEntries[0].LocationIndex];
    win::HANDLE out = win::CreateFile("C:\\out.bin", win::GENERIC_WRITE, 0, win::CREATE_ALWAYS, 0);
    try {
      package::FileExtractor().DecompressFile(location, out, nullptr);
    } catch (...) {
      // The handle is closed before the exception goes on to the test, which expects to see it.
      win::CloseHandle(out);
      throw;
    }
    win::CloseHandle(out);
    std::ifstream in(Prefix.HostPath("drive_c/out.bin"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  package::TNewDiskForm& Shown() { return ShownForm<package::TNewDiskForm>(); }

  cvtest::TempDirectory Sources;
  packbuild::TWrittenPackage Written;
  std::string Bytes;
};

TEST_F(SelectDiskExtractionTest, TheUserPointsTheDialogToTheSliceAndExtractionGoesOn) {
  std::string asked;
  // The answer is scheduled first because Extract does not return until the dialog has been dealt
  // with.
  Driver().Later([&] {
    asked = Shown().SelectDiskLabel.Caption();
    Shown().PathEdit.Clear();
    Driver().TypeInto(Shown().PathEdit, "C:\\moved");
    Driver().Click(Shown().OKButton);
  });
  EXPECT_EQ(Extract(), Bytes);
  // With one slice per disk, the second slice is on disk 2.
  EXPECT_EQ(asked, package::FmtMsg1(package::TMessageId::InsertDiskText, "2"));
  EXPECT_EQ(package::LastSliceDir, "C:\\moved");
}

TEST_F(SelectDiskExtractionTest, QuittingAtTheDiskQuestionIsTheSilentAbort) {
  Driver().Later([&] {
    // The answer must be waiting before the click, since the click brings up the message box.
    Driver().AnswerNextMessageBox(win::IDYES);
    Driver().Click(Shown().CancelButton);
  });
  EXPECT_THROW(Extract(), win::EAbort);
  EXPECT_TRUE(package::LastSliceDir.empty());
}

}  // namespace
