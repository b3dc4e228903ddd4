/*
 * Builds type libraries in memory, parses them with ReadTypeLibrary and registers them from files
 * in a temporary prefix. Library gives the common description and MakeMsftTypeLibrary turns it
 * into bytes, so the expected values follow from that one description. The prefix tests register
 * by Windows path and then look the keys up under HKEY_CLASSES_ROOT with Value. The last test
 * reads a library that comes with Wine and is skipped without it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PrefixFiles.h"
#include "TypeLibraryImages.h"
#include "WineTestPrefix.h"
#include "support/TempPrefix.h"
#include "sysops/OperationErrors.h"
#include "sysops/TypeLibraries.h"
#include "sysops/TypeLibraryReader.h"
#include "win/Api.h"

namespace {

using sysopstest::TestTypeInfo;
using sysopstest::TestTypeLibrary;

// The text forms of the GUIDs that Library gives as numbers; both must change together. The last
// two groups come from the eight bytes of Data4: 0x1122334455667788 becomes 1122-334455667788.
constexpr const char* LibraryGuid = "{12345678-9ABC-DEF0-1122-334455667788}";
constexpr const char* DispatchGuid = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* AutomationGuid = "{22222222-2222-3333-4444-555555555555}";
constexpr const char* PlainGuid = "{33333333-2222-3333-4444-555555555555}";

// Two calls with different major versions give the same GUID and the same types, which is what the
// test of unregistering one of two versions needs.
TestTypeLibrary Library(std::uint16_t major = 1) {
  TestTypeLibrary library;
  library.Guid = {0x12345678, 0x9ABC, 0xDEF0, 0x1122334455667788ULL};
  library.Major = major;
  library.Minor = 2;
  library.Lcid = 0x409;
  library.Flags = 0x6;
  library.Name = "CvLib";
  library.DocString = "Cv Test Library";
  // The first two types carry flags that get them registered as interfaces. IPlain has no flags
  // and must stay out of the registry.
  library.TypeInfos = {
      {sysops::TKIND_DISPATCH, sysops::TYPEFLAG_FDUAL, {0x11111111, 0x2222, 0x3333, 0x4444555555555555ULL}, "IDual"},
      {sysops::TKIND_INTERFACE,
       sysops::TYPEFLAG_FOLEAUTOMATION,
       {0x22222222, 0x2222, 0x3333, 0x4444555555555555ULL},
       "IAutomation"},
      {sysops::TKIND_INTERFACE, 0, {0x33333333, 0x2222, 0x3333, 0x4444555555555555ULL}, "IPlain"},
      {5, 0, {0x44444444, 0x2222, 0x3333, 0x4444555555555555ULL}, "CvObject"},
  };
  return library;
}

TEST(ReadTypeLibrary, ReadsTheIdentityAndTheTypes) {
  TestTypeLibrary spec = Library();
  spec.HelpFile = "C:\\Help\\cvlib.hlp";
  std::optional<sysops::TTypeLibrary> library = sysops::ReadTypeLibrary(sysopstest::MakeMsftTypeLibrary(spec));
  ASSERT_TRUE(library);
  EXPECT_EQ(library->Guid, LibraryGuid);
  EXPECT_EQ(library->MajorVersion, 1);
  EXPECT_EQ(library->MinorVersion, 2);
  EXPECT_EQ(library->Lcid, 0x409u);
  EXPECT_EQ(library->SysKind, sysops::SYS_WIN32);
  EXPECT_EQ(library->LibFlags, 6);
  EXPECT_EQ(library->Name, "CvLib");
  EXPECT_EQ(library->DocString, "Cv Test Library");
  EXPECT_EQ(library->HelpFile, "C:\\Help\\cvlib.hlp");
  ASSERT_EQ(library->TypeInfos.size(), 4u);
  EXPECT_EQ(library->TypeInfos[0].Guid, DispatchGuid);
  EXPECT_EQ(library->TypeInfos[0].Kind, sysops::TKIND_DISPATCH);
  EXPECT_EQ(library->TypeInfos[1].Name, "IAutomation");
  EXPECT_EQ(library->TypeInfos[1].Flags, sysops::TYPEFLAG_FOLEAUTOMATION);
}

// Each shorter length must be refused. Even the last byte counts, though it is only padding:
// without it the string segment runs past the end of the file.
TEST(ReadTypeLibrary, ACutOrDamagedFileIsNoLibrary) {
  const std::string whole = sysopstest::MakeMsftTypeLibrary(Library());
  for (std::size_t length = 0; length < whole.size(); ++length)
    EXPECT_FALSE(sysops::ReadTypeLibrary(std::string_view(whole).substr(0, length))) << length << " bytes";
  std::string wrongName = whole;
  // 0x38 holds the offset of the library's name, which now points far outside the name table.
  cvtest::PutLittleEndian(wrongName, 0x38, 0x7FFFFFF0, 4);
  EXPECT_FALSE(sysops::ReadTypeLibrary(wrongName));
  std::string tooManyTypes = whole;
  // 0x20 holds the number of types. 0x40000000 entries of four bytes make 2^32, which wraps to 0
  // in 32 bits, so a size computed that way would look harmless.
  cvtest::PutLittleEndian(tooManyTypes, 0x20, 0x40000000, 4);
  EXPECT_FALSE(sysops::ReadTypeLibrary(tooManyTypes));
  EXPECT_FALSE(sysops::ReadTypeLibrary("SLTG and something else"));
}

class TypeLibrariesOnAPrefix : public testing::Test {
 protected:
  void SetUp() override {
    sysopstest::WriteHostFile(Prefix, "drive_c/App/cvlib.tlb", sysopstest::MakeMsftTypeLibrary(Library()));
    // Same GUID as cvlib.tlb, but version 2.2.
    sysopstest::WriteHostFile(Prefix, "drive_c/App/cvlib2.tlb", sysopstest::MakeMsftTypeLibrary(Library(2)));
  }

  // Tells three results apart: nullopt for a missing key, "<no value>" for a key without that
  // value, and the text otherwise. An empty name reads the key's default value, and view selects
  // the 32-bit or 64-bit registry.
  static std::optional<std::string> Value(const std::string& key, const std::string& name = "", win::REGSAM view = 0) {
    win::HKEY handle = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, key, 0, win::KEY_QUERY_VALUE | view, &handle) != 0)
      return std::nullopt;
    // Zeroed, so a value shorter than the buffer ends as a C string even if its data has no
    // terminator.
    char data[512] = {};
    win::DWORD size = sizeof data;
    win::DWORD type = 0;
    win::LONG result = win::RegQueryValueEx(handle, name, &type, reinterpret_cast<win::BYTE*>(data), &size);
    // Closed before the result is looked at, so both returns below leave no open key.
    win::RegCloseKey(handle);
    if (result != 0) return std::string("<no value>");
    return std::string(data);
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(TypeLibrariesOnAPrefix, RegistersTheLibraryAndItsAutomationInterfaces) {
  sysops::RegisterTypeLibrary("C:\\App\\cvlib.tlb");
  const std::string version = std::string("TypeLib\\") + LibraryGuid + "\\1.2";
  EXPECT_EQ(Value(version), "Cv Test Library");
  // The language key is the LCID in hexadecimal without a prefix, so 0x409 becomes "409".
  EXPECT_EQ(Value(version + "\\409\\win32"), "C:\\App\\cvlib.tlb");
  EXPECT_EQ(Value(version + "\\FLAGS"), "6");
  // The library names no help file, so the help directory is the folder of the library itself.
  EXPECT_EQ(Value(version + "\\HELPDIR"), "C:\\App");
  // Both registry views are checked, since 32-bit and 64-bit programs each look interfaces up in
  // their own.
  for (win::REGSAM view : {win::KEY_WOW64_32KEY, win::KEY_WOW64_64KEY}) {
    const std::string dual = std::string("Interface\\") + DispatchGuid;
    EXPECT_EQ(Value(dual, "", view), "IDual");
    // This CLSID is the OLE Automation marshaler, which works from the type library and needs no
    // proxy of the library's own.
    EXPECT_EQ(Value(dual + "\\ProxyStubClsid32", "", view), "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(Value(dual + "\\TypeLib", "", view), LibraryGuid);
    EXPECT_EQ(Value(dual + "\\TypeLib", "Version", view), "1.2");
    EXPECT_EQ(Value(std::string("Interface\\") + AutomationGuid + "\\ProxyStubClsid", "", view),
              "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(Value(std::string("Interface\\") + PlainGuid, "", view), std::nullopt);
  }
}

TEST_F(TypeLibrariesOnAPrefix, TheHelpDirectoryComesFromTheHelpFile) {
  TestTypeLibrary spec = Library();
  spec.HelpFile = "C:\\Help\\cvlib.hlp";
  sysopstest::WriteHostFile(Prefix, "drive_c/App/helped.tlb", sysopstest::MakeMsftTypeLibrary(spec));
  sysops::RegisterTypeLibrary("C:\\App\\helped.tlb");
  // Taken from the help file's path, this value keeps its trailing backslash, unlike the library's
  // folder.
  EXPECT_EQ(Value(std::string("TypeLib\\") + LibraryGuid + "\\1.2\\HELPDIR"), "C:\\Help\\");
}

TEST_F(TypeLibrariesOnAPrefix, UnregisteringRemovesOneVersionAndKeepsTheOthers) {
  sysops::RegisterTypeLibrary("C:\\App\\cvlib.tlb");
  sysops::RegisterTypeLibrary("C:\\App\\cvlib2.tlb");
  ASSERT_TRUE(sysops::UnregisterTypeLibrary("C:\\App\\cvlib.tlb"));
  // Only the 1.2 key goes; version 2.2 under the same GUID still names its file.
  EXPECT_EQ(Value(std::string("TypeLib\\") + LibraryGuid + "\\1.2"), std::nullopt);
  EXPECT_EQ(Value(std::string("TypeLib\\") + LibraryGuid + "\\2.2\\409\\win32"), "C:\\App\\cvlib2.tlb");
  ASSERT_TRUE(sysops::UnregisterTypeLibrary("C:\\App\\cvlib2.tlb"));
  // With the last version gone, the GUID key and the interface keys must go too.
  EXPECT_EQ(Value(std::string("TypeLib\\") + LibraryGuid), std::nullopt);
  for (win::REGSAM view : {win::KEY_WOW64_32KEY, win::KEY_WOW64_64KEY})
    EXPECT_EQ(Value(std::string("Interface\\") + DispatchGuid, "", view), std::nullopt);
  // The file is still there, but nothing is registered for it any more, which counts as a failure.
  EXPECT_FALSE(sysops::UnregisterTypeLibrary("C:\\App\\cvlib.tlb"));
}

TEST_F(TypeLibrariesOnAPrefix, AFileThatIsNoLibraryRaisesMessage45) {
  sysopstest::WriteHostFile(Prefix, "drive_c/App/not.tlb", "not a type library");
  // A file with the wrong content and a missing file must give the same error,
  // TYPE_E_CANTLOADLIBRARY.
  for (const char* file : {"C:\\App\\not.tlb", "C:\\App\\missing.tlb"}) {
    try {
      sysops::RegisterTypeLibrary(file);
      // Reached only when registering did not throw.
      ADD_FAILURE() << "no error for " << file;
    } catch (const sysops::ESysOpsError& error) {
      EXPECT_STREQ(error.what(), "LoadTypeLib failed with code 0x80029c4a.");
    }
    // Unregistering reports the same files by returning false and does not throw.
    EXPECT_FALSE(sysops::UnregisterTypeLibrary(file));
  }
}

// Wine's own type libraries are PE images with the library as a TYPELIB resource.
TEST(ReadTypeLibrary, ReadsTheResourceOfAWineTypeLibrary) {
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  sysops::TTypeLibrary library;
  // The 64-bit system folder: the engine's own system32 is the 32-bit one.
  ASSERT_EQ(sysops::LoadTypeLib("C:\\windows\\sysnative\\stdole2.tlb", library), win::S_OK);
  EXPECT_EQ(library.Guid, "{00020430-0000-0000-C000-000000000046}");
  EXPECT_EQ(library.MajorVersion, 2);
  EXPECT_EQ(library.MinorVersion, 0);
  EXPECT_EQ(library.Name, "stdole");
}

}  // namespace
