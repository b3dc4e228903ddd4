// Registry entries: every value type and option, the deletions before the
// write, the records each uninstall option adds, and the error paths
// (Retry, Ignore, Abort, NoError) with the registry error's text.
#include "install/RegistryEntries.h"

#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "install/RegistryError.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using namespace uninstlog;
using package::TRegistryEntry;

// Entries, helpers and expected log records share this one root, so a subkey alone names a key in
// these tests.
constexpr win::HKEY Root = win::HKEY_CURRENT_USER;

// Permissions keeps its default here; the test that needs it sets it on the returned entry.
TRegistryEntry RegEntry(const std::string& subkey, const std::string& valueName, package::TRegistryValueType typ,
                        const std::string& data, package::TRegistryOptions options = {}) {
  TRegistryEntry entry;
  entry.RootKey = Root;
  entry.Subkey = subkey;
  entry.ValueName = valueName;
  entry.Typ = typ;
  entry.ValueData = data;
  entry.Options = options;
  return entry;
}

// Data holds the raw bytes as stored, terminating nulls included, so a missing or doubled
// terminator makes two values unequal.
struct TValue {
  win::DWORD Type = 0;
  std::string Data;
  friend bool operator==(const TValue&, const TValue&) = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Nulls are printed as
// \0, since the terminators are often the whole difference.
void PrintTo(const TValue& value, std::ostream* out) {
  *out << "{type " << value.Type << ", \"";
  for (char c : value.Data) {
    if (c == '\0')
      *out << "\\0";
    else
      *out << c;
  }
  *out << "\"}";
}

// Returns nullopt when the key or the value cannot be read, which keeps a missing value apart from
// one that is present but empty.
std::optional<TValue> ReadValue(const std::string& subkey, const std::string& name) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(Root, subkey, 0, win::KEY_QUERY_VALUE, &key) != 0) return std::nullopt;
  TValue value;
  win::DWORD size = 0;
  // The first query passes no buffer and yields only type and size; the second fills a string of
  // exactly that size.
  win::LONG result = win::RegQueryValueEx(key, name, &value.Type, nullptr, &size);
  if (result == 0) {
    value.Data.resize(size);
    result = win::RegQueryValueEx(key, name, &value.Type, reinterpret_cast<win::BYTE*>(value.Data.data()), &size);
  }
  win::RegCloseKey(key);
  if (result != 0) return std::nullopt;
  return value;
}

// Any failure to open counts as absent, so a fault injected into RegOpenKeyEx would show up here
// as a missing key.
bool KeyExists(const std::string& subkey) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(Root, subkey, 0, win::KEY_QUERY_VALUE, &key) != 0) return false;
  win::RegCloseKey(key);
  return true;
}

// Creates the key if needed and stores the bytes exactly as given, so callers pass the terminators
// themselves: "before" is seven bytes with its null.
void WriteValue(const std::string& subkey, const std::string& name, win::DWORD type, const std::string& data) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(Root, subkey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr), 0);
  win::RegSetValueEx(key, name, 0, type, reinterpret_cast<const win::BYTE*>(data.data()),
                     static_cast<win::DWORD>(data.size()));
  win::RegCloseKey(key);
}

class RegistryEntriesTest : public installtest::TInstallTest {
 protected:
  // Sets the directory that {app} expands to and seeds Software\Old with one value of each string
  // type plus a subkey. Tests use these as existing data to keep, delete or extend.
  void SetUp() override {
    startup::WizardDirValue = "C:\\App";
    WriteValue("Software\\Old", "Text", win::REG_SZ, std::string("before\0", 7));
    WriteValue("Software\\Old", "Expand", win::REG_EXPAND_SZ, std::string("%PATH%\0", 7));
    WriteValue("Software\\Old", "List", win::REG_MULTI_SZ, std::string("x\0y\0\0", 5));
    WriteValue("Software\\Old\\Sub", "Inner", win::REG_SZ, std::string("in\0", 3));
  }
  // Replaces the whole global entry list before running it, so a second Apply in the same test
  // does not repeat the entries of the first.
  void Apply(const std::vector<TRegistryEntry>& entries) {
    package::RegistryEntries = entries;
    WriteRegistryEntries(Run);
  }
};

TEST_F(RegistryEntriesTest, EachValueTypeIsWrittenAsStored) {
  struct Case {
    const char* Name;
    TRegistryEntry Entry;
    TValue Expected;
  };
  // Sizes count the terminators: "C:\App\x" is 8 characters and a null, so 9 bytes. A multi-string
  // ends each item with a null and the list with one more, so a{break}b gives 5 bytes. Old list
  // data keeps the null of its last item, which is why {olddata}z needs no {break} to make z an
  // item of its own. Binary data is not expanded: {app} stays as five literal characters between
  // the two other bytes.
  const std::vector<Case> cases = {
      {"string", RegEntry("Software\\New", "S", package::rtString, "{app}\\x"), {win::REG_SZ, std::string("C:\\App\\x\0", 9)}},
      {"expandable", RegEntry("Software\\New", "E", package::rtExpandString, "%TEMP%"),
       {win::REG_EXPAND_SZ, std::string("%TEMP%\0", 7)}},
      {"kept string type", RegEntry("Software\\Old", "Expand", package::rtString, "%WINDIR%", {package::rgKeepExistingStringType}),
       {win::REG_EXPAND_SZ, std::string("%WINDIR%\0", 9)}},
      {"old data", RegEntry("Software\\Old", "Text", package::rtString, "{olddata};more"),
       {win::REG_SZ, std::string("before;more\0", 12)}},
      {"old data missing", RegEntry("Software\\New", "Gone", package::rtString, "[{olddata}]"),
       {win::REG_SZ, std::string("[]\0", 3)}},
      {"multi-string", RegEntry("Software\\New", "M", package::rtMultiString, "a{break}b"),
       {win::REG_MULTI_SZ, std::string("a\0b\0\0", 5)}},
      {"multi-string old data", RegEntry("Software\\Old", "List", package::rtMultiString, "{olddata}z"),
       {win::REG_MULTI_SZ, std::string("x\0y\0z\0\0", 7)}},
      {"empty multi-string", RegEntry("Software\\New", "Empty", package::rtMultiString, ""),
       {win::REG_MULTI_SZ, std::string("\0\0", 2)}},
      {"dword", RegEntry("Software\\New", "D", package::rtDWord, std::string("\x78\x56\x34\x12", 4)),
       {win::REG_DWORD, std::string("\x78\x56\x34\x12", 4)}},
      {"binary", RegEntry("Software\\New", "B", package::rtBinary, std::string("\0{app}\xFF", 7)),
       {win::REG_BINARY, std::string("\0{app}\xFF", 7)}},
  };
  // The cases run one after another in the same registry. Those that build on old data each name a
  // different seeded value, so no earlier case has altered what they read.
  for (const Case& c : cases) {
    Apply({c.Entry});
    EXPECT_EQ(ReadValue(c.Entry.Subkey, c.Entry.ValueName), c.Expected) << c.Name;
  }
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(RegistryEntriesTest, DeletionsAndConditionalWritesFollowTheOptions) {
  // Text already exists, so the conditional write must leave "before" in place. An rtNone entry
  // writes no value: with a delete option it only deletes, and without one it still creates its
  // key.
  Apply({RegEntry("Software\\Old", "Text", package::rtString, "new", {package::rgWriteValueOnlyIfMissing}),
         RegEntry("Software\\Old", "Expand", package::rtNone, "", {package::rgDeleteValue}),
         RegEntry("Software\\Old\\Sub", "", package::rtNone, "", {package::rgDeleteKey}),
         RegEntry("Software\\Missing", "V", package::rtString, "x", {package::rgNoCreateKey}),
         RegEntry("Software\\Created", "", package::rtNone, "")});
  EXPECT_EQ(ReadValue("Software\\Old", "Text"), (TValue{win::REG_SZ, std::string("before\0", 7)}));
  EXPECT_FALSE(ReadValue("Software\\Old", "Expand"));
  EXPECT_FALSE(KeyExists("Software\\Old\\Sub"));
  EXPECT_FALSE(KeyExists("Software\\Missing"));
  EXPECT_TRUE(KeyExists("Software\\Created"));

  // A key deleted and then written anew; a value deleted before it is written.
  Apply({RegEntry("Software\\Old", "List", package::rtString, "fresh", {package::rgDeleteKey}),
         RegEntry("Software\\Old", "Other", package::rtString, "{olddata}", {package::rgDeleteValue})});
  // Text was never named by the second run; it is gone because rgDeleteKey took the whole key.
  // List comes back as REG_SZ, with nothing left of its former multi-string type.
  EXPECT_FALSE(ReadValue("Software\\Old", "Text"));
  EXPECT_EQ(ReadValue("Software\\Old", "List"), (TValue{win::REG_SZ, std::string("fresh\0", 6)}));
}

TEST_F(RegistryEntriesTest, AnEmptyKeyPathNeverDeletesOrLogsTheWholeRoot) {
  // The lone backslash leaves no subkey. If it were taken as a path, the delete option would aim
  // at HKEY_CURRENT_USER itself, and the logged records would do the same at uninstall.
  Apply({RegEntry("\\", "", package::rtNone, "",
                  {package::rgDeleteKey, package::rgUninstallDeleteKeyTree, package::rgUninstallDeleteKeyIfEmpty})});
  EXPECT_TRUE(KeyExists("Software\\Old"));
  EXPECT_TRUE(Logged().empty());
}

TEST_F(RegistryEntriesTest, UninstallOptionsAreLoggedInOrderEvenWhenNothingIsWritten) {
  // The first entry carries four uninstall options and must give four records in the order
  // expected below, with {app} already expanded in the subkey. The second writes nothing, as Text
  // exists, yet its removal is still logged.
  Apply({RegEntry("Software\\{app}", "Name", package::rtString, "v",
                  {package::rgUninstallDeleteKeyTree, package::rgUninstallDeleteKeyIfEmpty,
                   package::rgUninstallDeleteValue, package::rgUninstallEmptyValue}),
         RegEntry("Software\\Old", "Text", package::rtString, "new",
                  {package::rgWriteValueOnlyIfMissing, package::rgUninstallDeleteValue})});
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRegRemoveKeyTree, {"Software\\C:\\App"}, Root},
                                                {utRegRemoveKeyIfEmpty, {"Software\\C:\\App"}, Root},
                                                {utRegRemoveValue, {"Software\\C:\\App", "Name"}, Root},
                                                {utRegEmptyValue, {"Software\\C:\\App", "Name"}, Root},
                                                {utRegRemoveValue, {"Software\\Old", "Text"}, Root}}));
  EXPECT_EQ(ProgressDone, 1000u);
}

TEST_F(RegistryEntriesTest, AFailureOffersRetryAndIgnore) {
  const std::string createFailed =
      "Setup could not create the registry key \"HKEY_CURRENT_USER\\Software\\New\".\r\n\r\n"
      "RegCreateKeyEx failed with error 5.\r\nAccess is denied.\r\n\r\n"
      "Choose Retry to try again, Ignore to skip this step and go on, or Abort to stop the installation.";
  const TRegistryEntry entry = RegEntry("Software\\New", "V", package::rtString, "x", {package::rgUninstallDeleteValue});
  struct Case {
    int Answer;
    bool Written;
  };
  // The fault hits one call only, so Retry succeeds on the second attempt and writes the value,
  // while Ignore leaves it unwritten.
  for (const Case c : {Case{win::IDRETRY, true}, Case{win::IDIGNORE, false}}) {
    // Takes away the key a previous round wrote, so that a value found afterwards can only come
    // from this round. The boxes and the log are cleared for the same reason.
    Apply({RegEntry("Software\\New", "", package::rtNone, "", {package::rgDeleteKey})});
    Boxes.Shown.clear();
    Run.UninstLog.Clear();
    installtest::InstallFaultHost().FailCall(win::HostCall::RegCreateKeyEx, 1, win::ERROR_ACCESS_DENIED);
    Boxes.Answer = c.Answer;
    Apply({entry});
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, createFailed);
    EXPECT_EQ(ReadValue("Software\\New", "V").has_value(), c.Written);
    // One record in both rounds: Retry does not log the entry twice, and Ignore does not drop it.
    EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRegRemoveValue, {"Software\\New", "V"}, Root}}));
  }
}

// The key was created before the write failed; the rollback after Abort
// must know of it.
TEST_F(RegistryEntriesTest, AbortLogsTheEntrySoThatTheRollbackTakesItsKeyBack) {
  // Only the value write fails, so by then RegCreateKeyEx has already made the key.
  installtest::InstallFaultHost().FailCall(win::HostCall::RegSetValueEx, 1, win::ERROR_ACCESS_DENIED);
  Boxes.Answer = win::IDABORT;
  EXPECT_THROW(Apply({RegEntry("Software\\Fresh", "V", package::rtString, "x", {package::rgUninstallDeleteKeyTree})}),
               win::EAbort);
  // Without this check the final one would also pass if the key had never been created.
  // UndoRecords then plays back the single tree record, which removes it.
  ASSERT_TRUE(KeyExists("Software\\Fresh"));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRegRemoveKeyTree, {"Software\\Fresh"}, Root}}));
  Run.UninstLog.UndoRecords(false, {});
  EXPECT_FALSE(KeyExists("Software\\Fresh"));
}

TEST_F(RegistryEntriesTest, EachKindOfFailureHasItsText) {
  struct Case {
    win::HostCall Call;
    TRegistryEntry Entry;
    const char* Text;
  };
  // rgNoCreateKey makes the entry open its key instead of creating it, which is how the second
  // case reaches the RegOpenKeyEx text. Its key is a seeded one, so the injected error is the only
  // reason for the failure.
  const std::vector<Case> cases = {
      {win::HostCall::RegSetValueEx, RegEntry("Software\\New", "V", package::rtDWord, std::string(4, '\0')),
       "Setup could not write a value under the registry key \"HKEY_CURRENT_USER\\Software\\New\".\r\n\r\n"
       "RegSetValueEx failed with error 5.\r\nAccess is denied."},
      {win::HostCall::RegOpenKeyEx, RegEntry("Software\\Old", "V", package::rtString, "x", {package::rgNoCreateKey}),
       "Setup could not open the registry key \"HKEY_CURRENT_USER\\Software\\Old\".\r\n\r\n"
       "RegOpenKeyEx failed with error 5.\r\nAccess is denied."},
  };
  Boxes.Answer = win::IDIGNORE;
  for (const Case& c : cases) {
    Boxes.Shown.clear();
    installtest::InstallFaultHost().FailCall(c.Call, 1, win::ERROR_ACCESS_DENIED);
    Apply({c.Entry});
    ASSERT_EQ(Boxes.Shown.size(), 1u) << c.Text;
    // The closing line with the choices is cut off, as AFailureOffersRetryAndIgnore already
    // compares a box in full.
    EXPECT_EQ(Boxes.Shown[0].Text.substr(0, Boxes.Shown[0].Text.find("\r\n\r\nChoose")), c.Text);
  }
}

// A new key is granted access before it exists (which fails) and again
// once it has been created; an existing key once.
TEST_F(RegistryEntriesTest, PermissionsAreGrantedOnceTheKeyExists) {
  struct Case {
    const char* Subkey;
    unsigned Queries;
  };
  for (const Case c : {Case{"Software\\Granted", 2}, Case{"Software\\Old", 1}}) {
    TRegistryEntry entry = RegEntry(c.Subkey, "V", package::rtString, "x");
    entry.Permissions = std::string("\0\0\0\0\x19\0\x02\0", 8);  // Everyone may read
    // Each round installs its own host and reads the counts from that one, so the calls of the
    // previous round do not add to them.
    win::FaultInjectingHost& host = installtest::InstallFaultHost();
    Apply({entry});
    // Reading the security information counts the attempts and setting it counts the grants. For
    // Software\Granted the first attempt stops at the read because the key is not there yet,
    // giving two reads but one set.
    EXPECT_EQ(host.CallCount(win::HostCall::GetNamedSecurityInfo), c.Queries) << c.Subkey;
    EXPECT_EQ(host.CallCount(win::HostCall::SetNamedSecurityInfo), 1u) << c.Subkey;
  }
}

TEST_F(RegistryEntriesTest, NoErrorEntriesFailSilently) {
  package::TRegistryOptions options = {package::rgNoError};
  // Covers both places where writing an entry can fail, creating the key and setting the value.
  // EAbort or a recorded box in either round would fail the test.
  for (win::HostCall call : {win::HostCall::RegCreateKeyEx, win::HostCall::RegSetValueEx}) {
    installtest::InstallFaultHost().FailCall(call, 1, win::ERROR_ACCESS_DENIED);
    Apply({RegEntry("Software\\New", "V", package::rtString, "x", options)});
  }
  EXPECT_TRUE(Boxes.Shown.empty());
}

// Uses no fixture, so it resets the engine state and loads the messages itself; the expected text
// comes from those messages.
TEST(RegistryError, NamesTheRootKeyTheSubkeyAndTheCall) {
  installtest::TEngineStateScope state;
  installtest::LoadEnglishMessages();
  EXPECT_EQ(RegRootKeyName(win::HKEY_CLASSES_ROOT), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(RegRootKeyName(win::HKEY_LOCAL_MACHINE), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(RegRootKeyName(0x80000006u), "HKEY_DYN_DATA");
  // A root without a known name is shown as a dollar sign and its hexadecimal value.
  EXPECT_EQ(RegRootKeyName(0x80000007u), "$80000007");
  try {
    // RegistryError must raise; FAIL catches the case where it returns. The code passed in, 2,
    // appears both as a number and as the system's text for it.
    RegistryError(TRegErrorKind::CreateKey, win::HKEY_LOCAL_MACHINE, "Software\\X", 2);
    FAIL();
  } catch (const startup::ESetupError& error) {
    EXPECT_STREQ(error.what(),
                 "Setup could not create the registry key \"HKEY_LOCAL_MACHINE\\Software\\X\".\r\n\r\n"
                 "RegCreateKeyEx failed with error 2.\r\nThe system cannot find the file specified.");
  }
}

}  // namespace
}  // namespace install
