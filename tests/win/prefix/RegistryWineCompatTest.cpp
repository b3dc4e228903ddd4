// Against Wine itself: the hives of a prefix made by wineboot come back byte
// for byte, Wine reads what we write in both views, and a running wineserver
// is detected. Skipped when Wine is not installed. The wineboot prefix is
// shared by the test processes of a run (wineboot takes a while).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "support/WinePrograms.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"
#include "win/prefix/RegistryKey.h"
#include "win/prefix/RegistryReader.h"
#include "win/prefix/RegistryTestFiles.h"
#include "win/prefix/RegistryWriter.h"
#include "win/prefix/WineServer.h"

namespace {

using namespace win;
using namespace win::prefix;

// Cast to LONG once here, so that the checks below compare registry results with a value of that
// type.
constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);

// Runs a command with WINEPREFIX set and returns what it printed.
std::string RunWine(const std::string& prefix, const std::string& command) {
  // Single quotes keep a prefix path with spaces in one piece, so the path must not contain a
  // single quote itself. The command stays unquoted because callers pass arguments with their own
  // quotes. Error output is merged in, so a failed check can print Wine's complaint.
  std::string line = "WINEPREFIX='" + prefix + "' WINEDEBUG=-all WINEDLLOVERRIDES='" +
                     cvtest::WineTestDllOverrides + "' " + command + " 2>&1";
  // A null pipe gives an empty string, since unique_ptr skips the deleter for null. Otherwise
  // pclose waits for the shell on return and its exit status is dropped, so callers judge a
  // command by its output alone.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

// WineMadePrefix is shared with other test processes, so a test that writes or starts a server
// must work on CopyOfPrefix; only reading tests open it directly.
class RegistryWineCompatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<cvtest::WinePrograms> found = cvtest::FindWine();
    // GTEST_SKIP returns from SetUp, so the empty optional is not dereferenced below and the test
    // body does not run.
    if (!found) GTEST_SKIP() << "Wine is not installed (no wine or wine64, no wineserver)";
    Wine = *found;
    WineMadePrefix = cvtest::WineBootedPrefix(Wine);
  }

  // A copy to change (Wine allows copied prefixes).
  std::string CopyOfPrefix() {
    // The name is fixed, so a test gets one copy: a second call would aim at the same directory.
    std::string copy = Root / "copy";
    cvtest::CopyWinePrefix(WineMadePrefix, copy);
    return copy;
  }

  // Failures come back as marker texts instead of assertions, so a comparison shows whether the
  // key or the value was missing, and a test can even expect "<no value>". The last byte, the
  // string's NUL, is cut off: "txtfile" is stored as 8 bytes and returned as 7.
  static std::string Read(Registry& reg, HKEY root, const std::string& path, const std::string& name,
                          REGSAM access = KEY_READ) {
    HKEY key = 0;
    if (reg.RegOpenKeyEx(root, path, access, key) != Success) return "<no key>";
    std::vector<BYTE> data;
    if (reg.RegQueryValueEx(key, name, nullptr, &data) != Success) return "<no value>";
    return std::string(data.begin(), data.end() - 1);
  }

  cvtest::TempDirectory Root;
  cvtest::WinePrograms Wine;
  std::string WineMadePrefix;
};

TEST_F(RegistryWineCompatTest, WinesHivesComeBackByteForByte) {
  struct Hive {
    const char* File;
    const char* Label;
  };
  // At run time each label still holds doubled backslashes, as in REGISTRY\\Machine: it is handed
  // to the writer already in escaped form.
  for (const Hive& hive :
       {Hive{"system.reg", "REGISTRY\\\\Machine"}, Hive{"user.reg", "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"},
        Hive{"userdef.reg", "REGISTRY\\\\User\\\\.Default"}}) {
    std::string path = WineMadePrefix + "/" + hive.File;
    std::string original = cvtest::ReadTextFile(path);
    RegistryKey root(u"root");
    // The reader fills root and returns the architecture. Comparing the optional itself also
    // catches an empty result, before *arch is used.
    std::optional<std::string> arch =
        ReadRegistryFile(original, root, RegistryFileOptions{path, CurrentRegistryTime(), std::nullopt});
    ASSERT_EQ(arch, "win64") << hive.File;
    std::string written = WriteRegistryFile(root, hive.Label, *arch);
    // EXPECT_TRUE rather than EXPECT_EQ, so that a failure prints one offset and not two whole
    // hives. The four-iterator mismatch copes with different lengths: if one text is the start of
    // the other, the offset is the shorter length.
    EXPECT_TRUE(written == original)
        << hive.File << " differs at byte "
        << std::mismatch(written.begin(), written.end(), original.begin(), original.end()).first - written.begin();
  }
}

TEST_F(RegistryWineCompatTest, WinesPrefixShowsBothViews) {
  // The last argument picks the view: false reads as a 64-bit process, true further down as a
  // 32-bit one.
  Registry native(PrefixLayout{WineMadePrefix, "root"}, CodePage(1252), false);
  EXPECT_TRUE(native.IsWin64());
  const std::string currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  EXPECT_EQ(Read(native, HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir"), "C:\\Program Files");
  EXPECT_EQ(Read(native, HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");

  Registry wow(PrefixLayout{WineMadePrefix, "root"}, CodePage(1252), true);
  // This prefix has no 32-bit CurrentVersion values (no 32-bit Wine here)...
  EXPECT_EQ(Read(wow, HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir"), "<no value>");
  // ...but the links and the shared classes lead to the 64-bit keys.
  HKEY key = 0;
  // Only opening is checked here; it succeeds although the same 32-bit CurrentVersion key has no
  // ProgramFilesDir.
  EXPECT_EQ(wow.RegOpenKeyEx(HKEY_LOCAL_MACHINE, currentVersion + "\\App Paths\\iexplore.exe", KEY_READ, key), Success);
  EXPECT_EQ(Read(wow, HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");
}

TEST_F(RegistryWineCompatTest, WineReadsWhatWeWriteInBothViews) {
  std::string prefix = CopyOfPrefix();
  {
    // The inner scope ends this registry before Wine starts, so the two do not work on the same
    // hives at once.
    Registry wow(PrefixLayout{prefix, "root"}, CodePage(1252), true);
    HKEY key = 0;
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS, key, nullptr),
              Success);
    // 12 bytes are 11 characters plus the NUL. \xE9 is an e with acute accent in code page 1252,
    // which tests the conversion on the way to the file and back.
    ASSERT_EQ(wow.RegSetValueEx(key, "where", REG_SZ, reinterpret_cast<const BYTE*>("from32 caf\xE9"), 12), Success);
    // Same path, but the flag selects the 64-bit view, so this value must not overwrite the one
    // just written through the 32-bit view.
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                 key, nullptr),
              Success);
    ASSERT_EQ(wow.RegSetValueEx(key, "where", REG_SZ, reinterpret_cast<const BYTE*>("from64"), 7), Success);
    // Four different bytes, so a wrong byte order would show in Wine's output.
    DWORD number = 0x12345678;
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS, key, nullptr),
              Success);
    ASSERT_EQ(wow.RegSetValueEx(key, "number", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), Success);
    // Wine reads the files, not this object's memory, so the changes have to be on disk before the
    // first query.
    ASSERT_EQ(wow.Flush(), Success) << wow.FlushErrorMessage();
  }
  const cvtest::WinePrograms& tools = Wine;
  std::string from32 = RunWine(prefix, tools.Wine + " reg query 'HKLM\\Software\\CvInterop' /v where /reg:32");
  std::string from64 = RunWine(prefix, tools.Wine + " reg query 'HKLM\\Software\\CvInterop' /v where /reg:64");
  std::string user = RunWine(prefix, tools.Wine + " reg query 'HKCU\\Software\\CvInterop' /v number");
  // Waits until the wineserver has ended. Without it the hives might not be saved yet, and opening
  // them below would throw because a server is still running.
  RunWine(prefix, tools.Server + " -w");
  // The accented letter is left out of the search because its bytes in Wine's output depend on the
  // locale; the exact byte is checked after reading the hive back.
  EXPECT_NE(from32.find("from32 caf"), std::string::npos) << from32;
  EXPECT_NE(from64.find("from64"), std::string::npos) << from64;
  EXPECT_NE(user.find("0x12345678"), std::string::npos) << user;

  // Wine saved the hives again on exit; they still read, with our values.
  Registry after(PrefixLayout{prefix, "root"}, CodePage(1252), true);
  EXPECT_EQ(Read(after, HKEY_LOCAL_MACHINE, "Software\\CvInterop", "where"), "from32 caf\xE9");
  EXPECT_EQ(Read(after, HKEY_LOCAL_MACHINE, "Software\\CvInterop", "where", KEY_READ | KEY_WOW64_64KEY), "from64");
}

TEST_F(RegistryWineCompatTest, ARunningWineserverIsDetected) {
  std::string prefix = CopyOfPrefix();
  const cvtest::WinePrograms& tools = Wine;
  // A persistent server stays up without clients until it is told to end.
  std::system(("WINEPREFIX='" + prefix + "' " + tools.Server + " -p >/dev/null 2>&1").c_str());
  EXPECT_TRUE(FindRunningWineServer(prefix));
  // A running server holds the registry in memory and saves it over the files later, which would
  // lose our changes, so the constructor refuses the prefix.
  EXPECT_THROW(Registry(PrefixLayout{prefix, "root"}, CodePage(1252), true), ERegistryError);
  RunWine(prefix, tools.Server + " -k");
  // -k tells the server to end and -w waits until it is gone, so the checks below do not race with
  // its shutdown.
  RunWine(prefix, tools.Server + " -w");
  EXPECT_FALSE(FindRunningWineServer(prefix));
  // The same call as above now succeeds, which shows that the server alone was the reason for the
  // exception.
  EXPECT_NO_THROW(Registry(PrefixLayout{prefix, "root"}, CodePage(1252), true));
}

}  // namespace
