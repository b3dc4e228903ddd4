// The module table on a prefix: built-in system libraries found by name, the
// engine's written libraries only where they were written, host shared
// objects loaded for real, everything else refused as Windows refuses it;
// reference counts, exports that depend on the Windows version, and the
// module file names.
#include "win/Modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/PeImageBuilder.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace win;

constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);

// Goes through the emulated calls, so the file lands in the fixture's prefix, where LoadLibrary
// looks for it.
void WriteWindowsFile(const std::string& fileName, const std::string& bytes) {
  HANDLE file = CreateFile(fileName, GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << fileName;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written));
  CloseHandle(file);
}

// The returned length, not a terminator, ends the string; a failure returns 0 and so gives an
// empty string.
std::string ModuleFileName(HMODULE module) {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileName(module, buffer, MAX_PATH);
  return std::string(buffer, length);
}

// The host's zlib, a shared object every system here has.
std::string HostZlib() {
  for (const char* path : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                           "/usr/lib64/libz.so.1", "/lib64/libz.so.1", "/usr/lib/libz.so.1"})
    if (std::filesystem::exists(path)) return path;
  // Empty tells the caller to skip its test.
  return std::string();
}

// The module table outlives a single test, so it is reset on both sides. Both resets run while the
// prefix exists: members are built before the constructor's body and destroyed after the
// destructor's.
class ModulesTest : public ::testing::Test {
 protected:
  ModulesTest() { ResetModules(); }
  ~ModulesTest() override { ResetModules(); }

  // The version comes from the prefix's registry. After the value is written the prefix is
  // reopened and the modules reset, in that order, so that libraries loaded next take their
  // exports from the new version; module handles obtained earlier must not be used after it.
  void UseWindowsVersion(const std::string& version) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, KEY_SET_VALUE, &key, nullptr), Success);
    ASSERT_EQ(RegSetValueEx(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                            static_cast<DWORD>(version.size() + 1)),
              Success);
    RegCloseKey(key);
    Prefix.Reopen();
    ResetModules();
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(ModulesTest, ASystemLibraryIsOneModuleHoweverItIsNamed) {
  const HMODULE byName = LoadLibrary("shell32.dll");
  ASSERT_NE(byName, 0u);
  // Case, a missing .dll and a full path make no difference, and each LoadLibrary adds a
  // reference, here the second and third. GetModuleHandle adds none, or the third FreeLibrary
  // below would not remove the module.
  EXPECT_EQ(LoadLibrary("SHELL32"), byName);
  EXPECT_EQ(LoadLibrary("C:\\Windows\\System32\\Shell32.dll"), byName);
  EXPECT_EQ(GetModuleHandle("shell32.dll"), byName);
  EXPECT_EQ(ModuleFileName(byName), "C:\\windows\\system32\\shell32.dll");

  // Three references: the module goes with the third FreeLibrary.
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_EQ(GetModuleHandle("shell32.dll"), byName);
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_EQ(GetModuleHandle("shell32.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(byName));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModulesTest, TheImportedLibrariesAreLoadedFromTheStartAndStay) {
  for (const char* name : {"kernel32.dll", "advapi32.dll", "OLEAUT32.DLL"}) {
    const HMODULE module = GetModuleHandle(name);
    ASSERT_NE(module, 0u) << name;
    // No LoadLibrary came before these two calls: they succeed, yet the module stays, unlike
    // shell32 in the test above.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandle(name), module) << name;
  }
  EXPECT_EQ(GetModuleHandle("shfolder.dll"), 0u);
}

TEST_F(ModulesTest, OurSHGetFolderPathAnswersAsTheApiDoes) {
  const HMODULE module = LoadLibrary("shfolder.dll");
  auto function = reinterpret_cast<SHGetFolderPathAProc>(GetProcAddress(module, "SHGetFolderPathA"));
  ASSERT_NE(function, nullptr);
  char viaModule[MAX_PATH + 1] = {};
  char direct[MAX_PATH + 1] = {};
  EXPECT_EQ(function(0, CSIDL_APPDATA, 0, SHGFP_TYPE_CURRENT, viaModule), S_OK);
  EXPECT_EQ(SHGetFolderPath(CSIDL_APPDATA, SHGFP_TYPE_CURRENT, direct), S_OK);
  EXPECT_STREQ(viaModule, direct);
  // The third argument is a user token; one that is given is refused with E_INVALIDARG.
  EXPECT_EQ(function(0, CSIDL_APPDATA, 0x1234, SHGFP_TYPE_CURRENT, viaModule), E_INVALIDARG);

  // Export names keep their case, unlike module names.
  EXPECT_EQ(GetProcAddress(module, "shgetfolderpatha"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST_F(ModulesTest, ExportsFollowTheWindowsVersion) {
  struct Case {
    const char* Module;
    const char* Export;
  };
  // Present on the default version, absent on Windows 98; for NT 4.0 the test asks for the first
  // again.
  const Case newerExports[] = {{"advapi32.dll", "CheckTokenMembership"},
                               {"kernel32.dll", "GetUserDefaultUILanguage"},
                               {"shell32.dll", "SHGetFolderPathA"}};
  for (const Case& c : newerExports)
    EXPECT_NE(GetProcAddress(LoadLibrary(c.Module), c.Export), nullptr) << c.Export << " on the default version";

  UseWindowsVersion("win98");
  for (const Case& c : newerExports) {
    EXPECT_EQ(GetProcAddress(LoadLibrary(c.Module), c.Export), nullptr) << c.Export << " on Windows 98";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // shfolder.dll supplies the function on the version whose shell32.dll lacks it.
  EXPECT_NE(GetProcAddress(LoadLibrary("shfolder.dll"), "SHGetFolderPathA"), nullptr);
  EXPECT_NE(GetProcAddress(LoadLibrary("kernel32.dll"), "GetDiskFreeSpaceExA"), nullptr);

  UseWindowsVersion("nt40");
  EXPECT_EQ(GetProcAddress(LoadLibrary("advapi32.dll"), "CheckTokenMembership"), nullptr);
  EXPECT_NE(GetProcAddress(LoadLibrary("kernel32.dll"), "GetDiskFreeSpaceExA"), nullptr);
}

TEST_F(ModulesTest, CheckTokenMembershipTakesTheSidAsText) {
  auto check = reinterpret_cast<CheckTokenMembershipProc>(
      GetProcAddress(GetModuleHandle("advapi32.dll"), "CheckTokenMembership"));
  ASSERT_NE(check, nullptr);
  BOOL member = FALSE;
  // The return value says whether the question could be answered, member holds the answer. 544 is
  // the Administrators group and 547 Power Users; member is still TRUE from the first call, so the
  // second must write FALSE.
  EXPECT_TRUE(check(0, "S-1-5-32-544", &member));
  EXPECT_TRUE(member);
  EXPECT_TRUE(check(0, "S-1-5-32-547", &member));
  EXPECT_FALSE(member);
  EXPECT_FALSE(check(0x44, "S-1-5-32-544", &member));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModulesTest, TheEnginesOwnLibrariesAreBuiltInOnlyWhereTheyWereWritten) {
  ASSERT_TRUE(CreateDirectory("C:\\work"));
  // The name alone is not enough: until a file stands at the path, the load fails.
  EXPECT_EQ(LoadLibrary("C:\\work\\_shfoldr.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  // The content does not matter for this name: text, or an empty file as below, loads as the
  // built-in library, while text.dll in the next test is refused.
  WriteWindowsFile("C:\\work\\_shfoldr.dll", "whatever was written");
  const HMODULE shellFolder = LoadLibrary("C:\\work\\_shfoldr.dll");
  ASSERT_NE(shellFolder, 0u);
  EXPECT_EQ(ModuleFileName(shellFolder), "C:\\work\\_shfoldr.dll");
  EXPECT_NE(GetProcAddress(shellFolder, "SHGetFolderPathA"), nullptr);

  // The bzip2 functions exist once their layer registers them.
  WriteWindowsFile("C:\\work\\_cvbunzp.dll", "");
  const HMODULE bzip = LoadLibrary("C:\\work\\_cvbunzp.dll");
  ASSERT_NE(bzip, 0u);
  EXPECT_EQ(GetProcAddress(bzip, "BZ2_bzDecompress"), nullptr);
  static int marker = 0;
  auto address = reinterpret_cast<FARPROC>(&marker);
  // Registering matches the file name in any case and reaches a module that is already loaded. The
  // marker's address is just compared, not called.
  RegisterBuiltInExports("_CVBUNZP.DLL", {{"BZ2_bzDecompress", address}});
  EXPECT_EQ(GetProcAddress(bzip, "BZ2_bzDecompress"), address);
  EXPECT_THROW(RegisterBuiltInExports("elsewhere.dll", {}), std::invalid_argument);

  // The reset also drops registered exports, so a layer has to register again afterwards.
  ResetModules();
  EXPECT_EQ(GetProcAddress(LoadLibrary("C:\\work\\_cvbunzp.dll"), "BZ2_bzDecompress"), nullptr);
}

TEST_F(ModulesTest, FilesThatAreNoLibraryHereFailAsOnWindows) {
  ASSERT_TRUE(CreateDirectory("C:\\work"));
  WriteWindowsFile("C:\\work\\text.dll", "just text");
  // A well-formed Windows image is still refused: it is not loaded here, so it gets the same error
  // as a file of plain text.
  WriteWindowsFile("C:\\work\\windows.dll", cvtest::MakePeImage({}));
  WriteWindowsFile("C:\\work\\shell32.dll", cvtest::MakePeImage({}));
  struct Case {
    const char* Name;
    DWORD Error;
  };
  const Case cases[] = {
      {"C:\\work\\text.dll", ERROR_BAD_EXE_FORMAT},
      {"C:\\work\\windows.dll", ERROR_BAD_EXE_FORMAT},
      {"C:\\work\\shell32.dll", ERROR_BAD_EXE_FORMAT},  // a system name elsewhere is just a file
      {"C:\\work", ERROR_MOD_NOT_FOUND},  // "work.dll": a name without extension gets ".dll"
      {"C:\\work.", ERROR_BAD_EXE_FORMAT},  // the directory itself
      {"C:\\work\\missing.dll", ERROR_MOD_NOT_FOUND},
      {"missing.dll", ERROR_MOD_NOT_FOUND},
      {"Q:\\nodrive.dll", ERROR_MOD_NOT_FOUND},
      {"", ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Cleared so that a row cannot pass on the error left by the one before.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(c.Name), 0u) << c.Name;
    EXPECT_EQ(GetLastError(), c.Error) << c.Name;
  }
}

TEST_F(ModulesTest, HostSharedObjectsAreLoadedForReal) {
  const std::string zlib = HostZlib();
  if (zlib.empty()) GTEST_SKIP() << "no libz.so.1 on this system";
  // Found by a bare name in the system directory, ".dll" added.
  std::string windowsPath = "Z:" + zlib;
  // Z: is the host's root, so /lib/libz.so.1 becomes Z:\lib\libz.so.1 once the slashes are turned.
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  ASSERT_TRUE(CopyFile(windowsPath, "C:\\windows\\system32\\hostz.dll", FALSE));
  const HMODULE module = LoadLibrary("hostz");
  ASSERT_NE(module, 0u);
  EXPECT_EQ(LoadLibrary("C:\\windows\\system32\\HOSTZ.DLL"), module);
  EXPECT_EQ(ModuleFileName(module), "C:\\windows\\system32\\hostz.dll");

  using ZlibVersionProc = const char* (*)();
  auto zlibVersion = reinterpret_cast<ZlibVersionProc>(GetProcAddress(module, "zlibVersion"));
  ASSERT_NE(zlibVersion, nullptr);
  EXPECT_EQ(std::string(zlibVersion()).substr(0, 2), "1.");
  EXPECT_EQ(GetProcAddress(module, "noSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(FreeLibrary(module));
  // Two loads, two frees: now the module itself is unknown, hence ERROR_MOD_NOT_FOUND where the
  // unknown function above gave ERROR_PROC_NOT_FOUND. The zlibVersion pointer must not be called
  // any more.
  EXPECT_EQ(GetProcAddress(module, "zlibVersion"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModulesTest, ModuleFileNamesAreCutAsWindowsCutsThem) {
  const HMODULE module = LoadLibrary("shell32.dll");
  const std::string full = "C:\\windows\\system32\\shell32.dll";
  // Filled with x to show which bytes are written: with room for five, C:\wi is copied without a
  // terminator and the sixth byte is still x.
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetModuleFileName(module, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(buffer, 6), full.substr(0, 5) + "x");

  EXPECT_EQ(GetModuleFileName(0x7777, buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // Module 0 is the program itself.
  EXPECT_EQ(ModuleFileName(0), CurrentHost().GetModuleFileName());
  EXPECT_FALSE(ModuleFileName(0).empty());
}

}  // namespace
