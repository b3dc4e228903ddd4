/*
 * Checks the granting of access to files and registry keys from a packed string of entries, and
 * the merging of such grants into an access list. Entry() builds the packed form that
 * ParsePermissions reads and the Grant functions accept. On a prefix the effect on files is read
 * back as host permission bits through ModeOf(). Versions before NT 5 must refuse, and a failed
 * grant must leave the mode as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "PrefixFiles.h"
#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/Permissions.h"
#include "win/Api.h"

namespace {

constexpr win::DWORD UsersModify = 0x1301BF;  // read, write, execute, delete
constexpr win::DWORD UsersReadExecute = 0x1200A9;
constexpr win::DWORD FullControl = 0x1F01FF;

// Builds one packed entry of eight bytes: the kind of SID in byte 0 and the rights in bytes 4 to
// 7, lowest byte first. 0x1301BF is stored as BF 01 13 00. Byte 1 is filled with junk to prove
// that the reader ignores it.
std::string Entry(win::BYTE sidKind, win::DWORD rights) {
  std::string entry(8, '\0');
  entry[0] = static_cast<char>(sidKind);
  entry[1] = '\x7F';  // bytes 1 to 3 mean nothing
  for (int i = 0; i < 4; ++i) entry[4 + i] = static_cast<char>(rights >> (8 * i));
  return entry;
}

// Keeps the nine permission bits and drops the file type. The structure starts zeroed, so a path
// that cannot be read gives 0.
mode_t ModeOf(const cvtest::TempPrefix& prefix, const std::string& relative) {
  struct stat st {};
  stat(prefix.HostPath(relative).c_str(), &st);
  return st.st_mode & 0777;
}

TEST(ParsePermissions, ReadsEightBytesPerEntryAndIgnoresARest) {
  // 8 + 8 + 3 bytes: two whole entries and a rest that is dropped without an error.
  std::vector<sysops::TPermissionEntry> entries =
      sysops::ParsePermissions(Entry(2, UsersModify) + Entry(0, 0x1) + "abc");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].SidKind, 2);
  EXPECT_EQ(entries[0].AccessRights, UsersModify);
  EXPECT_EQ(entries[1].AccessRights, 0x1u);
  // Seven bytes are one short of an entry, so nothing is returned.
  EXPECT_TRUE(sysops::ParsePermissions("1234567").empty());
}

// On a prefix the grants become permission bits for the group and others.
TEST(GrantFileAccessOnAPrefix, GrantsBecomePermissionBits) {
  struct Case {
    const char* Name;
    mode_t Before;
    bool Directory;
    std::string Permissions;
    mode_t After;
  };
  // In these rows the group and others get no bit that the owner lacks: full control on a 0444
  // file adds no write bit, and modify on a 0600 file gives 0666 without execute. For a directory,
  // read alone also brings the execute bit, since it cannot be entered without it.
  const Case cases[] = {
      {"users modify a file", 0600, false, Entry(2, UsersModify), 0666},
      {"everyone reads a program", 0700, false, Entry(0, UsersReadExecute), 0755},
      {"a read-only file stays read-only", 0444, false, Entry(1, FullControl), 0444},
      {"a directory is entered to be read", 0700, true, Entry(2, 0x1), 0755},
      {"no entries", 0600, false, "", 0600},
  };
  cvtest::TempPrefix prefix;
  for (const Case& c : cases) {
    const std::string relative = std::string("drive_c/grants/") + c.Name;
    if (c.Directory)
      std::filesystem::create_directories(prefix.HostPath(relative));
    else
      sysopstest::WriteHostFile(prefix, relative, "x");
    // The mode is set after the item is created, because the umask affects the mode at creation
    // and a file already at 0444 could not be written by an ordinary user.
    chmod(prefix.HostPath(relative).c_str(), c.Before);
    EXPECT_TRUE(sysops::GrantFileAccess(std::string("C:\\grants\\") + c.Name, c.Permissions)) << c.Name;
    EXPECT_EQ(ModeOf(prefix, relative), c.After) << c.Name;
  }
}

TEST(GrantFileAccessOnAPrefix, FailsWithoutChangingAnything) {
  cvtest::TempPrefix prefix;
  sysopstest::WriteHostFile(prefix, "drive_c/file.txt", "x");
  chmod(prefix.HostPath("drive_c/file.txt").c_str(), 0600);
  EXPECT_FALSE(sysops::GrantFileAccess("C:\\missing.txt", Entry(0, FullControl)));
  // The first entry is valid, but kind 3 is not accepted and fails the whole call. The mode
  // checked next shows that the first grant was not applied either.
  EXPECT_FALSE(sysops::GrantFileAccess("C:\\file.txt", Entry(0, FullControl) + Entry(3, FullControl)));
  EXPECT_EQ(ModeOf(prefix, "drive_c/file.txt"), 0600u);
  sysopstest::UseWindows98(prefix);
  // The same file and a valid entry: only the switch to Windows 98 makes this fail.
  EXPECT_FALSE(sysops::GrantFileAccess("C:\\file.txt", Entry(0, FullControl)));
}

TEST(GrantKeyAccessOnAPrefix, NeedsAnExistingKeyUnderOneOfTheFourRoots) {
  cvtest::TempPrefix prefix;
  const std::string grant = Entry(2, 0x20019);
  EXPECT_TRUE(sysops::GrantKeyAccess(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft", grant));
  EXPECT_TRUE(sysops::GrantKeyAccess(win::HKEY_CURRENT_USER, "Software", grant));
  EXPECT_FALSE(sysops::GrantKeyAccess(win::HKEY_LOCAL_MACHINE, "Software\\No Such Key", grant));
  // The current configuration root is not among the accepted ones, whatever the subkey.
  EXPECT_FALSE(sysops::GrantKeyAccess(win::HKEY_CURRENT_CONFIG, "Software", grant));
}

TEST(GrantAccess, OnlyFromNtFive) {
  sysopstest::StubHostScope host;
  host->Version = sysopstest::StubHost::NtVersion(4, 0);
  // The file exists on the stub, so the refusal comes from version 4.0 and not from a missing
  // file.
  host->Attributes["C:\\file.txt"] = win::FILE_ATTRIBUTE_NORMAL;
  EXPECT_FALSE(sysops::GrantFileAccess("C:\\file.txt", Entry(0, FullControl)));
  EXPECT_FALSE(sysops::GrantKeyAccess(win::HKEY_LOCAL_MACHINE, "Software", Entry(0, FullControl)));
}

TEST(SetEntriesInAcl, MergesGrantsIntoTheOldList) {
  const std::vector<win::ACCESS_ACE> old = {{win::ACCESS_ALLOWED_ACE_TYPE, 0, 0x1, "S-1-1-0"},
                                            {win::ACCESS_ALLOWED_ACE_TYPE, win::INHERITED_ACE, 0x2, "S-1-5-11"},
                                            {win::ACCESS_ALLOWED_ACE_TYPE, 0, 0x4, "S-1-5-32-545"}};
  auto access = [](win::DWORD mode, win::DWORD rights, const char* sid) {
    win::EXPLICIT_ACCESS entry;
    entry.grfAccessPermissions = rights;
    entry.grfAccessMode = mode;
    entry.Trustee.Sid = sid;
    return entry;
  };
  std::vector<win::ACCESS_ACE> merged;
  ASSERT_EQ(
      win::SetEntriesInAcl({access(win::GRANT_ACCESS, 0x20, "S-1-1-0"), access(win::GRANT_ACCESS, 0x8, "S-1-5-11"),
                            access(win::REVOKE_ACCESS, 0, "S-1-5-32-545"), access(win::DENY_ACCESS, 0x2, "S-1-5-7")},
                           &old, merged),
      win::ERROR_SUCCESS);
  // The denying entry goes first. For S-1-1-0 the old 0x1 and the granted 0x20 combine to 0x21.
  // The entry for S-1-5-11 is inherited and stays as it is, so its grant of 0x8 becomes a separate
  // entry at the end. The revoked S-1-5-32-545 is gone.
  EXPECT_EQ(merged, (std::vector<win::ACCESS_ACE>{{win::ACCESS_DENIED_ACE_TYPE, 0, 0x2, "S-1-5-7"},
                                                  {win::ACCESS_ALLOWED_ACE_TYPE, 0, 0x21, "S-1-1-0"},
                                                  {win::ACCESS_ALLOWED_ACE_TYPE, win::INHERITED_ACE, 0x2, "S-1-5-11"},
                                                  {win::ACCESS_ALLOWED_ACE_TYPE, 0, 0x8, "S-1-5-11"}}));
  win::EXPLICIT_ACCESS byName = access(win::GRANT_ACCESS, 0x1, "S-1-1-0");
  // Changing the trustee form alone turns an otherwise valid grant into an invalid parameter.
  byName.Trustee.TrusteeForm = 1;
  EXPECT_EQ(win::SetEntriesInAcl({byName}, &old, merged), win::ERROR_INVALID_PARAMETER);
}

}  // namespace
