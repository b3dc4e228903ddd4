// A fresh prefix: its layout on disk and its registry, read back through the
// registry of the engine (a 32-bit process) from the files written.
#include "win/prefix/FreshPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDirectory.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"

namespace {

namespace fs = std::filesystem;
using namespace win;
using win::prefix::PrefixLayout;
using win::prefix::Registry;

// Reads in binary, so the \r\n that the ini checks compare stays as written. A missing or empty
// file gives an empty string.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Names of the direct children, sorted because directory_iterator promises no order and callers
// compare whole lists.
std::vector<std::string> Entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Type and data are compared together, so a REG_SZ where REG_EXPAND_SZ is expected fails even with
// equal text. The stream operator lets a failed check print both.
struct Value {
  DWORD Type = REG_NONE;
  std::string Data;  // strings without their terminator
  friend bool operator==(const Value&, const Value&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Value& value) {
    return out << "type " << value.Type << " \"" << value.Data << "\"";
  }
};

// Opens the key, reads one value and closes the key again; a missing key and a missing value both
// give nullopt. The view is joined to the access mask: 0 takes the view of the process, which for
// Open() is the 32-bit one, and KEY_WOW64_64KEY takes the 64-bit one.
std::optional<Value> Read(Registry& registry, HKEY root, const std::string& subKey, const std::string& name,
                          REGSAM view = 0) {
  HKEY key = 0;
  if (registry.RegOpenKeyEx(root, subKey, KEY_READ | view, key) != 0) return std::nullopt;
  Value value;
  std::vector<BYTE> data;
  LONG result = registry.RegQueryValueEx(key, name, &value.Type, &data);
  // Closed before the result is looked at, so the early return leaves no key open.
  registry.RegCloseKey(key);
  if (result != 0) return std::nullopt;
  value.Data.assign(data.begin(), data.end());
  // Drops the terminators, so 6.1 and a NUL become 6.1. For empty data or nothing but NULs,
  // find_last_not_of gives npos, npos + 1 is 0, and the whole string goes. Other types keep their
  // zeros, since a REG_DWORD of 00 01 00 00 needs all four bytes.
  if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) value.Data.erase(value.Data.find_last_not_of('\0') + 1);
  return value;
}

bool KeyExists(Registry& registry, HKEY root, const std::string& subKey, REGSAM view = 0) {
  HKEY key = 0;
  if (registry.RegOpenKeyEx(root, subKey, KEY_READ | view, key) != 0) return false;
  registry.RegCloseKey(key);
  return true;
}

// Creates the key if need be and sets a REG_SZ value; an empty name is the key's default value.
// The size counts the terminator, which registry strings are stored with: from64 is passed as 7
// bytes.
void SetString(Registry& registry, HKEY root, const std::string& subKey, const std::string& name,
               const std::string& data, REGSAM view) {
  HKEY key = 0;
  ASSERT_EQ(registry.RegCreateKeyEx(root, subKey, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view, key, nullptr),
            0);
  ASSERT_EQ(registry.RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>(data.size() + 1)),
            0);
  registry.RegCloseKey(key);
}

// Layout names the directory prefix below a temporary root, but the fixture does not create it: a
// test calls Create() for a new prefix, or first puts something in the way. Open() then reads the
// files back, so what a test sees is what reached the disk.
class FreshPrefixTest : public ::testing::Test {
 protected:
  FreshPrefixTest() : Layout{Root / "prefix", "tester"} {}

  void Create() { ASSERT_NO_THROW(win::prefix::CreateFreshPrefix(Layout)); }
  // As the engine opens it: a 32-bit process.
  std::unique_ptr<Registry> Open() { return std::make_unique<Registry>(Layout, prefix::CodePage(1252), true); }

  // Must stay before Layout: members are initialised in the order declared, and Layout's directory
  // is built from Root.
  cvtest::TempDirectory Root;
  PrefixLayout Layout;
};

TEST_F(FreshPrefixTest, LaysOutDrivesFoldersAndFilesAsWineDoes) {
  EXPECT_FALSE(win::prefix::PrefixExists(Layout));
  Create();
  EXPECT_TRUE(win::prefix::PrefixExists(Layout));
  const fs::path prefix = Layout.Directory;
  // read_symlink gives the link's own text. The relative ../drive_c keeps the drive valid when the
  // prefix directory is moved.
  EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/c:"), "../drive_c");
  EXPECT_EQ(fs::read_symlink(prefix / "dosdevices/z:"), "/");

  const char* folders[] = {
      "windows/system32", "windows/syswow64", "windows/Fonts", "windows/temp", "windows/inf", "windows/help",
      "Program Files/Common Files", "Program Files (x86)/Common Files",
      "ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp", "ProgramData/Microsoft/Windows/Templates",
      "users/Public/Desktop", "users/Public/Documents", "users/Public/Music", "users/Public/Pictures",
      "users/Public/Videos", "users/tester/AppData/Local", "users/tester/AppData/LocalLow",
      "users/tester/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp",
      "users/tester/AppData/Roaming/Microsoft/Windows/SendTo", "users/tester/Desktop", "users/tester/Documents",
      "users/tester/Downloads", "users/tester/Favorites", "users/tester/Music", "users/tester/Pictures",
      "users/tester/Videos", "users/tester/Temp",
  };
  for (const char* folder : folders) EXPECT_TRUE(fs::is_directory(prefix / "drive_c" / folder)) << folder;
  // Nothing may lead out of the prefix into the user's home.
  for (const auto& entry : fs::recursive_directory_iterator(prefix / "drive_c"))
    EXPECT_FALSE(entry.is_symlink()) << entry.path();

  EXPECT_EQ(Contents(prefix / "drive_c/windows/win.ini"), "[mail]\r\nmapi=1\r\n");
  // The 31 characters are the section line with its \r\n (7) and the MPEGVideo line with its own
  // (24); what follows is left open.
  EXPECT_EQ(Contents(prefix / "drive_c/windows/system.ini").substr(0, 31), "[mci]\r\nMPEGVideo=mciqtz32.dll\r\n");
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
    std::string text = Contents(prefix / hive);
    EXPECT_EQ(text.substr(0, 24), "WINE REGISTRY Version 2\n") << hive;
    EXPECT_NE(text.find("\n#arch=win64\n"), std::string::npos) << hive;
  }
  EXPECT_FALSE(fs::exists(prefix / ".update-timestamp"));
  EXPECT_EQ(Entries(Root.Path()), std::vector<std::string>{"prefix"}) << "no staging directory left behind";
}

TEST_F(FreshPrefixTest, HoldsTheValuesProgramsRead) {
  Create();
  std::unique_ptr<Registry> registry = Open();
  const std::string currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  const std::string ntCurrentVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  const std::string environment = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
  const std::string shellFolders = currentVersion + "\\Explorer\\Shell Folders";
  const std::string userShellFolders = currentVersion + "\\Explorer\\User Shell Folders";
  struct Case {
    HKEY Root;
    std::string Key;
    const char* Name;
    REGSAM View;
    Value Expected;
  };
  // expandSz expects the text with its %variables% still in place: reading a value does not expand
  // them.
  auto sz = [](const std::string& text) { return Value{REG_SZ, text}; };
  auto expandSz = [](const std::string& text) { return Value{REG_EXPAND_SZ, text}; };
  // A View of 0 reads as a 32-bit program, so the same key and name can hold two answers:
  // ProgramFilesDir is C:\Program Files (x86) there and C:\Program Files with KEY_WOW64_64KEY. The
  // REG_DWORD row gives its length, 4, because its bytes include zeros that would end a plain
  // literal; 00 01 00 00 is 0x100, low byte first.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir", 0, sz("C:\\Program Files (x86)")},
      {HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir", KEY_WOW64_64KEY, sz("C:\\Program Files")},
      {HKEY_LOCAL_MACHINE, currentVersion, "CommonFilesDir", 0, sz("C:\\Program Files (x86)\\Common Files")},
      {HKEY_LOCAL_MACHINE, currentVersion, "CommonFilesDir", KEY_WOW64_64KEY, sz("C:\\Program Files\\Common Files")},
      {HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesDir (x86)", KEY_WOW64_64KEY, sz("C:\\Program Files (x86)")},
      {HKEY_LOCAL_MACHINE, currentVersion, "ProgramFilesPath", 0, expandSz("%ProgramFiles%")},
      {HKEY_LOCAL_MACHINE, currentVersion, "RegisteredOwner", 0, sz("")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "CurrentVersion", 0, sz("6.1")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "CurrentVersion", KEY_WOW64_64KEY, sz("6.1")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "CurrentBuildNumber", 0, sz("7601")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "CSDVersion", 0, sz("Service Pack 1")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "ProductName", KEY_WOW64_64KEY, sz("Microsoft Windows 7")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "RegisteredOrganization", 0, sz("")},
      {HKEY_LOCAL_MACHINE, ntCurrentVersion, "SystemRoot", 0, sz("C:\\windows")},
      // Shared with the 64-bit view through a link.
      {HKEY_LOCAL_MACHINE, ntCurrentVersion + "\\ProfileList\\S-1-5-21-0-0-0-1000", "ProfileImagePath", 0,
       sz("C:\\users\\tester")},
      {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType", 0, sz("WinNT")},
      {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", "CSDVersion", 0,
       Value{REG_DWORD, std::string("\x00\x01\x00\x00", 4)}},
      {HKEY_LOCAL_MACHINE, environment, "ComSpec", 0, expandSz("%SystemRoot%\\system32\\cmd.exe")},
      {HKEY_LOCAL_MACHINE, environment, "TEMP", 0, expandSz("%SystemRoot%\\temp")},
      {HKEY_LOCAL_MACHINE, environment, "OS", 0, sz("Windows_NT")},
      {HKEY_LOCAL_MACHINE, shellFolders, "Common AppData", KEY_WOW64_64KEY, sz("C:\\ProgramData")},
      {HKEY_LOCAL_MACHINE, userShellFolders, "Common Programs", KEY_WOW64_64KEY,
       expandSz("%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs")},
      {HKEY_CURRENT_USER, "Environment", "TEMP", 0, expandSz("%USERPROFILE%\\Temp")},
      {HKEY_CURRENT_USER, "Volatile Environment", "USERNAME", 0, sz("tester")},
      {HKEY_CURRENT_USER, "Volatile Environment", "USERPROFILE", 0, sz("C:\\users\\tester")},
      {HKEY_CURRENT_USER, shellFolders, "Desktop", 0, sz("C:\\users\\tester\\Desktop")},
      {HKEY_CURRENT_USER, userShellFolders, "AppData", 0, expandSz("%USERPROFILE%\\AppData\\Roaming")},
      {HKEY_USERS, ".Default\\" + shellFolders, "Personal", 0, sz("C:\\users\\tester\\Documents")},
  };
  // A value that cannot be read comes back as nullopt, which equals no expected Value, so the row
  // fails without stopping the loop.
  for (const Case& c : cases)
    EXPECT_EQ(Read(*registry, c.Root, c.Key, c.Name, c.View), c.Expected) << c.Key << " " << c.Name << " " << c.View;

  for (REGSAM view : {REGSAM{0}, KEY_WOW64_64KEY})
    for (const char* run : {"Run", "RunOnce", "RunServices", "RunServicesOnce", "Uninstall"})
      EXPECT_TRUE(KeyExists(*registry, HKEY_LOCAL_MACHINE, currentVersion + "\\" + run, view)) << run << view;
  EXPECT_TRUE(KeyExists(*registry, HKEY_LOCAL_MACHINE, "Software\\Wine", KEY_WOW64_64KEY));
  EXPECT_TRUE(KeyExists(*registry, HKEY_CURRENT_USER, "Software\\Wine"));
}

TEST_F(FreshPrefixTest, LinksShowTheSharedKeysInThe32BitView) {
  Create();
  const std::string typeLib = "Software\\Classes\\TypeLib\\{00000000-0000-0000-0000-00000000CAFE}";
  const std::string appPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\cvtest.exe";
  {
    // Written through the 64-bit view, flushed and then dropped with the block; the second
    // Registry must find the keys in the files, through the links, from the 32-bit view.
    std::unique_ptr<Registry> registry = Open();
    SetString(*registry, HKEY_LOCAL_MACHINE, "Software\\Classes\\.cvtest", "", "from64", KEY_WOW64_64KEY);
    SetString(*registry, HKEY_LOCAL_MACHINE, typeLib, "", "lib64", KEY_WOW64_64KEY);
    SetString(*registry, HKEY_LOCAL_MACHINE, appPath, "", "C:\\app\\cvtest.exe", KEY_WOW64_64KEY);
    ASSERT_EQ(registry->Flush(), 0);
  }
  std::unique_ptr<Registry> reloaded = Open();
  EXPECT_EQ(Read(*reloaded, HKEY_LOCAL_MACHINE, "Software\\Classes\\.cvtest", ""), (Value{REG_SZ, "from64"}));
  EXPECT_EQ(Read(*reloaded, HKEY_CLASSES_ROOT, typeLib.substr(17), ""), (Value{REG_SZ, "lib64"}));
  EXPECT_EQ(Read(*reloaded, HKEY_LOCAL_MACHINE, appPath, ""), (Value{REG_SZ, "C:\\app\\cvtest.exe"}));
}

TEST_F(FreshPrefixTest, FillsAnEmptyDirectoryInPlace) {
  fs::create_directory(Layout.Directory);
  Create();
  EXPECT_TRUE(fs::is_directory(fs::path(Layout.Directory) / "drive_c/windows/system32"));
  std::vector<std::string> entries = Entries(Layout.Directory);
  for (const char* name : {"dosdevices", "drive_c", "system.reg", "user.reg", "userdef.reg"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
  // A name containing .cv-new- would be a leftover of the build, which must be gone once creation
  // returns.
  for (const std::string& name : entries) EXPECT_EQ(name.find(".cv-new-"), std::string::npos) << name;
}

TEST_F(FreshPrefixTest, RefusesWhatItMustNotTouchAndLeavesNothingBehind) {
  fs::create_directory(Layout.Directory);
  // One unrelated file is enough to make creation refuse. The temporary stream closes at the end
  // of the statement, so the file is on disk before the call.
  std::ofstream(fs::path(Layout.Directory) / "notes.txt") << "mine";
  EXPECT_THROW(win::prefix::CreateFreshPrefix(Layout), std::runtime_error);
  EXPECT_EQ(Entries(Layout.Directory), std::vector<std::string>{"notes.txt"});

  // A new directory, so that the slash in the user name is the one reason left to refuse; as a
  // folder name it would lead one level deeper. Afterwards the root must hold the earlier prefix
  // directory alone.
  Layout.Directory = Root / "other";
  Layout.UserName = "a/b";
  EXPECT_THROW(win::prefix::CreateFreshPrefix(Layout), std::runtime_error);
  EXPECT_EQ(Entries(Root.Path()), std::vector<std::string>{"prefix"});

  Layout.UserName = "tester";
  Create();
  // Caught by hand instead of with EXPECT_THROW, because the message matters too: it must name the
  // directory.
  try {
    win::prefix::CreateFreshPrefix(Layout);
    ADD_FAILURE() << "a second creation must fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(Layout.Directory), std::string::npos) << error.what();
  }
}

TEST_F(FreshPrefixTest, KeepsAUserNameBeyondAscii) {
  // One letter in two encodings: C3 A9 in UTF-8 for the folder on the host, E9 in code page 1252
  // for the registry text, as Open() reads it.
  Layout.UserName = "jos\xC3\xA9";  // the host's UTF-8
  Create();
  EXPECT_TRUE(fs::is_directory(fs::path(Layout.Directory) / "drive_c/users/jos\xC3\xA9/Desktop"));
  std::unique_ptr<Registry> registry = Open();
  EXPECT_EQ(Read(*registry, HKEY_CURRENT_USER, "Volatile Environment", "USERPROFILE"),
            (Value{REG_SZ, "C:\\users\\jos\xE9"}));
}

}  // namespace
