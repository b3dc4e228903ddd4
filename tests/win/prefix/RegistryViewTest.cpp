// The 32-bit view of a win64 prefix and the #link keys, as Wine's WoW64
// shows them: HKLM\Software through Wow6432Node, HKCR through
// Software\Classes\Wow6432Node with its fallback to the shared classes,
// HKCU\Software shared, links followed case-insensitively.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDirectory.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/Registry.h"
#include "win/prefix/RegistryTestFiles.h"

namespace {

using namespace win;
using win::prefix::CodePage;
using win::prefix::PrefixLayout;
using win::prefix::Registry;

// Compares what a 32-bit and a 64-bit process see of the same win64 prefix, and checks how link
// keys are resolved. The fixture seeds the prefix through the 64-bit registry Native, flushes it,
// and then opens the 32-bit registry Wow on the saved files. The two objects do not see each
// other's changes, so a test that moves data between processes flushes one and opens another. Most
// checks read a value by several paths and view flags, or look for the section in system.reg that
// shows where a key really landed.
constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);
LONG Code(DWORD error) { return static_cast<LONG>(error); }

class RegistryViewTest : public ::testing::Test {
 protected:
  // The seeding goes through Native, whose paths are not redirected. It must be flushed before Wow
  // is opened, since Wow learns of these keys from the files.
  RegistryViewTest() {
    std::filesystem::create_directory(Prefix);
    // What a fresh win64 prefix has: the 32-bit nodes and some links.
    Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Microsoft");
    Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Classes\\Wow6432Node\\CLSID");
    Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt");
    Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Policies");
    // Through this link, Software\Classes in the 32-bit view of HKLM ends at the same node that
    // 32-bit HKEY_CLASSES_ROOT uses.
    Link(*Native, "Software\\Wow6432Node\\Classes", "\\Registry\\Machine\\Software\\Classes\\Wow6432Node");
    // The target is deliberately spelled in another case than the key Software\Policies created
    // above, so following it needs a match without case.
    Link(*Native, "Software\\Wow6432Node\\Policies", "\\REGISTRY\\MACHINE\\software\\POLICIES");
    EXPECT_EQ(Native->Flush(), Success) << Native->FlushErrorMessage();
    Wow = Open(true);
  }

  // The flag chooses the default view of the simulated process; KEY_WOW64_32KEY and
  // KEY_WOW64_64KEY override it for a single call.
  std::unique_ptr<Registry> Open(bool thirtyTwoBit) {
    return std::make_unique<Registry>(PrefixLayout{Prefix, "user"}, CodePage(1252), thirtyTwoBit);
  }

  static HKEY Create(Registry& reg, HKEY root, const std::string& path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = 0;
    EXPECT_EQ(reg.RegCreateKeyEx(root, path, "", 0, access, key, nullptr), Success) << path;
    return key;
  }

  // A link is an ordinary key created with REG_OPTION_CREATE_LINK whose target sits in the value
  // SymbolicLinkValue. KEY_WOW64_64KEY keeps the path from being redirected, so the link lands
  // exactly where it is named.
  static void Link(Registry& reg, const std::string& path, const std::string& target) {
    HKEY key = 0;
    ASSERT_EQ(reg.RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, "", REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                 key, nullptr),
              Success)
        << path;
    std::vector<BYTE> utf16;
    // Widens ASCII to little-endian UTF-16 by adding a zero byte to each character. No terminator
    // is appended, since a link target is measured by its size.
    for (char c : target) utf16.insert(utf16.end(), {static_cast<BYTE>(c), 0});
    ASSERT_EQ(reg.RegSetValueEx(key, "SymbolicLinkValue", REG_LINK, utf16.data(), static_cast<DWORD>(utf16.size())),
              Success);
  }

  // ASSERT can be used because the helper returns void, but a failure leaves just this helper and
  // the calling test goes on.
  static void SetString(Registry& reg, HKEY key, const std::string& name, const std::string& text) {
    ASSERT_EQ(reg.RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
              Success);
  }

  // The string value, or "" when the key or value cannot be read that way.
  static std::string Read(Registry& reg, HKEY root, const std::string& path, const std::string& name,
                          REGSAM access = KEY_READ) {
    HKEY key = 0;
    if (reg.RegOpenKeyEx(root, path, access, key) != Success) return "";
    std::vector<BYTE> data;
    if (reg.RegQueryValueEx(key, name, nullptr, &data) != Success) return "";
    // Drops the terminator so that results compare with plain literals. Tests use the empty result
    // as the sign that a key is not visible by a path.
    return std::string(data.begin(), data.end() - 1);
  }

  // Takes the registry to flush, because Native and Wow hold their changes separately.
  std::string SavedSystem(Registry& reg) {
    EXPECT_EQ(reg.Flush(), Success) << reg.FlushErrorMessage();
    return cvtest::ReadTextFile(Prefix + "/system.reg");
  }

  cvtest::TempDirectory Root;
  std::string Prefix = Root / "prefix";
  std::unique_ptr<Registry> Native = Open(false);
  // Stays null during member initialization; the constructor fills it once the seeded keys are on
  // disk.
  std::unique_ptr<Registry> Wow;
};

TEST_F(RegistryViewTest, ThirtyTwoBitProcessSeesMachineSoftwareThroughWow6432Node) {
  SetString(*Wow, Create(*Wow, HKEY_LOCAL_MACHINE, "Software\\CvView"), "where", "from32");
  // The same path with the 64-bit flag is a different key, so the second text must not replace the
  // first.
  SetString(*Wow, Create(*Wow, HKEY_LOCAL_MACHINE, "Software\\CvView", KEY_ALL_ACCESS | KEY_WOW64_64KEY), "where",
            "from64");
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\CvView", "where"), "from32");
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\CvView", "where", KEY_READ | KEY_WOW64_64KEY), "from64");
  // Naming the node outright reaches the same key as the redirected path; Wow6432Node is not
  // applied a second time.
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\CvView", "where"), "from32");
  std::string file = SavedSystem(*Wow);
  EXPECT_NE(file.find("[Software\\\\Wow6432Node\\\\CvView] "), std::string::npos) << file;
  EXPECT_NE(file.find("[Software\\\\CvView] "), std::string::npos) << file;

  // A 64-bit process sees its own view, and the 32-bit one when it asks.
  std::unique_ptr<Registry> native = Open(false);
  // This registry was opened after SavedSystem had flushed Wow, so it finds both keys in the file.
  EXPECT_EQ(Read(*native, HKEY_LOCAL_MACHINE, "Software\\CvView", "where"), "from64");
  EXPECT_EQ(Read(*native, HKEY_LOCAL_MACHINE, "Software\\CvView", "where", KEY_READ | KEY_WOW64_32KEY), "from32");

  // "Software" itself is the 32-bit node: it lists the 32-bit keys.
  HKEY software = 0;
  ASSERT_EQ(Wow->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", KEY_READ, software), Success);
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    std::string name;
    if (Wow->RegEnumKeyEx(software, i, name) != Success) break;
    names.push_back(name);
  }
  // Classes and Policies are the links made by the fixture and Microsoft a seeded key, listed by
  // name with the new CvView between them.
  EXPECT_EQ(names, (std::vector<std::string>{"Classes", "CvView", "Microsoft", "Policies"}));
  // And deleting works in the view too.
  EXPECT_EQ(Wow->RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\CvView"), Success);
  // The deletion removed the 32-bit key alone; its 64-bit namesake keeps its value.
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\CvView", "where", KEY_READ | KEY_WOW64_64KEY), "from64");
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\CvView", "where"), "");
}

TEST_F(RegistryViewTest, CurrentUserSoftwareIsShared) {
  SetString(*Wow, Create(*Wow, HKEY_CURRENT_USER, "Software\\CvShared"), "v", "one");
  EXPECT_EQ(Read(*Wow, HKEY_CURRENT_USER, "Software\\CvShared", "v", KEY_READ | KEY_WOW64_64KEY), "one");
  EXPECT_EQ(Read(*Native, HKEY_CURRENT_USER, "Software\\CvShared", "v"), "");  // another process, not saved yet
  ASSERT_EQ(Wow->Flush(), Success);
  // A new registry is needed because Native does not pick up what others save. The temporary lives
  // until the end of the full expression, so the reference passed to Read stays valid.
  EXPECT_EQ(Read(*Open(false), HKEY_CURRENT_USER, "Software\\CvShared", "v"), "one");
}

TEST_F(RegistryViewTest, ClassesRootIsRedirectedWhereWow6432NodeHasTheKeyAndSharedElsewhere) {
  // Set through Native and flushed, so a 32-bit registry has to be opened afterwards to see it;
  // the fixture's Wow read the files too early.
  SetString(*Native, Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt"), "", "txtfile");
  ASSERT_EQ(Native->Flush(), Success);
  std::unique_ptr<Registry> wow = Open(true);
  // Shared: found in Software\Classes, through HKCR and through the link.
  EXPECT_EQ(Read(*wow, HKEY_CLASSES_ROOT, ".txt", ""), "txtfile");
  EXPECT_EQ(Read(*wow, HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt", ""), "txtfile");
  // New keys, and keys below CLSID, go to the 32-bit node.
  SetString(*wow, Create(*wow, HKEY_CLASSES_ROOT, ".cv32"), "", "cv32file");
  // CLSID exists in the 32-bit node from the fixture, so the new key is made below that one.
  SetString(*wow, Create(*wow, HKEY_CLASSES_ROOT, "CLSID\\{CV}"), "", "server32");
  std::string file = SavedSystem(*wow);
  EXPECT_NE(file.find("[Software\\\\Classes\\\\Wow6432Node\\\\.cv32] "), std::string::npos) << file;
  EXPECT_NE(file.find("[Software\\\\Classes\\\\Wow6432Node\\\\CLSID\\\\{CV}] "), std::string::npos) << file;
  // With the 64-bit flag HKEY_CLASSES_ROOT is plain Software\Classes, where .cv32 was never made;
  // the next line finds it by naming the node.
  EXPECT_EQ(Read(*wow, HKEY_CLASSES_ROOT, ".cv32", "", KEY_READ | KEY_WOW64_64KEY), "");
  EXPECT_EQ(Read(*wow, HKEY_CLASSES_ROOT, "Wow6432Node\\.cv32", "", KEY_READ | KEY_WOW64_64KEY), "cv32file");
}

TEST_F(RegistryViewTest, LinksAreFollowedCaseInsensitively) {
  // The redirected path meets the Policies link in the 32-bit node and is led back to the shared
  // Software\Policies.
  SetString(*Wow, Create(*Wow, HKEY_LOCAL_MACHINE, "Software\\Policies\\CvPolicy"), "v", "shared");
  EXPECT_EQ(Read(*Wow, HKEY_LOCAL_MACHINE, "Software\\Policies\\CvPolicy", "v", KEY_READ | KEY_WOW64_64KEY), "shared");
  std::string file = SavedSystem(*Wow);
  EXPECT_NE(file.find("[Software\\\\Policies\\\\CvPolicy] "), std::string::npos) << file;
  // Nothing may be stored below the link key itself, or the two views would drift apart.
  EXPECT_EQ(file.find("Wow6432Node\\\\Policies\\\\CvPolicy"), std::string::npos) << file;
  // The link key itself, as Wine writes it.
  EXPECT_NE(file.find("[Software\\\\Wow6432Node\\\\Policies] "), std::string::npos);
  // The bytes spell \REG in capitals, so the target is saved as given, not in the case of the key
  // it leads to. The Classes link has a small e, 65, in that place and cannot match.
  EXPECT_NE(file.find("#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,45,00,47,00"), std::string::npos) << file;
}

TEST_F(RegistryViewTest, LinksWorkInThe64BitViewToo) {
  Create(*Native, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Cv Time");
  Link(*Native, "Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones",
       "\\Registry\\Machine\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones");
  HKEY key = 0;
  // The link is in the middle of the path: the rest, Cv Time, is looked up below its target.
  EXPECT_EQ(Native->RegOpenKeyEx(HKEY_LOCAL_MACHINE,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones\\Cv Time", KEY_READ, key),
            Success);
  // Links may point into another hive.
  SetString(*Native, Create(*Native, HKEY_CURRENT_USER, "Software\\CvTarget"), "v", "user hive");
  // The target goes through \Registry\User and the SID, which is the hive that HKEY_CURRENT_USER
  // opened above.
  Link(*Native, "Software\\CvToUser", "\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\CvTarget");
  EXPECT_EQ(Read(*Native, HKEY_LOCAL_MACHINE, "Software\\CvToUser", "v"), "user hive");
}

TEST_F(RegistryViewTest, OpenLinkGivesTheLinkKeyItself) {
  HKEY link = 0;
  DWORD disposition = 0;
  // With REG_OPTION_OPEN_LINK the last key is not followed, so the call opens the existing link
  // and reports it as such.
  ASSERT_EQ(Native->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Policies", "", REG_OPTION_OPEN_LINK,
                                   KEY_READ | KEY_WOW64_64KEY, link, &disposition),
            Success);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_EQ(Native->RegQueryValueEx(link, "SymbolicLinkValue", &type, &data), Success);
  EXPECT_EQ(type, REG_LINK);
  // Two bytes for each of the 35 characters make 70, with no terminator added.
  EXPECT_EQ(data.size(), 2 * std::string("\\REGISTRY\\MACHINE\\software\\POLICIES").size());
  // Opening with the option gives the link too...
  HKEY opened = 0;
  ASSERT_EQ(Native->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Policies", REG_OPTION_OPEN_LINK,
                                 KEY_READ | KEY_WOW64_64KEY, opened),
            Success);
  EXPECT_EQ(Native->RegQueryValueEx(opened, "SymbolicLinkValue", &type, &data), Success);
  // ...and without it the link leads to its target.
  HKEY target = 0;
  ASSERT_EQ(Native->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Policies", KEY_READ, target), Success);
  // The handle now refers to Software\Policies, an ordinary key without this value.
  EXPECT_EQ(Native->RegQueryValueEx(target, "SymbolicLinkValue", &type, &data), Code(ERROR_FILE_NOT_FOUND));
  // A link cannot be created over an existing key.
  EXPECT_EQ(Native->RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Policies", "", REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS,
                                   link, nullptr),
            Code(ERROR_ALREADY_EXISTS));
}

TEST_F(RegistryViewTest, ALinkThatLeadsNowhereIsNotFound) {
  Link(*Native, "Software\\CvMissing", "\\Registry\\Machine\\Software\\NoSuchKey");
  Link(*Native, "Software\\CvOutside", "\\Somewhere\\Else");
  // A link to itself: resolving it has to give up with an error instead of running forever.
  Link(*Native, "Software\\CvLoop", "\\Registry\\Machine\\Software\\CvLoop");
  HKEY key = 0;
  // The last path meets the loop partway, with a name still left to look up.
  for (const char* path : {"Software\\CvMissing", "Software\\CvOutside", "Software\\CvLoop", "Software\\CvLoop\\x"}) {
    EXPECT_EQ(Native->RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, KEY_READ, key), Code(ERROR_FILE_NOT_FOUND)) << path;
    // Creation makes missing parents on an ordinary path, but it does not make the missing target
    // of a link.
    EXPECT_EQ(
        Native->RegCreateKeyEx(HKEY_LOCAL_MACHINE, std::string(path) + "\\Sub", "", 0, KEY_ALL_ACCESS, key, nullptr),
        Code(ERROR_FILE_NOT_FOUND))
        << path;
  }
}

TEST_F(RegistryViewTest, AWin32PrefixRedirectsNothing) {
  // Replaces the win64 hive from the fixture. The #arch line marks the prefix as win32, and the
  // one key sits where redirection would look for it.
  cvtest::WriteTextFile(Prefix + "/system.reg",
                        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n"
                        "\n[Software\\\\Wow6432Node\\\\CvOnly32] 1797592061\n#time=1dd8ee000000000\n\"v\"=\"x\"\n");
  std::unique_ptr<Registry> wow = Open(true);
  EXPECT_FALSE(wow->IsWin64());
  // Native had its state before the file was replaced, so it still reports win64.
  EXPECT_TRUE(Native->IsWin64());
  // Redirection would find "x" in the Wow6432Node key, so the empty result shows that the path is
  // taken as written. The next line shows that even the explicit 32-bit flag changes nothing.
  EXPECT_EQ(Read(*wow, HKEY_LOCAL_MACHINE, "Software\\CvOnly32", "v"), "");
  EXPECT_EQ(Read(*wow, HKEY_LOCAL_MACHINE, "Software\\CvOnly32", "v", KEY_READ | KEY_WOW64_32KEY), "");
  Create(*wow, HKEY_LOCAL_MACHINE, "Software\\CvPlain");
  std::string file = SavedSystem(*wow);
  // Saving keeps the architecture that was read, so the prefix does not turn into a win64 one.
  EXPECT_NE(file.find("\n#arch=win32\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[Software\\\\CvPlain] "), std::string::npos) << file;
}

}  // namespace
