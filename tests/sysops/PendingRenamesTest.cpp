/*
 * Checks the reading of file renames queued for the next restart: a snapshot of size and CRC that
 * shows whether the queue changed, and a list of the files it names. On NT the queue is a registry
 * value, on Windows 98 the file wininit.ini, so each operation is tested on both kinds of prefix.
 * Queues are written by RestartReplace or directly by the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/PendingRenames.h"
#include "sysops/RestartReplace.h"
#include "win/Api.h"

namespace {

using sysopstest::WriteHostFile;

// Stores the bytes exactly as given, with the length taken from the string, so the caller supplies
// all NULs, including those that stand for empty entries.
void SetPendingFileRenameOperations(const std::string& data) {
  win::HKEY key = 0;
  win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, "", 0,
                      win::KEY_SET_VALUE, &key, nullptr);
  win::RegSetValueEx(key, "PendingFileRenameOperations", 0, win::REG_MULTI_SZ,
                     reinterpret_cast<const win::BYTE*>(data.data()), static_cast<win::DWORD>(data.size()));
  win::RegCloseKey(key);
}

std::vector<std::string> PendingFiles() {
  std::vector<std::string> files;
  sysops::EnumPendingRenameFiles([&](const std::string& name) { files.push_back(name); });
  return files;
}

using namespace std::string_literals;

TEST(PendingRenameSnapshotOnNt, IsTheSizeAndCrcOfTheQueue) {
  cvtest::TempPrefix prefix;
  sysops::TPendingRenameSnapshot empty = sysops::TakePendingRenameSnapshot();
  // An empty queue has size 0 and this fixed CRC value; the Windows 98 test expects the same pair
  // when there is no wininit.ini.
  EXPECT_EQ(empty, (sysops::TPendingRenameSnapshot{0, 0x12345678}));
  sysops::RestartReplace("C:\\app\\cv-1.tmp", "C:\\app\\lib.dll");
  sysops::TPendingRenameSnapshot queued = sysops::TakePendingRenameSnapshot();
  // "\??\C:\app\cv-1.tmp", NUL, "!\??\C:\app\lib.dll", NUL: 40 characters.
  EXPECT_EQ(queued, (sysops::TPendingRenameSnapshot{40, 0x2EFF6DCA}));
  // A second snapshot of an untouched queue must compare equal, or every check would report a
  // change.
  EXPECT_TRUE(sysops::SamePendingRenameSnapshot(queued, sysops::TakePendingRenameSnapshot()));
  EXPECT_FALSE(sysops::SamePendingRenameSnapshot(queued, empty));
}

TEST(PendingRenameSnapshotOn95, IsTheSizeAndCrcOfWinInit) {
  cvtest::TempPrefix prefix;
  sysopstest::UseWindows98(prefix);
  EXPECT_EQ(sysops::TakePendingRenameSnapshot(), (sysops::TPendingRenameSnapshot{0, 0x12345678}));
  WriteHostFile(prefix, "drive_c/windows/wininit.ini", "abc");
  EXPECT_EQ(sysops::TakePendingRenameSnapshot(), (sysops::TPendingRenameSnapshot{3, 0x352441C2}));
  // More than one block of 4096 bytes.
  WriteHostFile(prefix, "drive_c/windows/wininit.ini", std::string(10000, 'x'));
  EXPECT_EQ(sysops::TakePendingRenameSnapshot(), (sysops::TPendingRenameSnapshot{10000, 0x0D55A4A3}));
}

TEST(EnumPendingRenameFilesOnNt, ListsSourcesAndDestinationsWithoutPrefixes) {
  cvtest::TempPrefix prefix;
  EXPECT_TRUE(PendingFiles().empty());
  SetPendingFileRenameOperations(
      "\\??\\C:\\a.tmp\0!\\??\\C:\\a.dll\0\\??\\C:\\old.tmp\0\0C:\\plain.tmp\0C:\\b.dll\0\0"s);
  EXPECT_EQ(PendingFiles(),
            (std::vector<std::string>{"C:\\a.tmp", "C:\\a.dll", "C:\\old.tmp", "C:\\plain.tmp", "C:\\b.dll"}));
}

TEST(EnumPendingRenameFilesOn95, ListsBothSidesOfTheRenameSection) {
  cvtest::TempPrefix prefix;
  sysopstest::UseWindows98(prefix);
  EXPECT_TRUE(PendingFiles().empty());
  WriteHostFile(prefix, "drive_c/windows/WININIT.INI",
                "C:\\before.dll=C:\\before.tmp\r\n[RENAME]\r\n; C:\\comment.dll=C:\\comment.tmp\r\n"
                "  C:\\A.DLL=C:\\A.TMP  \r\nnul=C:\\DEL.TMP\r\nno equals sign\r\n\r\n=C:\\ONLY.TMP\r\n"
                "[boot]\r\nshell=explorer.exe\r\n");
  // Only lines inside [rename], in any case, count. Comments and lines without an equals sign are
  // skipped, as are the "nul" and the empty left side, though their right sides are still listed.
  EXPECT_EQ(PendingFiles(), (std::vector<std::string>{"C:\\A.DLL", "C:\\A.TMP", "C:\\DEL.TMP", "C:\\ONLY.TMP"}));
}

}  // namespace
