/*
 * Checks how a setup language is chosen and activated, and how the Windows user interface language
 * is found. The fixture puts a host with settable language numbers round the prefix's host and
 * fills the global language entries with generated message files whose texts name their language
 * and number. Activation then shows in the global message table, the active record, the default
 * message box captions and the two recorded hooks. Because all of this is shared global state,
 * each fixture test resets it at the end. The registry tests at the end use a prefix of their own
 * and need no language entries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "packbuild/MessagesWriter.h"
#include "support/TempPrefix.h"
#include "sysops/MsgBox.h"
#include "sysops/MsgBoxPresenter.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace {

using package::TMessageId;

// The prefix's machine with the two Windows languages chosen by the test.
class LanguageHost : public win::FaultInjectingHost {
 public:
  // The two languages are held by reference, so a test can change them after the host is installed
  // and the next call sees the new number. The variables must therefore outlive the host's last
  // use.
  LanguageHost(std::unique_ptr<win::Host> inner, win::LANGID& uiLanguage, win::LANGID& userLanguage)
      : FaultInjectingHost(std::move(inner)), UILanguage(uiLanguage), UserLanguage(userLanguage) {}
  win::LANGID GetUserDefaultUILanguage() override { return UILanguage; }
  win::LANGID GetUserDefaultLangID() override { return UserLanguage; }

 private:
  win::LANGID& UILanguage;
  win::LANGID& UserLanguage;
};

// Creates the key if needed and writes a REG_SZ value with its terminating zero. The Wine version
// is set through it as well, and an empty name writes the key's default value.
void SetLocaleText(win::HKEY root, const std::string& subKey, const std::string& name, const std::string& text) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(root, subKey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr), 0);
  ASSERT_EQ(win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                               static_cast<win::DWORD>(text.size() + 1)),
            0);
  win::RegCloseKey(key);
}

class CaptionPresenter : public sysops::TMsgBoxPresenter {
 public:
  explicit CaptionPresenter(std::string& caption) : Caption(caption) {}
  // Keeps the caption and answers OK at once, so no window opens and no test waits for a user.
  int Show(const std::string&, const std::string& caption, win::UINT) override {
    Caption = caption;
    return win::IDOK;
  }

 private:
  std::string& Caption;
};

// Every text of a language names the language and the message number.
std::string MessagesOf(const std::string& name) {
  package::TMessageTable texts;
  // The number in each text lets a test see which message was used: "german 13" can only come from
  // message 13 of the german entry.
  for (std::size_t number = 0; number < package::MessageCount; ++number)
    texts[static_cast<TMessageId>(number)] = name + " " + std::to_string(number);
  return packbuild::MakeMessagesFile(texts);
}

class Languages : public testing::Test {
 protected:
  void SetUp() override {
    // InstallHost(nullptr) hands back the host installed so far, which the wrapper then owns and
    // passes other calls on to. Prefix is a member and so already exists when this runs.
    win::InstallHost(std::make_unique<LanguageHost>(win::InstallHost(nullptr), UILanguage, UserLanguage));
    package::SetLanguageActivationHooks({[this](const std::string& title) { Titles.push_back(title); },
                                         [this](int index) { LoaderNotifications.push_back(index); }});
  }
  // The active language, message table, setup data and captions are globals that outlive the
  // fixture. Left alone, they would leak into the next test, where activating the same index would
  // even be skipped.
  void TearDown() override {
    package::ResetActiveLanguage();
    package::ResetMessageTable();
    package::ResetSetupData();
    sysops::ResetMsgBoxDefaultCaptions();
  }

  // Entries are appended, so the order of the calls gives the indexes that ActivateLanguage takes,
  // starting at 0.
  void AddLanguage(const std::string& name, std::uint32_t languageId) {
    package::TLanguageEntry entry;
    entry.Name = name;
    entry.LanguageName = name + " language";
    entry.LanguageID = languageId;
    entry.DialogFontName = name + " font";
    entry.DialogFontSize = 9;
    entry.Data = MessagesOf(name);
    package::LanguageEntries.push_back(entry);
  }

  // An empty caption makes MsgBox use its default for the type, which the temporary presenter
  // catches. The earlier presenter goes back before the return, since the temporary one refers to
  // the local string.
  std::string DefaultCaption(sysops::TMsgBoxType type) {
    std::string caption;
    auto previous = sysops::InstallMsgBoxPresenter(std::make_unique<CaptionPresenter>(caption));
    sysops::MsgBox("text", "", type, win::MB_OK);
    sysops::InstallMsgBoxPresenter(std::move(previous));
    return caption;
  }

  cvtest::TempPrefix Prefix;
  win::LANGID UILanguage = 0;
  win::LANGID UserLanguage = 0;
  std::vector<std::string> Titles;
  std::vector<int> LoaderNotifications;
};

// The index -1 stands for no active language; until one is activated, the captions are the
// built-in English ones.
TEST_F(Languages, NoLanguageIsActiveAtFirst) {
  EXPECT_EQ(package::ActiveLanguage, -1);
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbInformation), "Information");
}

TEST_F(Languages, ActivationLoadsMessagesAndCopiesTheEntry) {
  AddLanguage("english", 0x0409);
  AddLanguage("german", 0x0407);
  package::ActivateLanguage(1);
  EXPECT_EQ(package::ActiveLanguage, 1);
  EXPECT_EQ(package::ActiveLanguageRecord, package::LanguageEntries[1]);
  EXPECT_EQ(package::MessageTable[TMessageId::ButtonNext], "german 13");
  // Message 137 is SetupTitle, so the title hook receives the new language's text and not the one
  // active before.
  EXPECT_EQ(Titles, std::vector<std::string>{"german 137"});
  EXPECT_EQ(LoaderNotifications, std::vector<int>{1});
}

TEST_F(Languages, ActivationSetsTheDefaultCaptions) {
  AddLanguage("german", 0x0407);
  package::ActivateLanguage(0);
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbInformation), "german 84");
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbConfirmation), "german 29");
  // Warnings and errors share message 63, ErrorCaption; there is no separate warning caption.
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbWarning), "german 63");
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbError), "german 63");
}

// Each text falls back on its own: the entry's text wins when it has one, and an empty one is
// replaced by the header's. Here the licence comes from the header, while both info texts come
// from the entry, one of them over a header text that is not empty.
TEST_F(Languages, ActiveTextsFallBackToTheHeader) {
  package::SetupHeader.LicenseText = "header license";
  package::SetupHeader.InfoBeforeText = "header before";
  package::SetupHeader.InfoAfterText = "";
  AddLanguage("german", 0x0407);
  package::LanguageEntries[0].InfoBeforeText = "german before";
  package::LanguageEntries[0].InfoAfterText = "german after";
  package::ActivateLanguage(0);
  EXPECT_EQ(package::ActiveLicenseText, "header license");
  EXPECT_EQ(package::ActiveInfoBeforeText, "german before");
  EXPECT_EQ(package::ActiveInfoAfterText, "german after");
}

// Only the three default kinds get their description from the messages: 78 for full, 23 for
// compact and 31 for custom. A user type keeps its own. Activating two languages in turn shows
// that the second replaces what the first wrote, so the rule must go by the kind and not by
// whether a description is already there.
TEST_F(Languages, DefaultSetupTypesTakeTheLanguagesDescriptions) {
  const package::TSetupTypeKind kinds[] = {package::tkUser, package::tkDefaultFull, package::tkDefaultCompact,
                                           package::tkDefaultCustom};
  for (package::TSetupTypeKind kind : kinds) {
    package::TTypeEntry type;
    type.Description = "own description";
    type.Typ = kind;
    package::TypeEntries.push_back(type);
  }
  AddLanguage("english", 0x0409);
  AddLanguage("german", 0x0407);
  package::ActivateLanguage(0);
  package::ActivateLanguage(1);
  EXPECT_EQ(package::TypeEntries[0].Description, "own description");
  EXPECT_EQ(package::TypeEntries[1].Description, "german 78");
  EXPECT_EQ(package::TypeEntries[2].Description, "german 23");
  EXPECT_EQ(package::TypeEntries[3].Description, "german 31");
}

// The second call must return before it reads anything: the entry's data is no longer a valid
// message file, so a reload would throw, and it would also overwrite the changed text. The hooks
// must not run again either.
TEST_F(Languages, ActivatingTheActiveLanguageDoesNothing) {
  AddLanguage("german", 0x0407);
  package::ActivateLanguage(0);
  package::MessageTable[TMessageId::ButtonNext] = "changed";
  package::LanguageEntries[0].Data = "not read again";
  package::ActivateLanguage(0);
  EXPECT_EQ(package::MessageTable[TMessageId::ButtonNext], "changed");
  EXPECT_EQ(Titles.size(), 1u);
  EXPECT_EQ(LoaderNotifications, std::vector<int>{0});
}

// Activation has to check the index and the message file before it touches any global state. The
// english entry stays fully active after both failures: index 1, whose final zero byte was
// overwritten, and index 2, which lies past the last entry. Both raise the same exception.
TEST_F(Languages, DamagedMessagesChangeNothing) {
  AddLanguage("english", 0x0409);
  AddLanguage("german", 0x0407);
  package::LanguageEntries[1].Data.back() = 'x';
  package::ActivateLanguage(0);
  package::TLanguageEntry record = package::ActiveLanguageRecord;
  EXPECT_THROW(package::ActivateLanguage(1), package::EMessagesFileCorrupted);
  EXPECT_THROW(package::ActivateLanguage(2), package::EMessagesFileCorrupted);
  EXPECT_EQ(package::ActiveLanguage, 0);
  EXPECT_EQ(package::ActiveLanguageRecord, record);
  EXPECT_EQ(package::MessageTable[TMessageId::ButtonNext], "english 13");
  EXPECT_EQ(DefaultCaption(sysops::TMsgBoxType::mbError), "english 63");
  EXPECT_EQ(LoaderNotifications, std::vector<int>{0});
}

// Empty hooks are allowed, so activation must not call them unchecked.
TEST_F(Languages, WithoutHooksActivationStillWorks) {
  package::SetLanguageActivationHooks({});
  AddLanguage("german", 0x0407);
  package::ActivateLanguage(0);
  EXPECT_EQ(package::ActiveLanguage, 0);
}

TEST_F(Languages, ChooseLanguage) {
  using package::TSetupLanguageDetection;
  using package::TSetupLanguageDialogMode;
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::uint32_t>> Entries;
    TSetupLanguageDialogMode Mode;
    TSetupLanguageDetection Detection;
    std::string CmdLang;
    win::LANGID UILanguage;
    win::LANGID UserLanguage;
    // Expected is the index of the entry that must end up active, and DialogWanted is the return
    // value of ChooseLanguage, which tells whether the user should still be asked.
    int Expected;
    bool DialogWanted;
  };
  const std::vector<std::pair<std::string, std::uint32_t>> three = {
      {"english", 0x0409}, {"german", 0x0407}, {"french", 0x040C}};
  using enum package::TSetupLanguageDialogMode;
  using enum package::TSetupLanguageDetection;
  // A matching /Lang= wins, ignoring case, and suppresses the dialog even in mode yes. Otherwise
  // an exact language number is sought, then the first entry with the same primary language, and
  // failing both, entry 0 is taken. The primary language is the low ten bits: 0x0807 and 0x0407
  // both give 0x07, so 0x0807 finds german. Without a /Lang= match, mode yes wants the dialog in
  // each case, mode no in none, and mode auto only when detection found nothing.
  const Case cases[] = {
      {"/Lang= names an entry", three, ldYes, lnUILanguage, "french", 0x0407, 0, 2, false},
      {"/Lang= in another case", three, ldAuto, lnUILanguage, "GERMAN", 0x040C, 0, 1, false},
      {"/Lang= first of two equal names", {{"x", 0x0409}, {"X", 0x0407}}, ldYes, lnNone, "x", 0, 0, 0, false},
      {"/Lang= without match, mode yes", three, ldYes, lnUILanguage, "dutch", 0x0407, 0, 1, true},
      {"/Lang= without match, mode auto", three, ldAuto, lnUILanguage, "dutch", 0x0407, 0, 1, false},
      {"exact UI language", three, ldNo, lnUILanguage, "", 0x040C, 0x0407, 2, false},
      {"primary language", three, ldAuto, lnUILanguage, "", 0x0807, 0, 1, false},
      {"exact before primary", {{"de", 0x0407}, {"ch", 0x0807}}, ldAuto, lnUILanguage, "", 0x0807, 0, 1, false},
      {"first primary match", {{"at", 0x0C07}, {"de", 0x0407}}, ldAuto, lnUILanguage, "", 0x0807, 0, 0, false},
      {"primary match, mode yes", three, ldYes, lnUILanguage, "", 0x0807, 0, 1, true},
      {"no match, mode auto", three, ldAuto, lnUILanguage, "", 0x0411, 0, 0, true},
      {"no match, mode yes", three, ldYes, lnUILanguage, "", 0x0411, 0, 0, true},
      {"no match, mode no", three, ldNo, lnUILanguage, "", 0x0411, 0, 0, false},
      {"user locale", three, ldAuto, lnLocale, "", 0x0407, 0x040C, 2, false},
      {"no detection", three, ldAuto, lnNone, "", 0x0407, 0x0407, 0, true},
      {"Windows language 0", {{"zero", 0}, {"one", 0x0409}}, ldNo, lnUILanguage, "", 0, 0, 0, false},
  };
  // Both resets are needed in each round. Without the first, the entries of earlier cases would
  // stay in front of the new ones; without the second, a case expecting the index that is already
  // active would load nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    package::ResetSetupData();
    package::ResetActiveLanguage();
    for (const auto& [name, id] : c.Entries) AddLanguage(name, id);
    package::SetupHeader.LanguageDialogMode = c.Mode;
    package::SetupHeader.LanguageDetection = c.Detection;
    UILanguage = c.UILanguage;
    UserLanguage = c.UserLanguage;
    EXPECT_EQ(package::ChooseLanguage(c.CmdLang), c.DialogWanted);
    EXPECT_EQ(package::ActiveLanguage, c.Expected);
    // Checks that the chosen entry's messages were really loaded, not just its index stored.
    EXPECT_EQ(package::MessageTable[TMessageId::ButtonNext], c.Entries[c.Expected].first + " 13");
  }
}

// Even the fallback to entry 0 needs an entry, so an empty list is reported as damaged setup data
// and no language becomes active.
TEST_F(Languages, ChooseLanguageWithoutEntriesIsCorruptedData) {
  EXPECT_THROW((void)package::ChooseLanguage(""), package::EMessagesFileCorrupted);
  EXPECT_EQ(package::ActiveLanguage, -1);
}

// The two numbers differ, so an answer taken from the user's locale would show.
TEST_F(Languages, UserInterfaceLanguageIsTheSystems) {
  UILanguage = 0x0807;
  UserLanguage = 0x0409;
  EXPECT_EQ(package::UserInterfaceLanguage(), 0x0807);
}


// Kernel32 has exported GetUserDefaultUILanguage since Windows 2000.
TEST_F(Languages, OnAnOlderWindowsTheUserInterfaceLanguageIsTheRegistrysLocale) {
  // This number must not come back: as nt40 lacks the call, the answer has to be the registry's
  // 0x0413.
  UILanguage = 0x0807;
  SetLocaleText(win::HKEY_USERS, ".DEFAULT\\Control Panel\\International", "Locale", "00000413");
  SetLocaleText(win::HKEY_CURRENT_USER, "Software\\Wine", "Version", "nt40");
  // The version takes effect with the reopening. The wrapper is then installed again, so that
  // 0x0807 would be the answer if the host were asked after all.
  Prefix.Reopen();
  win::InstallHost(std::make_unique<LanguageHost>(win::InstallHost(nullptr), UILanguage, UserLanguage));
  EXPECT_EQ(package::UserInterfaceLanguage(), 0x0413);
}

TEST(RegistryUserInterfaceLanguage, ReadsTheLocaleTextAsHexadecimal) {
  cvtest::TempPrefix prefix;
  EXPECT_EQ(package::RegistryUserInterfaceLanguage(), 0) << "no Locale value yet";
  struct Case {
    const char* Text;
    win::LANGID Expected;
  };
  // The whole text must be hexadecimal digits, and the low 16 bits of the number are the result:
  // 00010407 gives 0x0407. A 0x prefix, a blank, a wrong digit or an empty text gives 0. So does a
  // number too long for 32 bits, which must not be cut down to its last digits.
  const Case cases[] = {
      {"00000407", 0x0407}, {"407", 0x0407}, {"0000040c", 0x040C}, {"0000040C", 0x040C}, {"00010407", 0x0407}, {"", 0},
      {"0x407", 0},         {"04 07", 0},    {"0000040g", 0},      {"1000000000407", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SetLocaleText(win::HKEY_USERS, ".DEFAULT\\Control Panel\\International", "Locale", c.Text);
    EXPECT_EQ(package::RegistryUserInterfaceLanguage(), c.Expected);
  }
}

TEST(RegistryUserInterfaceLanguage, The95FamilyReadsResourceLocale) {
  cvtest::TempPrefix prefix;
  SetLocaleText(win::HKEY_CURRENT_USER, "Software\\Wine", "Version", "win98");
  // A usable Locale value is present on purpose: the 95 family must ignore it and return 0 until
  // its own key exists.
  SetLocaleText(win::HKEY_USERS, ".DEFAULT\\Control Panel\\International", "Locale", "00000409");
  prefix.Reopen();
  EXPECT_EQ(package::RegistryUserInterfaceLanguage(), 0) << "no ResourceLocale key yet";
  // The language is in the default value of the ResourceLocale key, hence the empty name. It is
  // read on each call, so the prefix need not be reopened.
  SetLocaleText(win::HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale", "", "00000407");
  EXPECT_EQ(package::RegistryUserInterfaceLanguage(), 0x0407);
}

}  // namespace
