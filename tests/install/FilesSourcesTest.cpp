// Where a file's data comes from: external files matched by a pattern on
// the machine, and the location cache, by which a second entry of the same
// packaged data copies the file the first one wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/FileTimes.h"
#include "install/Files.h"
#include "install/InstallProgress.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "sysops/PathHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using package::TMessageId;
namespace fs = std::filesystem;

class FilesSourcesTest : public installtest::TInstallTest {
 protected:
  std::string Read(const std::string& windowsPath) const { return installtest::ReadHostFile(HostPath(windowsPath)); }
  void Write(const std::string& windowsPath, const std::string& bytes) const {
    installtest::WriteHostFile(HostPath(windowsPath), bytes);
  }

  installtest::TTestPackage Package;
};

TEST_F(FilesSourcesTest, AnExternalPatternInstallsEveryMatchingFile) {
  Write("C:\\Src\\a.txt", "aaa");
  Write("C:\\Src\\b.txt", "bbbb");
  Write("C:\\Src\\other.dat", "x");
  fs::create_directories(HostPath("C:\\Src\\dir.txt"));
  fs::last_write_time(HostPath("C:\\Src\\a.txt"), installtest::TestFileTime(-5));
  // The target directory with and without its backslash.
  Package.AddExternal("C:\\Src\\*.txt", "{app}\\Docs");
  Package.AddExternal("C:\\Src\\*.txt", "{app}\\More\\");
  Package.Use(Prefix);
  for (package::TFileEntry& entry : package::FileEntries) entry.ExternalSize = 7;

  InstallAllFiles(Run);

  for (const char* dir : {"C:\\App\\Docs", "C:\\App\\More"}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(Read(std::string(dir) + "\\a.txt"), "aaa");
    EXPECT_EQ(Read(std::string(dir) + "\\b.txt"), "bbbb");
    EXPECT_FALSE(fs::exists(HostPath(std::string(dir) + "\\other.dat")));
    EXPECT_FALSE(fs::exists(HostPath(std::string(dir) + "\\dir.txt")));
    win::FILETIME source, copy;
    ASSERT_TRUE(ReadFileTime("C:\\Src\\a.txt", source));
    ASSERT_TRUE(ReadFileTime(std::string(dir) + "\\a.txt", copy));
    EXPECT_EQ(copy, source);
  }
  // Each copied block counts, since start-up found the sizes.
  EXPECT_EQ(ProgressDone, 14u);
  const std::vector<installtest::TRecordView> logged = installtest::RecordViews(Run.UninstLog.Records());
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      installtest::TRecordView{uninstlog::utRemoveFile, {"C:\\App\\More\\b.txt"}, 0}),
            logged.end());
}

TEST_F(FilesSourcesTest, DestIsFullNameNamesTheTargetItself) {
  Write("C:\\Src\\settings.default", "defaults");
  package::TFileEntry& entry = Package.AddExternal("C:\\Src\\settings.default", "{app}\\settings.ini");
  entry.Options.Include(package::foDestIsFullName);
  Package.Use(Prefix);
  InstallAllFiles(Run);
  EXPECT_EQ(Read("C:\\App\\settings.ini"), "defaults");
  EXPECT_EQ(ProgressDone, 0u) << "no size was known for the source";
}

TEST_F(FilesSourcesTest, AMissingSourceIsOfferedForRetry) {
  Package.AddExternal("C:\\Src\\plugin*.dll", "{app}");
  Package.Use(Prefix);
  int answers = 0;
  Boxes.Respond = [&](const installtest::TShownBox&) {
    // The user puts the file there and retries.
    if (++answers == 1) installtest::WriteHostFile(HostPath("C:\\Src\\plugin1.dll"), "plugin");
    return win::IDRETRY;
  };

  InstallAllFiles(Run);

  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text,
            package::MessageTable[TMessageId::OperationOpenSource] + "\r\n" +
                sysops::AddPeriod(package::FmtMsg1(TMessageId::SourceFileMissing, "C:\\Src\\plugin*.dll")) +
                "\r\n\r\n" + package::MessageTable[TMessageId::FileAbortRetryIgnore]);
  EXPECT_EQ(Read("C:\\App\\plugin1.dll"), "plugin");
}

TEST_F(FilesSourcesTest, SkipMissingSourceAsksNothing) {
  Package.AddExternal("C:\\Src\\none.txt", "{app}").Options.Include(package::foSkipMissingSource);
  Package.Use(Prefix);
  InstallAllFiles(Run);
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_TRUE(Run.UninstLog.Records().empty());
}

// Entries sharing packaged data: the builder gives each file its own
// location, so the test points later entries at the first one's.
class FilesLocationCacheTest : public FilesSourcesTest {
 protected:
  void ShareLocation(std::size_t entry, std::size_t withEntry) {
    package::FileEntries[entry].LocationIndex = package::FileEntries[withEntry].LocationIndex;
  }
};

TEST_F(FilesLocationCacheTest, ASecondEntryOfTheSameDataCopiesTheFirstOnesFile) {
  const std::string data(100000, 'c');
  Package.AddFile("{app}\\one\\lib.dll", data);
  Package.AddFile("{app}\\two\\lib.dll", "unused");
  Package.Use(Prefix);
  ShareLocation(1, 0);

  InstallAllFiles(Run);

  EXPECT_EQ(Read("C:\\App\\one\\lib.dll"), data);
  EXPECT_EQ(Read("C:\\App\\two\\lib.dll"), data);
  // Only the decompressed copy counted: the second was copied from the first.
  EXPECT_EQ(ProgressDone, data.size());
}

TEST_F(FilesLocationCacheTest, AFileOverwrittenByOtherDataIsNotCopiedAsTheFirstOnes) {
  Write("C:\\Src\\patch.bin", "external data");
  Package.AddFile("{app}\\lib.dll", "packaged data");        // location 0 -> lib.dll
  Package.AddFile("{app}\\LIB.DLL", "other packaged data");  // location 1 -> the same file
  Package.AddFile("{app}\\copy1.dll", "unused");             // location 0 again
  Package.AddExternal("C:\\Src\\patch.bin", "{app}\\copy1.dll").Options.Include(package::foDestIsFullName);
  Package.AddFile("{app}\\copy2.dll", "unused");  // location 0 again
  Package.Use(Prefix);
  ShareLocation(2, 0);
  ShareLocation(4, 0);

  InstallAllFiles(Run);

  // The second entry's name, in its case, replaced the first one's file.
  EXPECT_EQ(Read("C:\\App\\LIB.DLL"), "other packaged data");
  EXPECT_EQ(Read("C:\\App\\copy1.dll"), "external data");
  EXPECT_EQ(Read("C:\\App\\copy2.dll"), "packaged data");
}

}  // namespace
}  // namespace install
