// SHGetFolderPath over a real registry: on a fresh prefix, and with values
// set by hand, against a small in-memory set of existing folders.
#include "win/prefix/ShellFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "support/TempDirectory.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/FreshPrefix.h"
#include "win/prefix/Registry.h"

namespace {

using namespace win;
using win::prefix::Registry;
using win::prefix::ShellFolders;

std::string Expand(const std::string& text) {
  static const std::map<std::string, std::string> variables = {
      {"USERPROFILE", "C:\\users\\tester"}, {"ProgramData", "C:\\ProgramData"}, {"PUBLIC", "C:\\users\\Public"}};
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text[at] == '%' ? text.find('%', at + 1) : std::string::npos;
    // A lone % has no end, so the lookup is skipped and the sign is copied like any other
    // character.
    auto found = end == std::string::npos ? variables.end() : variables.find(text.substr(at + 1, end - at - 1));
    if (found == variables.end()) {
      result += text[at++];
      continue;
    }
    result += found->second;
    // Continues behind the closing %, so replaced text is not expanded again.
    at = end + 1;
  }
  return result;
}

// Folders as a set of Windows paths (upper-cased), created as CreateDirectory creates them.
class Folders {
 public:
  explicit Folders(std::set<std::string> existing) {
    for (const std::string& path : existing) Existing.insert(Upper(path));
  }
  // Both sides are upper-cased, so paths match in any case, as on Windows.
  bool Exists(const std::string& path) const { return Existing.count(Upper(path)) != 0; }
  BOOL Create(const std::string& path) {
    DWORD error = FailWith != ERROR_SUCCESS                      ? FailWith
                  : Exists(path)                                 ? ERROR_ALREADY_EXISTS
                  : !Exists(path.substr(0, path.rfind('\\'))) ? ERROR_PATH_NOT_FOUND
                                                                 : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
      // The reason travels through the last error, as with CreateDirectory, so it must be set
      // before FALSE is returned.
      SetLastError(error);
      return FALSE;
    }
    Existing.insert(Upper(path));
    Created.push_back(path);
    return TRUE;
  }

  // Keeps the spelling and order of the successful calls, unlike Existing, which is upper-cased
  // and sorted.
  std::vector<std::string> Created;
  // While set, Create fails with this error for any path, even an existing one.
  DWORD FailWith = ERROR_SUCCESS;

 private:
  static std::string Upper(std::string path) {
    // Without the cast to unsigned char, a negative char would be undefined behaviour in toupper.
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return path;
  }
  std::set<std::string> Existing;
};

// Writes to the 64-bit view whatever the registry's own view is, so a test that wants a 32-bit
// value must spell out Wow6432Node. The ASSERTs leave only this helper; the test goes on after a
// failure.
void SetValue(Registry& registry, HKEY root, const std::string& subKey, const std::string& name, DWORD type,
              const std::string& data) {
  HKEY key = 0;
  ASSERT_EQ(registry.RegCreateKeyEx(root, subKey, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                    key, nullptr),
            0);
  // The size includes the NUL, so an empty text is stored as one byte and not as no data.
  ASSERT_EQ(registry.RegSetValueEx(key, name, type, reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>(data.size() + 1)),
            0);
  registry.RegCloseKey(key);
}

// The callbacks hold folders by reference, so it must outlive the returned object. Changes a test
// makes to it later, such as FailWith, take effect at once.
ShellFolders MakeShellFolders(Registry& registry, Folders& folders, bool wow64 = true) {
  return ShellFolders(
      registry, ShellFolders::Places{"tester", "C:\\windows", "C:\\windows\\system32", wow64}, Expand,
      [&folders](const std::string& path) { return folders.Exists(path); },
      [&folders](const std::string& path) { return folders.Create(path); });
}

// The create callback just returns FALSE, so the folders expected here must already have been made
// by CreateFreshPrefix.
TEST(ShellFoldersOnAFreshPrefix, FindsEveryFolderTheEngineUses) {
  cvtest::TempDirectory root;
  win::prefix::PrefixLayout layout{root / "prefix", "tester"};
  win::prefix::CreateFreshPrefix(layout);
  Registry registry(layout, win::prefix::CodePage(1252), true);
  // The real directories of the prefix.
  ShellFolders shell(
      registry, ShellFolders::Places{"tester"}, Expand,
      [&](const std::string& path) {
        // Dropping three characters removes "C:\", so "C:\windows\Fonts" becomes
        // "drive_c/windows\Fonts", and the next line turns the remaining backslashes round. This
        // works for drive C only.
        std::string host = layout.HostPath("drive_c/" + path.substr(3));
        std::replace(host.begin(), host.end(), '\\', '/');
        return std::filesystem::is_directory(host);
      },
      [](const std::string&) { return FALSE; });

  // Desktop and desktop directory share one path, and the common favorites are the user's own.
  // Program Files is the (x86) folder because the registry was opened in the 32-bit view.
  const std::pair<int, std::string> cases[] = {
      {CSIDL_DESKTOP, "C:\\users\\tester\\Desktop"},
      {CSIDL_DESKTOPDIRECTORY, "C:\\users\\tester\\Desktop"},
      {CSIDL_PROGRAMS, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {CSIDL_PERSONAL, "C:\\users\\tester\\Documents"},
      {CSIDL_FAVORITES, "C:\\users\\tester\\Favorites"},
      {CSIDL_STARTUP, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
      {CSIDL_SENDTO, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
      {CSIDL_STARTMENU, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
      {CSIDL_FONTS, "C:\\windows\\Fonts"},
      {CSIDL_TEMPLATES, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
      {CSIDL_COMMON_STARTMENU, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
      {CSIDL_COMMON_PROGRAMS, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {CSIDL_COMMON_STARTUP, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
      {CSIDL_COMMON_DESKTOPDIRECTORY, "C:\\users\\Public\\Desktop"},
      {CSIDL_APPDATA, "C:\\users\\tester\\AppData\\Roaming"},
      {CSIDL_LOCAL_APPDATA, "C:\\users\\tester\\AppData\\Local"},
      {CSIDL_COMMON_FAVORITES, "C:\\users\\tester\\Favorites"},
      {CSIDL_COMMON_APPDATA, "C:\\ProgramData"},
      {CSIDL_COMMON_TEMPLATES, "C:\\ProgramData\\Microsoft\\Windows\\Templates"},
      {CSIDL_COMMON_DOCUMENTS, "C:\\users\\Public\\Documents"},
      {CSIDL_WINDOWS, "C:\\windows"},
      {CSIDL_SYSTEM, "C:\\windows\\system32"},
      {CSIDL_PROGRAM_FILES, "C:\\Program Files (x86)"},
      {CSIDL_PROGRAM_FILES_COMMON, "C:\\Program Files (x86)\\Common Files"},
      {CSIDL_PROFILE, "C:\\users\\tester"},
  };
  for (const auto& [csidl, expected] : cases) {
    std::string path;
    EXPECT_EQ(shell.SHGetFolderPath(csidl, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
    EXPECT_EQ(path, expected) << csidl;
  }
}

class ShellFoldersTest : public ::testing::Test {
 protected:
  // Root is declared before Hives because the registry is built from its path.
  ShellFoldersTest() : Hives({Root.Path(), "tester"}, win::prefix::CodePage(1252), true) {}

  std::string Get(ShellFolders& shell, int csidl, DWORD flags = SHGFP_TYPE_CURRENT) {
    // Starts with a wrong text, so a call that returns S_OK without setting the path is noticed.
    std::string path = "stale";
    HRESULT result = shell.SHGetFolderPath(csidl, flags, path);
    EXPECT_EQ(result, S_OK) << csidl;
    return path;
  }

  cvtest::TempDirectory Root;
  Registry Hives;
};

TEST_F(ShellFoldersTest, PrefersUserShellFoldersThenShellFoldersThenWinesDefault) {
  const std::string user = win::prefix::UserShellFoldersKey;
  const std::string shell = win::prefix::ShellFoldersKey;
  SetValue(Hives, HKEY_CURRENT_USER, user, "Personal", REG_EXPAND_SZ, "%USERPROFILE%\\My Docs");
  SetValue(Hives, HKEY_CURRENT_USER, shell, "Personal", REG_SZ, "C:\\stale");
  // Found only in the second key; the result is expected without the trailing backslash.
  SetValue(Hives, HKEY_CURRENT_USER, shell, "Favorites", REG_SZ, "C:\\favs\\");
  // The variable is unknown and stays unexpanded, so the value is passed over and the default
  // Music folder is used.
  SetValue(Hives, HKEY_CURRENT_USER, user, "My Music", REG_EXPAND_SZ, "%NOSUCH%\\Music");
  // An empty value counts as not set: the default AppData\Roaming is expected.
  SetValue(Hives, HKEY_CURRENT_USER, user, "AppData", REG_SZ, "");
  SetValue(Hives, HKEY_LOCAL_MACHINE, user, "Common Documents", REG_EXPAND_SZ, "%PUBLIC%\\Docs");
  // The per-user key does not stand in for the machine one, nor the other way round.
  SetValue(Hives, HKEY_CURRENT_USER, user, "Common AppData", REG_SZ, "C:\\wrong");
  // Without the create flag a folder has to exist, so the expected results are listed. "C:\stale"
  // and "C:\wrong" are left out, so choosing one of them could not pass.
  Folders folders({"C:\\users\\tester\\My Docs", "C:\\favs", "C:\\users\\tester\\Music",
                   "C:\\users\\tester\\AppData\\Roaming", "C:\\users\\Public\\Docs", "C:\\ProgramData",
                   "C:\\users\\tester\\Documents"});
  ShellFolders shellFolders = MakeShellFolders(Hives, folders);

  const std::pair<int, std::string> cases[] = {
      {CSIDL_PERSONAL, "C:\\users\\tester\\My Docs"},
      {CSIDL_FAVORITES, "C:\\favs"},
      {CSIDL_MYMUSIC, "C:\\users\\tester\\Music"},
      {CSIDL_APPDATA, "C:\\users\\tester\\AppData\\Roaming"},
      {CSIDL_COMMON_DOCUMENTS, "C:\\users\\Public\\Docs"},
      {CSIDL_COMMON_APPDATA, "C:\\ProgramData"},
  };
  for (const auto& [csidl, expected] : cases) EXPECT_EQ(Get(shellFolders, csidl), expected) << csidl;
  // Asking for the default ignores the registry: Documents, although Personal is set to My Docs.
  EXPECT_EQ(Get(shellFolders, CSIDL_PERSONAL, SHGFP_TYPE_DEFAULT), "C:\\users\\tester\\Documents");
}

TEST_F(ShellFoldersTest, ReadsProgramFilesInTheViewOfTheProcess) {
  // The 32-bit key is named in full because SetValue writes through the 64-bit view.
  SetValue(Hives, HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
           REG_SZ, "D:\\Apps32");
  Folders folders({"D:\\Apps32", "C:\\Program Files (x86)\\Common Files", "C:\\Program Files"});
  ShellFolders thirtyTwoBit = MakeShellFolders(Hives, folders);
  EXPECT_EQ(Get(thirtyTwoBit, CSIDL_PROGRAM_FILES), "D:\\Apps32");
  // No value was set for the common files, so the default stays on C: and does not follow
  // ProgramFilesDir to D:.
  EXPECT_EQ(Get(thirtyTwoBit, CSIDL_PROGRAM_FILES_COMMON), "C:\\Program Files (x86)\\Common Files");

  Registry sixtyFourBitHives({Root.Path(), "tester"}, win::prefix::CodePage(1252), false);
  ShellFolders sixtyFourBit = MakeShellFolders(sixtyFourBitHives, folders, false);
  // The 64-bit ProgramFilesDir was not set, and the 32-bit value must not show through, so the
  // default is expected.
  EXPECT_EQ(Get(sixtyFourBit, CSIDL_PROGRAM_FILES), "C:\\Program Files");
}

TEST_F(ShellFoldersTest, CreatesMissingFoldersOnlyWhenAsked) {
  Folders folders({"C:\\users", "C:\\ProgramData"});
  ShellFolders shell = MakeShellFolders(Hives, folders);
  std::string path = "stale";
  // Without the flag a missing folder is an error, the old text in path is cleared and nothing is
  // created.
  EXPECT_EQ(shell.SHGetFolderPath(CSIDL_APPDATA, SHGFP_TYPE_CURRENT, path), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(path, "");
  EXPECT_TRUE(folders.Created.empty());

  EXPECT_EQ(Get(shell, CSIDL_APPDATA | CSIDL_FLAG_CREATE), "C:\\users\\tester\\AppData\\Roaming");
  EXPECT_EQ(folders.Created, (std::vector<std::string>{"C:\\users\\tester", "C:\\users\\tester\\AppData",
                                                        "C:\\users\\tester\\AppData\\Roaming"}));
  // The flag does no harm when the folder is already there.
  EXPECT_EQ(Get(shell, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE), "C:\\ProgramData");

  // The error of the failed create must reach the caller as an HRESULT, not be replaced by a
  // general "not found".
  folders.FailWith = ERROR_ACCESS_DENIED;
  EXPECT_EQ(shell.SHGetFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE, SHGFP_TYPE_CURRENT, path),
            HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

TEST_F(ShellFoldersTest, RejectsUnknownFolders) {
  Folders folders({});
  ShellFolders shell = MakeShellFolders(Hives, folders);
  // The create flag in the last entry shows that it does not make an unknown number acceptable.
  for (int csidl : {0x03 /* CSIDL_CONTROLS, virtual */, 0x3D, 0xFF, 0x7F | CSIDL_FLAG_CREATE}) {
    std::string path;
    EXPECT_EQ(shell.SHGetFolderPath(csidl, SHGFP_TYPE_CURRENT, path), E_INVALIDARG) << csidl;
  }
}

}  // namespace
