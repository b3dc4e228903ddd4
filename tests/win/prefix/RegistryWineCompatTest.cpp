// Against Wine itself: the hives of a prefix made by wineboot come back byte
// for byte, Wine reads what we write in both views, and a running wineserver
// is detected. Skipped when Wine is not installed. The prefix is made once
// per run of the test program (wineboot takes a while).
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

constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);

// Debian's wine64 package installs its programs outside PATH.
std::optional<std::string> FindWineProgram(std::initializer_list<const char*> names) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const char* name : names) {
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      std::string candidate = path.substr(start, end - start) + "/" + name;
      if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    std::string packaged = std::string("/usr/lib/wine/") + name;
    if (access(packaged.c_str(), X_OK) == 0) return packaged;
  }
  return std::nullopt;
}

struct WineTools {
  std::string Wine;
  std::string Server;
};

std::optional<WineTools> Tools() {
  std::optional<std::string> wine = FindWineProgram({"wine", "wine64"});
  std::optional<std::string> server = FindWineProgram({"wineserver"});
  if (!wine || !server) return std::nullopt;
  return WineTools{*wine, *server};
}

// Runs a command with WINEPREFIX set and returns what it printed.
std::string RunWine(const std::string& prefix, const std::string& command) {
  // No menu entries in the home directory for the programs of a test prefix.
  std::string line =
      "WINEPREFIX='" + prefix + "' WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d " + command + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

// A prefix as wineboot makes it, shared by the tests of this run.
const std::string& WineMadePrefix() {
  static cvtest::TempDirectory root;
  static const std::string prefix = [] {
    std::string directory = root / "wine";
    RunWine(directory, Tools()->Wine + " wineboot -i");
    RunWine(directory, Tools()->Server + " -w");
    return directory;
  }();
  return prefix;
}

class RegistryWineCompatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Tools()) GTEST_SKIP() << "Wine is not installed (no wine or wine64, no wineserver)";
    ASSERT_TRUE(std::filesystem::exists(WineMadePrefix() + "/system.reg")) << "wineboot made no prefix";
  }

  // A copy to change (Wine allows copied prefixes). drive_c is large, so its
  // files are hard links; the hives are real copies.
  std::string CopyOfPrefix() {
    std::string copy = Root / "copy";
    std::filesystem::copy(WineMadePrefix(), copy,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks |
                              std::filesystem::copy_options::create_hard_links);
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
      std::filesystem::remove(copy + "/" + hive);
      std::filesystem::copy_file(WineMadePrefix() + "/" + hive, copy + "/" + hive);
    }
    return copy;
  }

  static std::string Read(Registry& reg, HKEY root, const std::string& path, const std::string& name,
                          REGSAM access = KEY_READ) {
    HKEY key = 0;
    if (reg.RegOpenKeyEx(root, path, access, key) != Success) return "<no key>";
    std::vector<BYTE> data;
    if (reg.RegQueryValueEx(key, name, nullptr, &data) != Success) return "<no value>";
    return std::string(data.begin(), data.end() - 1);
  }

  cvtest::TempDirectory Root;
};

TEST_F(RegistryWineCompatTest, WinesHivesComeBackByteForByte) {
  struct Hive {
    const char* File;
    const char* Label;
  };
  for (const Hive& hive :
       {Hive{"system.reg", "REGISTRY\\\\Machine"}, Hive{"user.reg", "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"},
        Hive{"userdef.reg", "REGISTRY\\\\User\\\\.Default"}}) {
    std::string path = WineMadePrefix() + "/" + hive.File;
    std::string original = cvtest::ReadTextFile(path);
    RegistryKey root(u"root");
    std::optional<std::string> arch =
        ReadRegistryFile(original, root, RegistryFileOptions{path, CurrentRegistryTime(), std::nullopt});
    ASSERT_EQ(arch, "win64") << hive.File;
    std::string written = WriteRegistryFile(root, hive.Label, *arch);
    EXPECT_TRUE(written == original)
        << hive.File << " differs at byte "
        << std::mismatch(written.begin(), written.end(), original.begin(), original.end()).first - written.begin();
  }
}

TEST_F(RegistryWineCompatTest, WinesPrefixShowsBothViews) {
  Registry native(PrefixLayout{WineMadePrefix(), "root"}, CodePage(1252), false);
  EXPECT_TRUE(native.IsWin64());
  const std::string currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  EXPECT_EQ(Read(native, HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir"), "C:\\Program Files");
  EXPECT_EQ(Read(native, HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");

  Registry wow(PrefixLayout{WineMadePrefix(), "root"}, CodePage(1252), true);
  // This prefix has no 32-bit CurrentVersion values (no 32-bit Wine here)...
  EXPECT_EQ(Read(wow, HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir"), "<no value>");
  // ...but the links and the shared classes lead to the 64-bit keys.
  HKEY key = 0;
  EXPECT_EQ(wow.RegOpenKeyEx(HKEY_LOCAL_MACHINE, currentVersion + "\\App Paths\\iexplore.exe", KEY_READ, key), Success);
  EXPECT_EQ(Read(wow, HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");
}

TEST_F(RegistryWineCompatTest, WineReadsWhatWeWriteInBothViews) {
  std::string prefix = CopyOfPrefix();
  {
    Registry wow(PrefixLayout{prefix, "root"}, CodePage(1252), true);
    HKEY key = 0;
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS, key, nullptr),
              Success);
    ASSERT_EQ(wow.RegSetValueEx(key, "where", REG_SZ, reinterpret_cast<const BYTE*>("from32 caf\xE9"), 12), Success);
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                 key, nullptr),
              Success);
    ASSERT_EQ(wow.RegSetValueEx(key, "where", REG_SZ, reinterpret_cast<const BYTE*>("from64"), 7), Success);
    DWORD number = 0x12345678;
    ASSERT_EQ(wow.RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\CvInterop", "", 0, KEY_ALL_ACCESS, key, nullptr),
              Success);
    ASSERT_EQ(wow.RegSetValueEx(key, "number", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), Success);
    ASSERT_EQ(wow.Flush(), Success) << wow.FlushErrorMessage();
  }
  const WineTools tools = *Tools();
  std::string from32 = RunWine(prefix, tools.Wine + " reg query 'HKLM\\Software\\CvInterop' /v where /reg:32");
  std::string from64 = RunWine(prefix, tools.Wine + " reg query 'HKLM\\Software\\CvInterop' /v where /reg:64");
  std::string user = RunWine(prefix, tools.Wine + " reg query 'HKCU\\Software\\CvInterop' /v number");
  RunWine(prefix, tools.Server + " -w");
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
  const WineTools tools = *Tools();
  // A persistent server stays up without clients until it is told to end.
  std::system(("WINEPREFIX='" + prefix + "' " + tools.Server + " -p >/dev/null 2>&1").c_str());
  EXPECT_TRUE(FindRunningWineServer(prefix));
  EXPECT_THROW(Registry(PrefixLayout{prefix, "root"}, CodePage(1252), true), ERegistryError);
  RunWine(prefix, tools.Server + " -k");
  RunWine(prefix, tools.Server + " -w");
  EXPECT_FALSE(FindRunningWineServer(prefix));
  EXPECT_NO_THROW(Registry(PrefixLayout{prefix, "root"}, CodePage(1252), true));
}

}  // namespace
