/*
 * Checks the exact form in which RestartReplace stores its work and how it reports failure. On NT
 * the queue is a registry value that is read back raw, zeros included. On the 95 family it is the
 * [rename] section of WININIT.INI, compared as whole file contents, and the directory is searched
 * for temporary files left behind. Nothing is restarted here, so the queued files don't need to
 * exist.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/OperationErrors.h"
#include "sysops/RestartReplace.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace {

using sysopstest::HostFileExists;
using sysopstest::ReadHostFile;
using sysopstest::WriteHostFile;

// Asks for the size first and then for the data. The result keeps its embedded zeros, and is empty
// when the value isn't there.
std::string PendingFileRenameOperations() {
  win::HKEY key = 0;
  win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    win::KEY_QUERY_VALUE, &key);
  win::DWORD type = 0;
  win::DWORD size = 0;
  std::string data;
  if (win::RegQueryValueEx(key, "PendingFileRenameOperations", &type, nullptr, &size) == 0) {
    data.resize(size);
    win::RegQueryValueEx(key, "PendingFileRenameOperations", &type, reinterpret_cast<win::BYTE*>(data.data()), &size);
    EXPECT_EQ(type, win::REG_MULTI_SZ);
  }
  win::RegCloseKey(key);
  return data;
}

TEST(RestartReplaceOnNt, QueuesAReplacementAndADeletion) {
  cvtest::TempPrefix prefix;
  sysops::RestartReplace("C:\\app\\cv-1.tmp", "C:\\app\\lib.dll");
  sysops::RestartReplace("C:\\app\\cv-2.tmp", "");
  using namespace std::string_literals;
  // The s suffix keeps the zeros in the literal. Entries come in pairs of source and target, and
  // "!" before a target allows it to be replaced. The deletion has an empty target, so its source
  // is followed by three zeros: its own terminator, the empty string and the end of the list.
  EXPECT_EQ(PendingFileRenameOperations(),
            "\\??\\C:\\app\\cv-1.tmp\0!\\??\\C:\\app\\lib.dll\0\\??\\C:\\app\\cv-2.tmp\0\0\0"s);
}

TEST(RestartReplaceOnNt, AFailureRaisesMessage47) {
  cvtest::TempPrefix prefix;
  // Installing nullptr takes out the current host, which is then wrapped and installed again. The
  // prefix must exist by then. Calls other than the failing one still reach the wrapped host.
  auto faults = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  faults->FailCall(win::HostCall::MoveFileEx, 1, win::ERROR_ACCESS_DENIED);
  win::InstallHost(std::move(faults));
  try {
    sysops::RestartReplace("C:\\cv-1.tmp", "C:\\lib.dll");
    FAIL() << "no error";
  } catch (const sysops::ESysOpsError& error) {
    EXPECT_STREQ(error.what(), "MoveFileEx failed with error 5.\nAccess is denied.");
  }
}

// The version is switched in SetUp, so each test starts with the 95 family already chosen.
class RestartReplaceOn95 : public testing::Test {
 protected:
  void SetUp() override { sysopstest::UseWindows98(Prefix); }

  std::string WinInit() { return ReadHostFile(Prefix, "drive_c/windows/WININIT.INI"); }
  // Nothing but WININIT.INI and what was there before may be left in the
  // Windows directory: no temporary.
  bool TemporaryLeft() {
    for (const auto& entry : std::filesystem::directory_iterator(Prefix.HostPath("drive_c/windows")))
      if (entry.path().filename().string().starts_with("cv-")) return true;
    return false;
  }

  cvtest::TempPrefix Prefix;
};

// Without a file, the section header has to be written before the first entry, and the second call
// must append to the same section.
TEST_F(RestartReplaceOn95, StartsAFileThatIsNotThere) {
  sysops::RestartReplace("C:\\app\\cv-1.tmp", "C:\\app\\lib.dll");
  sysops::RestartReplace("C:\\app\\cv-2.tmp", "");
  EXPECT_EQ(WinInit(), "[rename]\r\nC:\\app\\lib.dll=C:\\app\\cv-1.tmp\r\nNUL=C:\\app\\cv-2.tmp\r\n");
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(RestartReplaceOn95, PutsTheEntryAtTheEndOfTheRenameSection) {
  struct Case {
    const char* Name;
    std::string Before;
    std::string After;
  };
  // The header matches in any case, as [Rename] shows. A new entry goes right before the next
  // header, after any blank line, or at the end of the file. Line ends are made uniform:
  // "shell=x\n" comes back with \r\n, and a last line without an end gets one before the entry
  // follows.
  const Case cases[] = {
      {"section followed by another",
       "; queued by others\r\n[Rename]\r\nC:\\a.dll=C:\\a.tmp\r\n\r\n  [boot]\r\nshell=x\n",
       "; queued by others\r\n[Rename]\r\nC:\\a.dll=C:\\a.tmp\r\n\r\nC:\\lib.dll=C:\\cv-1.tmp\r\n  "
       "[boot]\r\nshell=x\r\n"},
      {"section last", "[boot]\r\n[rename]\r\nNUL=C:\\old.tmp",
       "[boot]\r\n[rename]\r\nNUL=C:\\old.tmp\r\nC:\\lib.dll=C:\\cv-1.tmp\r\n"},
      {"no section", "[boot]\r\nshell=x\r\n", "[boot]\r\nshell=x\r\n[rename]\r\nC:\\lib.dll=C:\\cv-1.tmp\r\n"},
  };
  for (const Case& c : cases) {
    WriteHostFile(Prefix, "drive_c/windows/WININIT.INI", c.Before);
    sysops::RestartReplace("C:\\cv-1.tmp", "C:\\lib.dll");
    EXPECT_EQ(WinInit(), c.After) << c.Name;
  }
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(RestartReplaceOn95, AFileThatCannotBeReplacedStaysAsItWas) {
  WriteHostFile(Prefix, "drive_c/windows/WININIT.INI", "[rename]\r\n");
  // Mode 0444 leaves the file readable but not writable, which must make the replacement fail with
  // an exception.
  chmod(Prefix.HostPath("drive_c/windows/WININIT.INI").c_str(), 0444);
  EXPECT_THROW(sysops::RestartReplace("C:\\cv-1.tmp", "C:\\lib.dll"), sysops::ESysOpsError);
  EXPECT_EQ(WinInit(), "[rename]\r\n");
  EXPECT_FALSE(TemporaryLeft());
}

}  // namespace
