// Saving the hives: what is written and when, atomically and with Wine's
// header, merged with what other processes saved meanwhile so that no update
// is lost, never over a damaged file, and never while Wine runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/FakeWineServer.h"
#include "win/prefix/Registry.h"
#include "win/prefix/RegistryTestFiles.h"

namespace {

using namespace win;
using win::prefix::CodePage;
using win::prefix::ERegistryError;
using win::prefix::PrefixLayout;
using win::prefix::Registry;

// Code() applies the same cast to the error constants, so that EXPECT_EQ compares LONG with LONG
// and not a signed with an unsigned number.
constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);
LONG Code(DWORD error) { return static_cast<LONG>(error); }

// Four backslashes in the source are two in the file, where a backslash in a key path is escaped
// by doubling it.
const std::string MachineHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
const std::string UserHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n";
const std::string DefaultHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n#arch=win64\n";

// Every test starts from an empty prefix directory of its own. Several Registry objects opened on
// it stand for separate processes: they share nothing but the files, so whatever one learns of
// another has gone through a Flush to disk.
class RegistryFlushTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so Prefix already holds its path. Neither a
  // hive nor a lock file exists yet.
  RegistryFlushTest() { std::filesystem::create_directory(Prefix); }

  // The hives are read during construction, so a damaged file or a running Wine shows up as an
  // ERegistryError thrown from here, not as an error code. Later trouble is reported by the return
  // values of Flush and Refresh instead.
  std::unique_ptr<Registry> Open(bool thirtyTwoBit = false) {
    return std::make_unique<Registry>(PrefixLayout{Prefix, "user"}, CodePage(1252), thirtyTwoBit);
  }

  // An existing key is opened rather than replaced, which is how tests get a handle to a key
  // loaded from a file. The check is an EXPECT because the ASSERT macros return without a value
  // and so cannot stand in a function that returns a handle.
  static HKEY Create(Registry& reg, HKEY root, const std::string& path) {
    HKEY key = 0;
    EXPECT_EQ(reg.RegCreateKeyEx(root, path, "", 0, KEY_ALL_ACCESS, key, nullptr), Success) << path;
    return key;
  }

  // The size counts the terminating NUL: "win7" is passed as 5 bytes. Without it the value would
  // be an unterminated string, which the hive format stores as hex data and not as quoted text.
  // There is no assertion in here, so the forked children can call it as well.
  static LONG SetString(Registry& reg, HKEY key, const std::string& name, const std::string& text) {
    return reg.RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
  }

  // A missing key and a missing value give different marker texts, so one EXPECT_EQ can check for
  // presence, absence and content.
  static std::string Read(Registry& reg, HKEY root, const std::string& path, const std::string& name) {
    HKEY key = 0;
    if (reg.RegOpenKeyEx(root, path, KEY_READ, key) != Success) return "<no key>";
    std::vector<BYTE> data;
    if (reg.RegQueryValueEx(key, name, nullptr, &data) != Success) return "<no value>";
    // Drops the terminating NUL. The data must therefore hold at least one byte, which is so for
    // the strings stored through SetString.
    return std::string(data.begin(), data.end() - 1);
  }

  std::string File(const std::string& name) const { return cvtest::ReadTextFile(Prefix + "/" + name); }

  // The order of a directory listing is unspecified, hence the sort. A dot sorts before the
  // letters, which puts .cv-registry.lock ahead of the hives in the expected lists.
  std::vector<std::string> PrefixEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Prefix)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before Prefix, whose initializer uses it: members are initialized in the
  // order of their declaration.
  cvtest::TempDirectory Root;
  std::string Prefix = Root / "prefix";
};

// A failed open must not mark a hive as changed. The directory stays wholly empty, so a Flush with
// nothing to do does not even leave a lock file behind.
TEST_F(RegistryFlushTest, NothingIsWrittenWithoutChanges) {
  std::unique_ptr<Registry> reg = Open();
  HKEY key = 0;
  EXPECT_EQ(reg->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", KEY_READ, key), Code(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(reg->Flush(), Success);
  EXPECT_TRUE(PrefixEntries().empty());
}

TEST_F(RegistryFlushTest, EachChangedHiveIsWrittenWithWinesHeader) {
  std::unique_ptr<Registry> reg = Open();
  ASSERT_EQ(SetString(*reg, Create(*reg, HKEY_CURRENT_USER, "Software\\Wine"), "Version", "win7"), Success);
  ASSERT_EQ(reg->Flush(), Success) << reg->FlushErrorMessage();
  // The replacement puts a backslash before each backslash and bracket of the header, so that the
  // header matches literally within the pattern. Group 1 is the time in seconds, group 2 the hex
  // #time. As the whole file has to match, a separate section for Software, which has just a
  // subkey, would fail the test.
  std::regex userFile(std::regex_replace(UserHeader, std::regex(R"([\\\[\]])"), R"(\$&)") +
                      R"(\n\[Software\\\\Wine\] (\d+)\n#time=([0-9a-f]+)\n"Version"="win7"\n)");
  std::smatch match;
  std::string user = File("user.reg");
  ASSERT_TRUE(std::regex_match(user, match, userFile)) << user;
  // The seconds and #time are the same instant.
  ULONGLONG time = std::stoull(match[2].str(), nullptr, 16);
  // #time counts units of 100 ns since 1601, the other number seconds since 1970, and
  // 116444736000000000 is the distance between the two starting points. For example
  // 1dd8ee000000000 is 134420656614801408; less the distance and divided by 10000000 that gives
  // 1797592061.
  EXPECT_EQ((time - 116444736000000000ull) / 10000000, std::stoull(match[1].str()));
  EXPECT_EQ(match[2].str().size(), 15u);
  // The lock file stays after the flush. No system.reg or userdef.reg appears, since nothing
  // changed in those hives.
  EXPECT_EQ(PrefixEntries(), (std::vector<std::string>{".cv-registry.lock", "user.reg"}));

  // These changes fall into the two other hives: HKEY_LOCAL_MACHINE is saved in system.reg and
  // .Default under HKEY_USERS in userdef.reg. The user hive has no new change, so its text must be
  // the same as after the first flush.
  Create(*reg, HKEY_LOCAL_MACHINE, "Software");
  Create(*reg, HKEY_USERS, ".Default\\Control Panel");
  ASSERT_EQ(reg->Flush(), Success);
  EXPECT_EQ(File("system.reg").substr(0, MachineHeader.size()), MachineHeader);
  EXPECT_EQ(File("userdef.reg").substr(0, DefaultHeader.size()), DefaultHeader);
  EXPECT_EQ(File("user.reg"), user);
}

// Creating and then deleting a key leaves the tree as it was, yet the hive counts as changed and
// is written. With no keys left, the file consists of the header and the root key, whose name is
// empty: "[]".
TEST_F(RegistryFlushTest, AnEmptiedHiveKeepsItsRootKeyAsWineWritesIt) {
  std::unique_ptr<Registry> reg = Open();
  Create(*reg, HKEY_CURRENT_USER, "Software");
  ASSERT_EQ(reg->RegDeleteKey(HKEY_CURRENT_USER, "Software"), Success);
  ASSERT_EQ(reg->Flush(), Success);
  std::string user = File("user.reg");
  EXPECT_TRUE(std::regex_match(user, std::regex(R"(WINE REGISTRY Version 2\n;;[^\n]*\n\n#arch=win64\n)"
                                                R"(\n\[\] \d+\n#time=[0-9a-f]+\n)")))
      << user;
}

TEST_F(RegistryFlushTest, SavingReplacesTheFileAtomicallyAndKeepsItsPermissions) {
  // The text is exactly what the writer would produce, with seconds that agree with #time, so the
  // section can be compared byte for byte after the save.
  std::string original = MachineHeader + "\n[Software\\\\Old] 1797592061\n#time=1dd8ee000000000\n\"v\"=\"1\"\n";
  cvtest::WriteTextFile(Prefix + "/system.reg", original);
  // 0640 is neither the 0644 that a new file gets under the common umask 022 nor the 0600 of a
  // private temporary file, so finding it afterwards shows that the mode was carried over.
  ASSERT_EQ(chmod((Prefix + "/system.reg").c_str(), 0640), 0);
  struct stat before {};
  stat((Prefix + "/system.reg").c_str(), &before);
  // The second link keeps the old inode in existence after the replacement. Its content can still
  // be read then, and its number cannot be given to the new file, which would spoil the comparison
  // of st_ino. It lies outside the prefix so that PrefixEntries does not list it.
  std::filesystem::create_hard_link(Prefix + "/system.reg", Root / "old-system.reg");

  std::unique_ptr<Registry> reg = Open();
  // Zed sorts after Old, so the new section follows the original text and the file must still
  // begin with every byte of it.
  ASSERT_EQ(SetString(*reg, Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Zed"), "v", "2"), Success);
  ASSERT_EQ(reg->Flush(), Success);
  struct stat after {};
  stat((Prefix + "/system.reg").c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  // The mask removes the file type bits that st_mode holds besides the permissions.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  // The old file was never written to: it was replaced whole.
  EXPECT_EQ(cvtest::ReadTextFile(Root / "old-system.reg"), original);
  // Untouched keys keep their times; no temporary file is left.
  EXPECT_EQ(File("system.reg").substr(0, original.size()), original);
  EXPECT_EQ(PrefixEntries(), (std::vector<std::string>{".cv-registry.lock", "system.reg"}));
}

TEST_F(RegistryFlushTest, AChangeGivesTheKeyANewTime) {
  // Both times lie in 2020, well before any current clock, so a renewed time is bound to be
  // greater.
  cvtest::WriteTextFile(Prefix + "/system.reg",
                        MachineHeader + "\n[Software\\\\Old] 1600000000\n#time=1d5d50f1a4c7800\n\"v\"=\"1\"\n");
  std::unique_ptr<Registry> reg = Open();
  HKEY key = Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Old");
  ASSERT_EQ(SetString(*reg, key, "v", "2"), Success);
  REG_KEY_INFO info;
  ASSERT_EQ(reg->RegQueryInfoKey(key, info), Success);
  // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32 is
  // undefined.
  ULONGLONG ticks = (ULONGLONG(info.LastWriteTime.dwHighDateTime) << 32) | info.LastWriteTime.dwLowDateTime;
  EXPECT_GT(ticks, 0x1d5d50f1a4c7800ull);
  ASSERT_EQ(reg->Flush(), Success);
  std::string file = File("system.reg");
  // The seconds in the section line have to be renewed together with #time, or the two would name
  // different instants.
  EXPECT_EQ(file.find("1600000000"), std::string::npos) << file;
  char expected[64];
  // The high half is printed without padding and the low half with eight digits. 1dd8ee000000000
  // is made of 1dd8ee0 and 00000000; unpadded, the low half would shrink to a single 0.
  std::snprintf(expected, sizeof expected, "#time=%x%08x\n", static_cast<unsigned>(ticks >> 32),
                static_cast<unsigned>(ticks));
  EXPECT_NE(file.find(expected), std::string::npos) << file;
}

TEST_F(RegistryFlushTest, ADamagedHiveIsNeitherLoadedNorOverwritten) {
  std::string damaged = UserHeader + "\n[Software] 1797592061\nthis is garbage\n";
  cvtest::WriteTextFile(Prefix + "/user.reg", damaged);
  try {
    Open();
    ADD_FAILURE() << "a damaged user.reg was loaded";
  } catch (const ERegistryError& error) {
    EXPECT_EQ(std::string(error.what()), Prefix + "/user.reg, line 7: unrecognized input 'this is garbage'");
  }
  EXPECT_EQ(File("user.reg"), damaged);
}

// No system.reg existed when the registry was opened, so the damage can be found only by reading
// the file again at the time of the flush, before the merge.
TEST_F(RegistryFlushTest, AHiveDamagedByAnotherProgramMeanwhileIsNotOverwritten) {
  std::unique_ptr<Registry> reg = Open();
  ASSERT_EQ(SetString(*reg, Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Cv"), "v", "1"), Success);
  std::string damaged = "WINE REGISTRY Version 1\n";
  cvtest::WriteTextFile(Prefix + "/system.reg", damaged);
  EXPECT_EQ(reg->Flush(), Code(ERROR_REGISTRY_CORRUPT));
  EXPECT_NE(reg->FlushErrorMessage().find(Prefix + "/system.reg, line 1: not a Wine registry file"), std::string::npos)
      << reg->FlushErrorMessage();
  EXPECT_EQ(File("system.reg"), damaged);
  // Once the file is repaired the change is saved after all.
  std::filesystem::remove(Prefix + "/system.reg");
  // A failed flush keeps the pending change, so it needs no second RegSetValueEx. With no file to
  // merge, the hive is written from memory, and success clears the earlier error message.
  EXPECT_EQ(reg->Flush(), Success);
  EXPECT_EQ(reg->FlushErrorMessage(), "");
  EXPECT_EQ(Read(*Open(), HKEY_LOCAL_MACHINE, "Software\\Cv", "v"), "1");
}

TEST_F(RegistryFlushTest, TheArchitectureComesFromSystemReg) {
  // Without #arch Wine takes system.reg for a 32-bit prefix; user.reg may lack it.
  cvtest::WriteTextFile(Prefix + "/system.reg", "WINE REGISTRY Version 2\n\n[Software] 1797592061\n\"v\"=\"1\"\n");
  cvtest::WriteTextFile(Prefix + "/user.reg", "WINE REGISTRY Version 2\n\n[Software] 1797592061\n\"v\"=\"1\"\n");
  std::unique_ptr<Registry> reg = Open();
  EXPECT_FALSE(reg->IsWin64());
  // A change in both hives makes the flush write both files, and with them the architecture
  // settled at load time. user.reg had none of its own and gets the one of system.reg.
  Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Cv");
  Create(*reg, HKEY_CURRENT_USER, "Software\\Cv");
  ASSERT_EQ(reg->Flush(), Success);
  EXPECT_NE(File("system.reg").find("\n#arch=win32\n"), std::string::npos);
  EXPECT_NE(File("user.reg").find("\n#arch=win32\n"), std::string::npos);

  // A user.reg of another architecture than system.reg is refused.
  cvtest::WriteTextFile(Prefix + "/system.reg", MachineHeader);
  // The file has no keys, so the architecture line alone must cause the refusal.
  cvtest::WriteTextFile(Prefix + "/user.reg", "WINE REGISTRY Version 2\n#arch=win32\n");
  EXPECT_THROW(Open(), ERegistryError);
}

TEST_F(RegistryFlushTest, TwoRegistriesSavingOneAfterTheOtherLoseNoUpdate) {
  std::unique_ptr<Registry> setup = Open();
  HKEY shared = Create(*setup, HKEY_LOCAL_MACHINE, "Software\\Cv");
  ASSERT_EQ(SetString(*setup, shared, "old", "x"), Success);
  ASSERT_EQ(setup->Flush(), Success);

  // Both load before either one saves. They start from the same state, with "old" present, and
  // neither knows the changes of the other.
  std::unique_ptr<Registry> first = Open();
  std::unique_ptr<Registry> second = Open();
  ASSERT_EQ(SetString(*first, Create(*first, HKEY_LOCAL_MACHINE, "Software\\Cv"), "first", "1"), Success);
  Create(*first, HKEY_CURRENT_USER, "Software\\CvFirst");
  HKEY secondKey = Create(*second, HKEY_LOCAL_MACHINE, "Software\\Cv");
  ASSERT_EQ(SetString(*second, secondKey, "second", "2"), Success);
  // A deletion has to survive the merge too. The file that the first registry saves still contains
  // "old", so the second must remember that it removed the value; merely adding its own values to
  // the file would bring it back.
  ASSERT_EQ(second->RegDeleteValue(secondKey, "old"), Success);
  Create(*second, HKEY_LOCAL_MACHINE, "Software\\CvSecond\\Deep");
  ASSERT_EQ(first->Flush(), Success);
  // The second flush is the one that finds a file newer than what it loaded. Writing its memory as
  // it stands would lose the value "first".
  ASSERT_EQ(second->Flush(), Success) << second->FlushErrorMessage();

  std::unique_ptr<Registry> result = Open();
  EXPECT_EQ(Read(*result, HKEY_LOCAL_MACHINE, "Software\\Cv", "first"), "1");
  EXPECT_EQ(Read(*result, HKEY_LOCAL_MACHINE, "Software\\Cv", "second"), "2");
  EXPECT_EQ(Read(*result, HKEY_LOCAL_MACHINE, "Software\\Cv", "old"), "<no value>");
  HKEY key = 0;
  EXPECT_EQ(result->RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\CvFirst", KEY_READ, key), Success);
  EXPECT_EQ(result->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvSecond\\Deep", KEY_READ, key), Success);
  // The second one now sees what the first saved, through its old handle too.
  EXPECT_EQ(Read(*second, HKEY_LOCAL_MACHINE, "Software\\Cv", "first"), "1");
  std::vector<BYTE> data;
  // secondKey was obtained before the merge, so the merge must keep open handles attached to their
  // keys.
  EXPECT_EQ(second->RegQueryValueEx(secondKey, "first", nullptr, &data), Success);
}

TEST_F(RegistryFlushTest, RefreshTakesInWhatAnotherProcessSavedAndKeepsItsOwnChanges) {
  std::unique_ptr<Registry> setup = Open();
  Create(*setup, HKEY_LOCAL_MACHINE, "Software\\Cv");
  ASSERT_EQ(setup->Flush(), Success);

  std::unique_ptr<Registry> engine = Open();
  // This handle is taken before the other registry saves, so that the test can tell whether it
  // shows the merged values after Refresh.
  HKEY held = Create(*engine, HKEY_LOCAL_MACHINE, "Software\\Cv");
  ASSERT_EQ(SetString(*engine, Create(*engine, HKEY_CURRENT_USER, "Software\\Mine"), "mine", "1"), Success);
  std::unique_ptr<Registry> other = Open();
  ASSERT_EQ(SetString(*other, Create(*other, HKEY_LOCAL_MACHINE, "Software\\Cv"), "new", "2"), Success);
  ASSERT_EQ(SetString(*other, Create(*other, HKEY_CURRENT_USER, "Software\\Theirs"), "theirs", "3"), Success);
  ASSERT_EQ(other->Flush(), Success);
  // Queries are answered from memory: what others save stays unseen until a Refresh or a merging
  // Flush.
  EXPECT_EQ(Read(*engine, HKEY_LOCAL_MACHINE, "Software\\Cv", "new"), "<no value>");

  // One call takes in both hives. The user hive is the harder case, as the engine has an unsaved
  // change of its own in it.
  ASSERT_EQ(engine->Refresh(), Success) << engine->FlushErrorMessage();
  EXPECT_EQ(Read(*engine, HKEY_LOCAL_MACHINE, "Software\\Cv", "new"), "2");
  EXPECT_EQ(Read(*engine, HKEY_CURRENT_USER, "Software\\Theirs", "theirs"), "3");
  EXPECT_EQ(Read(*engine, HKEY_CURRENT_USER, "Software\\Mine", "mine"), "1");
  std::vector<BYTE> data;
  EXPECT_EQ(engine->RegQueryValueEx(held, "new", nullptr, &data), Success);
  // Taking in the file must not drop the mark that "Mine" is still unsaved; otherwise this flush
  // would succeed without writing it.
  ASSERT_EQ(engine->Flush(), Success);
  EXPECT_EQ(Read(*Open(), HKEY_CURRENT_USER, "Software\\Mine", "mine"), "1");
  EXPECT_EQ(Read(*Open(), HKEY_CURRENT_USER, "Software\\Theirs", "theirs"), "3");

  // A file left damaged is not taken in: the hive stays as it was.
  cvtest::WriteTextFile(Prefix + "/system.reg", "WINE REGISTRY Version 1\n");
  // Refresh reports as Flush does, through its result and FlushErrorMessage. The last line of the
  // test checks that the keys in memory survive the failed read.
  EXPECT_EQ(engine->Refresh(), Code(ERROR_REGISTRY_CORRUPT));
  EXPECT_NE(engine->FlushErrorMessage().find(Prefix + "/system.reg"), std::string::npos)
      << engine->FlushErrorMessage();
  EXPECT_EQ(Read(*engine, HKEY_LOCAL_MACHINE, "Software\\Cv", "new"), "2");
}

TEST_F(RegistryFlushTest, AHandleToAKeyAnotherProcessDeletedNamesNothingAfterTheMerge) {
  std::unique_ptr<Registry> setup = Open();
  Create(*setup, HKEY_LOCAL_MACHINE, "Software\\Cv\\Gone");
  Create(*setup, HKEY_LOCAL_MACHINE, "Software\\Cv\\Kept");
  ASSERT_EQ(setup->Flush(), Success);

  std::unique_ptr<Registry> holder = Open();
  HKEY gone = Create(*holder, HKEY_LOCAL_MACHINE, "Software\\Cv\\Gone");
  HKEY kept = Create(*holder, HKEY_LOCAL_MACHINE, "Software\\Cv\\Kept");
  std::unique_ptr<Registry> deleter = Open();
  ASSERT_EQ(deleter->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Cv\\Gone"), Success);
  ASSERT_EQ(deleter->Flush(), Success);

  // The new value gives the holder something to save in system.reg, and its flush merges with the
  // file from which "Gone" has disappeared.
  ASSERT_EQ(SetString(*holder, kept, "v", "1"), Success);
  ASSERT_EQ(holder->Flush(), Success);
  // The handle itself is still recognized, so the result is that of a deleted key and not of an
  // invalid handle. "Kept", a sibling under the same parent, must come through the same merge with
  // its handle working.
  EXPECT_EQ(holder->RegQueryValueEx(gone, "v", nullptr, nullptr), Code(ERROR_KEY_DELETED));
  std::vector<BYTE> data;
  EXPECT_EQ(holder->RegQueryValueEx(kept, "v", nullptr, &data), Success);
}

TEST_F(RegistryFlushTest, AKeyAnotherProcessFilledMeanwhileIsNotDeleted) {
  std::unique_ptr<Registry> setup = Open();
  Create(*setup, HKEY_LOCAL_MACHINE, "Software\\Cv\\Empty");
  ASSERT_EQ(setup->Flush(), Success);

  // The order matters: the deletion stays in memory while the filler opens, so the filler still
  // finds "Empty" in the file and can add a subkey. RegDeleteKey refuses a key with subkeys, and
  // the late deletion follows that rule: the flush succeeds but leaves the key in place.
  std::unique_ptr<Registry> deleter = Open();
  ASSERT_EQ(deleter->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Cv\\Empty"), Success);
  std::unique_ptr<Registry> filler = Open();
  Create(*filler, HKEY_LOCAL_MACHINE, "Software\\Cv\\Empty\\Sub");
  ASSERT_EQ(filler->Flush(), Success);
  ASSERT_EQ(deleter->Flush(), Success);
  HKEY key = 0;
  EXPECT_EQ(Open()->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Cv\\Empty\\Sub", KEY_READ, key), Success);
}

// Four processes with 25 rounds each make 100 load, change and save cycles on the same two files.
// Each round adds a value to system.reg and a key to user.reg, so a save based on an outdated copy
// would show as a missing entry at the end.
TEST_F(RegistryFlushTest, ProcessesSavingAtTheSameTimeLoseNoUpdate) {
  constexpr int Processes = 4;
  constexpr int Rounds = 25;
  std::vector<pid_t> children;
  for (int process = 0; process < Processes; ++process) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No test assertions in the child: its exit status tells.
      int failures = 0;
      try {
        for (int round = 0; round < Rounds; ++round) {
          // Built anew in every round, so that loading runs against the saves of the other
          // processes as well.
          Registry reg(PrefixLayout{Prefix, "user"}, CodePage(1252), false);
          HKEY key = 0;
          std::string path = "Software\\CvRace\\Process" + std::to_string(process);
          std::string name = "round" + std::to_string(round);
          // Each comparison adds 0 or 1, so failures counts the calls that did not succeed.
          failures += reg.RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, "", 0, KEY_ALL_ACCESS, key, nullptr) != Success;
          failures += SetString(reg, key, name, "done") != Success;
          HKEY user = 0;
          failures += reg.RegCreateKeyEx(HKEY_CURRENT_USER, path + "\\" + name, "", 0, KEY_ALL_ACCESS, user, nullptr) !=
                      Success;
          failures += reg.Flush() != Success;
        }
      } catch (...) {
        // An exception must not leave this block, or the child would unwind into the test
        // framework and go on as a second test run.
        failures = 1;
      }
      // _exit ends the child without running destructors or exit handlers, so the fixture that the
      // parent still uses is not torn down here.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. A child
    // killed by a signal therefore counts as a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::unique_ptr<Registry> reg = Open();
  for (int process = 0; process < Processes; ++process) {
    std::string path = "Software\\CvRace\\Process" + std::to_string(process);
    for (int round = 0; round < Rounds; ++round) {
      std::string name = "round" + std::to_string(round);
      EXPECT_EQ(Read(*reg, HKEY_LOCAL_MACHINE, path, name), "done") << path << " " << name;
      HKEY key = 0;
      EXPECT_EQ(reg->RegOpenKeyEx(HKEY_CURRENT_USER, path + "\\" + name, KEY_READ, key), Success) << path;
    }
  }
}

// Wine is checked for at both ends: once while loading, and again at the flush, since it may have
// been started in between.
TEST_F(RegistryFlushTest, NothingIsLoadedOrSavedWhileWineRuns) {
  cvtest::FakeWineServer server(Prefix);
  server.Start();
  try {
    Open();
    ADD_FAILURE() << "the registry was loaded while Wine runs";
  } catch (const ERegistryError& error) {
    EXPECT_NE(std::string(error.what()).find("Wine is running for the prefix " + Prefix), std::string::npos)
        << error.what();
  }
  server.Stop();

  std::unique_ptr<Registry> reg = Open();
  ASSERT_EQ(SetString(*reg, Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Cv"), "v", "1"), Success);
  server.Start();
  // The load succeeded with the server stopped, so this refusal comes from the check made by Flush
  // itself. The message has to tell the user how to stop Wine, and no hive may have been created.
  EXPECT_EQ(reg->Flush(), Code(ERROR_REGISTRY_IO_FAILED));
  EXPECT_NE(reg->FlushErrorMessage().find("wineserver -k"), std::string::npos) << reg->FlushErrorMessage();
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/system.reg"));
  server.Stop();
  // The changes were kept and go out with the next flush.
  EXPECT_EQ(reg->Flush(), Success);
  EXPECT_EQ(Read(*Open(), HKEY_LOCAL_MACHINE, "Software\\Cv", "v"), "1");
}

TEST_F(RegistryFlushTest, FlushFailsWhenThePrefixIsGone) {
  std::unique_ptr<Registry> reg = Open();
  // The pending change is needed: without one, Flush has nothing to write and would not notice the
  // missing directory.
  Create(*reg, HKEY_LOCAL_MACHINE, "Software\\Cv");
  std::filesystem::remove_all(Prefix);
  EXPECT_EQ(reg->Flush(), Code(ERROR_REGISTRY_IO_FAILED));
  EXPECT_NE(reg->FlushErrorMessage().find(Prefix), std::string::npos) << reg->FlushErrorMessage();
}

}  // namespace
