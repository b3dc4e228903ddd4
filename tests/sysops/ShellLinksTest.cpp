/*
 * Saves shortcuts through sysops::CreateShellLink into a temporary prefix and checks the resulting
 * files with the lnkinfo command line tool. The fixture puts a target of known size in place, each
 * test saves by Windows path, and the same file is then read by its host path under drive_c.
 * LnkInfo turns the tool's output into a map that the tests compare field by field, and
 * HeaderField reads raw header bytes where that output cannot be used. Without the tool the tests
 * are skipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/ShellLinks.h"
#include "win/Api.h"

namespace {

using sysopstest::ReadHostFile;
using sysopstest::WriteHostFile;

// The shell returns a non-zero status when it cannot find the command, so a missing tool and a
// failing one both count as not installed.
bool LnkInfoInstalled() { return std::system("lnkinfo -V > /dev/null 2>&1") == 0; }

// The "name : value" lines lnkinfo prints about a shortcut file, and the
// "Contains ..." lines as keys without a value.
std::map<std::string, std::string> LnkInfo(const std::string& hostPath) {
  // The quotes keep a path with spaces, such as one ending in "My App.lnk", a single shell
  // argument.
  std::string command = "lnkinfo '" + hostPath + "' 2>&1";
  // pclose as the deleter closes the pipe and waits for the child; unique_ptr skips it when popen
  // gave null, and the map then stays empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::map<std::string, std::string> fields;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Fields are indented with tabs, and a line that holds nothing else is skipped.
    std::size_t first = line.find_first_not_of('\t');
    if (first == std::string::npos) continue;
    line = line.substr(first);
    std::size_t colon = line.find(':');
    // Tested before the colon check below, which would drop these lines for having no colon.
    if (line.starts_with("Contains ")) {
      fields[line] = "";
      continue;
    }
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Cuts the padding between name and colon. For a blank name npos + 1 wraps to 0, so erase
    // leaves an empty string.
    name.erase(name.find_last_not_of(" \t") + 1);
    // Splitting at the first colon keeps later ones, as in "C:\\...", in the value. The value
    // starts after the colon and one space; a line ending at the colon is shorter than colon + 2
    // and gives "" where substr would throw.
    std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    fields[name] = value;
  }
  return fields;
}

// Reads a little-endian number of at most four bytes: 4D 06 gives 0x064D. The cast to unsigned
// char stops bytes from 0x80 up from being sign-extended, and at() throws when the file is too
// short.
unsigned HeaderField(const std::string& bytes, std::size_t offset, int size) {
  unsigned value = 0;
  for (int i = 0; i < size; ++i)
    value |= static_cast<unsigned>(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
  return value;
}

// GTEST_SKIP in SetUp also keeps the test body from running. The Desktop folder has to exist
// beforehand, because saving into a missing folder is expected to fail.
class CreateShellLinkOnAPrefix : public testing::Test {
 protected:
  void SetUp() override {
    if (!LnkInfoInstalled()) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    // The tests rely on this size: 1234 is 0x4d2 in the shortcut's header.
    WriteHostFile(Prefix, "drive_c/Program Files/My App/app.exe", std::string(1234, 'x'));
    std::filesystem::create_directories(Prefix.HostPath("drive_c/users/tester/Desktop"));
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(CreateShellLinkOnAPrefix, LnkInfoReadsEveryFieldWritten) {
  // The modifier flags go in the high byte and the key code in the low byte; << binds tighter than
  // |.
  const win::WORD hotKey = (win::HOTKEYF_CONTROL | win::HOTKEYF_ALT) << 8 | 'M';
  // The description is passed in code page 1252, where \xE9 is an accented e. The check below
  // expects the same letter in UTF-8, \xC3\xA9.
  ASSERT_TRUE(sysops::CreateShellLink("C:\\users\\tester\\Desktop\\My App.lnk", "Starts My App \xE9",
                                      "C:\\Program Files\\My App\\app.exe", "/safe \"a b\"",
                                      "C:\\Program Files\\My App", "C:\\Program Files\\My App\\app.ico", 2,
                                      win::SW_SHOWMAXIMIZED, hotKey));
  const std::string file = "drive_c/users/tester/Desktop/My App.lnk";
  std::map<std::string, std::string> info = LnkInfo(Prefix.HostPath(file));
  // operator[] gives "" for a field that lnkinfo did not print, so a missing field fails its
  // comparison.
  EXPECT_EQ(info["Local path"], "C:\\Program Files\\My App\\app.exe");
  EXPECT_EQ(info["Command line arguments"], "/safe \"a b\"");
  EXPECT_EQ(info["Working directory"], "C:\\Program Files\\My App");
  EXPECT_EQ(info["Description"], "Starts My App \xC3\xA9");
  EXPECT_EQ(info["Icon location"], "C:\\Program Files\\My App\\app.ico");
  EXPECT_EQ(info["Icon index"], "2");
  EXPECT_EQ(info["File size"], "1234 bytes");
  EXPECT_EQ(info["Drive type"], "Fixed (3)");

  // NOTE: lnkinfo 20181227 (Debian 12) prints the header's file size as
  // "Show Window value" and "Hot Key value"; a shortcut written by Wine's own
  // shell link shows the same. While it does, the two fields are read at
  // their documented offsets (0x3C and 0x40) instead.
  const std::string bytes = ReadHostFile(Prefix, file);
  // 0x4d2 is the target's size of 1234 bytes, which no show command here equals, so the value
  // itself tells which way lnkinfo prints the field.
  if (info["Show Window value"] == "0x000004d2") {
    EXPECT_EQ(HeaderField(bytes, 0x3C, 4), static_cast<unsigned>(win::SW_SHOWMAXIMIZED));
    EXPECT_EQ(HeaderField(bytes, 0x40, 2), hotKey);
  } else {
    EXPECT_EQ(info["Show Window value"], "0x00000003");
    EXPECT_EQ(info["Hot Key value"], std::to_string(hotKey));
  }
}

// The target does not exist either: the shortcut is still saved, with a file size of 0.
TEST_F(CreateShellLinkOnAPrefix, LeavesOutWhatWasNotGiven) {
  ASSERT_TRUE(sysops::CreateShellLink("C:\\users\\tester\\Desktop\\Plain.lnk", "", "C:\\Program Files\\Gone\\gone.exe",
                                      "", "", "", 0, win::SW_SHOWNORMAL, 0));
  std::map<std::string, std::string> info = LnkInfo(Prefix.HostPath("drive_c/users/tester/Desktop/Plain.lnk"));
  EXPECT_EQ(info["Local path"], "C:\\Program Files\\Gone\\gone.exe");
  EXPECT_EQ(info["File size"], "0 bytes");
  // count tells a field that is absent from one that is present but empty, which operator[] would
  // not.
  for (const char* absent : {"Description", "Working directory", "Command line arguments", "Icon location",
                             "Contains a description string", "Contains an icon location string"})
    EXPECT_EQ(info.count(absent), 0u) << absent;
}

// Covers three refusals: a folder that does not exist, a shortcut file that is read-only and a
// target on a network share.
TEST_F(CreateShellLinkOnAPrefix, AFailedSaveIsFalseAndKeepsTheOldFile) {
  EXPECT_FALSE(sysops::CreateShellLink("C:\\No Such Folder\\App.lnk", "", "C:\\Program Files\\My App\\app.exe", "", "",
                                       "", 0, win::SW_SHOWNORMAL, 0));
  WriteHostFile(Prefix, "drive_c/users/tester/Desktop/Locked.lnk", "old");
  // Mode 0444 leaves the file readable, so its old content can be compared after the refused save.
  chmod(Prefix.HostPath("drive_c/users/tester/Desktop/Locked.lnk").c_str(), 0444);
  EXPECT_FALSE(sysops::CreateShellLink("C:\\users\\tester\\Desktop\\Locked.lnk", "",
                                       "C:\\Program Files\\My App\\app.exe", "", "", "", 0, win::SW_SHOWNORMAL, 0));
  EXPECT_EQ(ReadHostFile(Prefix, "drive_c/users/tester/Desktop/Locked.lnk"), "old");
  // A target on no drive cannot be described by a local path.
  EXPECT_FALSE(sysops::CreateShellLink("C:\\users\\tester\\Desktop\\Net.lnk", "", "\\\\server\\share\\app.exe", "", "",
                                       "", 0, win::SW_SHOWNORMAL, 0));
}

}  // namespace
