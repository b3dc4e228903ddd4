/*
 * Undoes uninstall records against a temporary drive C: and checks what is left of files, registry
 * and ini entries. Each test prepares the state, adds records to the log in the order an
 * installation would, calls UndoRecords and looks at the result. The first argument selects a full
 * uninstall when true and a rollback when false; the returned bool tells whether all went well.
 * Records name files by their Windows paths, while the fixture reaches the same files through host
 * paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/Messages.h"
#include "sysops/FileHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/SharedCounts.h"
#include "support/TempPrefix.h"
#include "uninstlog/UninstallLog.h"
#include "win/Api.h"

namespace {

namespace fs = std::filesystem;
using namespace uninstlog;

// Keeps the messages in the order they are reported, so a test can check both their wording and
// the order of undoing.
class RecordingLog : public TUninstallLog {
 public:
  std::vector<std::string> Errors;

 protected:
  void ReportUndoError(const std::exception& error) override { Errors.push_back(error.what()); }
};

// The directory app exists before each test starts. Prefix is constructed ahead of the constructor
// body, which needs its path.
class UndoRecordsTest : public ::testing::Test {
 protected:
  UndoRecordsTest() {
    package::MessageTable[package::TMessageId::UninstallRecordUnknown] = "Unknown uninstall record: %1";
    fs::create_directories(Prefix.HostPath("drive_c/app"));
  }
  // The message table is global, so the text set in the constructor would otherwise carry over
  // into later tests.
  ~UndoRecordsTest() override { package::ResetMessageTable(); }

  void Write(const std::string& relative, const std::string& text = "x") {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // undo begins. The parent directory has to exist, as a failed open raises no error here.
    std::ofstream(Prefix.HostPath("drive_c/" + relative)) << text;
  }
  bool Exists(const std::string& relative) const { return fs::exists(Prefix.HostPath("drive_c/" + relative)); }

  cvtest::TempPrefix Prefix;
  RecordingLog Log;
};

TEST_F(UndoRecordsTest, RollbackRemovesWhatThisRunMadeAndKeepsWhatWasThere) {
  Write("app/new.txt");
  Write("app/old.txt");
  Write("app/old.tmp");  // the copy waiting to replace old.txt at the next restart
  Write("app/kept.txt");
  Log.Add(utRemoveFile, {"C:\\app\\new.txt"}, 0);
  // The second string names a further file to delete. With rfExistedBefore the first file is kept
  // and only the waiting copy goes.
  Log.Add(utRemoveFile, {"C:\\app\\old.txt", "C:\\app\\old.tmp"}, rfExistedBefore);
  Log.Add(utRemoveFile, {"C:\\app\\kept.txt"}, rfKeepOnRollback);
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));
  EXPECT_FALSE(Exists("app/new.txt"));
  EXPECT_TRUE(Exists("app/old.txt"));
  EXPECT_FALSE(Exists("app/old.tmp"));
  EXPECT_TRUE(Exists("app/kept.txt"));
  // Undoing uses up the records, including those whose file was kept.
  EXPECT_EQ(Log.Count(), 0);
}

TEST_F(UndoRecordsTest, SharedFilesGoOnlyWhenTheirCountReachesZero) {
  Write("app/old.dll");
  Write("app/new.dll");
  sysops::IncrementSharedCount("C:\\app\\old.dll", true);   // was there: counts 2 now
  sysops::IncrementSharedCount("C:\\app\\new.dll", false);  // 1
  sysops::IncrementSharedCount("C:\\app\\new.dll", false);  // another program's use: 2
  // This takes the count from 2 to 1, so both the file and its registry value stay.
  Log.Add(utRemoveFile, {"C:\\app\\old.dll"}, rfExistedBefore | rfCountAsShared);
  // The count stands at 2, so it takes both records for new.dll to bring it to 0.
  Log.Add(utRemoveFile, {"C:\\app\\new.dll"}, rfCountAsShared);
  Log.Add(utRemoveFile, {"C:\\app\\new.dll"}, rfCountAsShared);
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));
  EXPECT_TRUE(Exists("app/old.dll"));
  EXPECT_FALSE(Exists("app/new.dll"));  // the second decrement reached zero
  win::HKEY key = 0;
  ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, sysops::SharedDLLsKey, 0, win::KEY_QUERY_VALUE, &key),
            win::ERROR_SUCCESS);
  EXPECT_TRUE(sysops::RegValueExists(key, "C:\\app\\old.dll"));
  EXPECT_FALSE(sysops::RegValueExists(key, "C:\\app\\new.dll"));
  win::RegCloseKey(key);
}

// The directory record is older than the file in it: the file must go first.
TEST_F(UndoRecordsTest, RecordsAreUndoneNewestFirst) {
  fs::create_directories(Prefix.HostPath("drive_c/app/sub"));
  Write("app/sub/file.txt");
  // Without rdDeleteFiles a directory goes only when it is empty, so undoing in the order of
  // adding would leave it behind.
  Log.Add(utRemoveDirOrFiles, {"C:\\app\\sub"}, rdIsDir);
  Log.Add(utRemoveFile, {"C:\\app\\sub\\file.txt"}, 0);
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));
  EXPECT_FALSE(Exists("app/sub"));
}

TEST_F(UndoRecordsTest, UninstallDeleteRecordsWaitForTheUninstaller) {
  fs::create_directories(Prefix.HostPath("drive_c/app/data"));
  Log.Add(utRemoveDirOrFiles, {"C:\\app\\data"}, rdIsDir | rdUninstallDelete | rdDeleteFiles);
  // A rollback passes over the record and still returns true, as nothing failed.
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));
  EXPECT_TRUE(Exists("app/data"));
  // The record has to be added again because the rollback used up the first one.
  Log.Add(utRemoveDirOrFiles, {"C:\\app\\data"}, rdIsDir | rdUninstallDelete | rdDeleteFiles);
  EXPECT_TRUE(Log.UndoRecords(true, nullptr));
  EXPECT_FALSE(Exists("app/data"));
}

TEST_F(UndoRecordsTest, RegistryAndIniRecords) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Test\\Tree\\Sub", 0, "", 0, win::KEY_ALL_ACCESS,
                                &key, nullptr),
            win::ERROR_SUCCESS);
  win::RegCloseKey(key);
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Test\\Values", 0, "", 0, win::KEY_ALL_ACCESS,
                                &key, nullptr),
            win::ERROR_SUCCESS);
  const win::BYTE data[] = "text";
  // The size covers the closing zero byte, which belongs to the data of a REG_SZ value.
  win::RegSetValueEx(key, "Gone", 0, win::REG_SZ, data, sizeof data);
  win::RegSetValueEx(key, "Emptied", 0, win::REG_SZ, data, sizeof data);
  win::RegCloseKey(key);
  Write("app/settings.ini", "[Keep]\r\nA=1\r\n[Drop]\r\nB=2\r\n[Whole]\r\nC=3\r\n");

  // For registry records the extra data holds the root key as a 32-bit number.
  const auto hklm = static_cast<std::uint32_t>(win::HKEY_LOCAL_MACHINE);
  // Undoing runs from the bottom of this list to the top. The check for an empty key therefore
  // comes while both values are still there, and the key would stay after them too, since an
  // emptied value still exists.
  Log.Add(utRegRemoveKeyTree, {"Software\\Test\\Tree"}, hklm);
  Log.Add(utRegRemoveValue, {"Software\\Test\\Values", "Gone"}, hklm);
  Log.Add(utRegEmptyValue, {"Software\\Test\\Values", "Emptied"}, hklm);
  Log.Add(utRegRemoveKeyIfEmpty, {"Software\\Test\\Values"}, hklm);  // still has a value: stays
  Log.Add(utRegRemoveKeyTree, {"Software\\Test\\Missing"}, hklm);    // already gone: fine
  Log.Add(utIniRemoveEntry, {"C:\\app\\settings.ini", "Drop", "B"}, 0);
  Log.Add(utIniRemoveSection, {"C:\\app\\settings.ini", "Keep"}, isWhenEmpty);
  Log.Add(utIniRemoveSection, {"C:\\app\\settings.ini", "Whole"}, 0);
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));

  EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Test\\Tree", 0, win::KEY_READ, &key),
            win::ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Test\\Values", 0, win::KEY_READ, &key),
            win::ERROR_SUCCESS);
  std::string value;
  EXPECT_FALSE(sysops::RegValueExists(key, "Gone"));
  ASSERT_TRUE(sysops::RegQueryStringValue(key, "Emptied", value));
  EXPECT_EQ(value, "");
  win::RegCloseKey(key);
  std::ifstream in(Prefix.HostPath("drive_c/app/settings.ini"));
  std::string ini((std::istreambuf_iterator<char>(in)), {});
  // Removing the last entry leaves the heading [Drop] in place. [Keep] stays because isWhenEmpty
  // spares a section with entries, while [Whole] goes together with its entry.
  EXPECT_EQ(ini, "[Keep]\r\nA=1\r\n[Drop]\r\n");
}

TEST_F(UndoRecordsTest, UnknownRecordsAreReportedAndTheRestStillUndone) {
  Write("app/a.txt");
  Log.Add(utRemoveFile, {"C:\\app\\a.txt"}, 0);
  Log.Add(utUserDefined, {"MyRecord"}, 0);
  // AddRecord takes the type as a plain number, which allows one that the log does not know. The
  // message shows it in hex as $99, while a user-defined record is shown by its name.
  Log.AddRecord(0x99, "", 0);
  EXPECT_FALSE(Log.UndoRecords(false, nullptr));
  // The record added last is reported first. The file record is the oldest, so it is undone only
  // after both failures.
  EXPECT_EQ(Log.Errors, (std::vector<std::string>{"Unknown uninstall record: $99",
                                                  "Unknown uninstall record: utUserDefined:MyRecord"}));
  EXPECT_FALSE(Exists("app/a.txt"));
}

TEST_F(UndoRecordsTest, FullUninstallDeletesAFileInUseAtTheNextRestart) {
  Write("app/busy.dll");
  // A share mode of 0 refuses others access to the file, deletion included, for as long as the
  // handle is open.
  win::HANDLE busy = win::CreateFile("C:\\app\\busy.dll", win::GENERIC_READ, 0, win::OPEN_EXISTING, 0);
  ASSERT_NE(busy, win::INVALID_HANDLE_VALUE);
  Log.Add(utRemoveFile, {"C:\\app\\busy.dll"}, rfDeleteAtRestart);
  EXPECT_TRUE(Log.UndoRecords(true, nullptr));
  EXPECT_TRUE(Log.RestartPending);
  win::CloseHandle(busy);
  // The deletion waits for the restart, so closing the handle does not remove the file, and the
  // second half of the test can use it again.
  EXPECT_TRUE(Exists("app/busy.dll"));
  // Without the flag the failure is reported in the result.
  busy = win::CreateFile("C:\\app\\busy.dll", win::GENERIC_READ, 0, win::OPEN_EXISTING, 0);
  Log.Add(utRemoveFile, {"C:\\app\\busy.dll"}, 0);
  EXPECT_FALSE(Log.UndoRecords(true, nullptr));
  // The flag was true after the first call, so this also shows that each undo starts it afresh.
  EXPECT_FALSE(Log.RestartPending);
  win::CloseHandle(busy);
}

TEST_F(UndoRecordsTest, RunRecordsRunOnlyInFullUninstallAndMissingOnesCanBeSkipped) {
  Log.Add(utRunProgram, {"C:\\missing.exe", "", "", ""}, rpSkipIfMissing);
  EXPECT_TRUE(Log.UndoRecords(false, nullptr));
  Log.Add(utRunProgram, {"C:\\missing.exe", "", "", ""}, rpSkipIfMissing);
  EXPECT_TRUE(Log.UndoRecords(true, nullptr));
  // Without rpSkipIfMissing a program that cannot be found makes the full uninstall return false.
  Log.Add(utRunProgram, {"C:\\missing.exe", "", "", ""}, 0);
  EXPECT_FALSE(Log.UndoRecords(true, nullptr));
}

TEST_F(UndoRecordsTest, TheCallbackRunsBeforeLeftBehindDirectoriesAreTriedAgain) {
  fs::create_directories(Prefix.HostPath("drive_c/app/data"));
  // This file keeps the directory from being removed at the first try.
  Write("app/data/user.dat");
  Log.Add(utRemoveDirOrFiles, {"C:\\app\\data"}, rdIsDir);
  bool called = false;
  Log.UndoRecords(true, [&] {
    called = true;
    EXPECT_TRUE(Exists("app/data"));
    // Only now is the directory empty. Were the second try made before the callback, the directory
    // would stay.
    fs::remove(Prefix.HostPath("drive_c/app/data/user.dat"));
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(Exists("app/data"));
}

}  // namespace
