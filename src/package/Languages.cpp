// Language activation and the start-up language choice.
#include "package/Languages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "sysops/MsgBox.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/Rights.h"
#include "win/Api.h"
#include "win/Modules.h"

namespace package {

// Chooses a language and makes it the active one. ChooseLanguage tries the requested name, then
// the detected Windows language, then the first entry, and passes the index to ActivateLanguage,
// which loads the messages and refreshes everything derived from them. The setup header and
// LanguageEntries must be loaded before, since even the fallback needs an entry 0. The globals
// here hold the result for the rest of the program.
int ActiveLanguage = -1;
TLanguageEntry ActiveLanguageRecord;
std::string ActiveLicenseText;
std::string ActiveInfoBeforeText;
std::string ActiveInfoAfterText;

namespace {

TLanguageActivationHooks Hooks;

// The low ten bits of a language identifier are the primary language: 0x0407 and 0x0C07 both give
// 0x07, so two variants of German match.
constexpr win::LANGID PrimaryLanguageMask = 0x3FF;

// Folds only A to Z, independent of the system locale; other bytes must be identical.
bool SameText(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// Returns a reference to one of its arguments, so do not pass temporaries and keep the result.
const std::string& EntryOrHeaderText(const std::string& entryText, const std::string& headerText) {
  return entryText.empty() ? headerText : entryText;
}

std::optional<TMessageId> DefaultTypeDescription(TSetupTypeKind kind) {
  switch (kind) {
    case tkDefaultFull: return TMessageId::FullTypeDescription;
    case tkDefaultCompact: return TMessageId::CompactTypeDescription;
    case tkDefaultCustom: return TMessageId::CustomTypeDescription;
    case tkUser: break;
  }
  return std::nullopt;
}

// The first match wins, so the order of LanguageEntries sets the priority among similar languages.
template <class Matches>
std::optional<int> FirstLanguage(Matches matches) {
  for (std::size_t i = 0; i < LanguageEntries.size(); ++i)
    if (matches(LanguageEntries[i])) return static_cast<int>(i);
  return std::nullopt;
}

// Digits only, no prefix or blanks; the low 16 bits of a locale identifier
// are its language.
win::LANGID ParseHexLanguage(const std::string& text) {
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    // Any bad character makes the whole text count as 0, which ChooseLanguage takes as no language
    // detected. "00000409" gives 0x0409.
    if (digit < 0) return 0;
    value = value << 4 | static_cast<unsigned>(digit);
    // Tested after each digit, so value cannot overflow its 64 bits however long the text is.
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<win::LANGID>(value & 0xFFFF);
}

std::string ReadLocaleText(win::HKEY root, const std::string& subKey, const std::string& valueName) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(root, subKey, 0, win::KEY_QUERY_VALUE, &key) != static_cast<win::LONG>(win::ERROR_SUCCESS))
    return "";
  std::string text;
  sysops::RegQueryStringValue(key, valueName, text);
  win::RegCloseKey(key);
  return text;
}

}  // namespace

// Also drops the hooks, so they must be set again afterwards. Loaded messages, message box
// captions and type descriptions stay as they are.
void ResetActiveLanguage() {
  ActiveLanguage = -1;
  ActiveLanguageRecord = TLanguageEntry();
  ActiveLicenseText.clear();
  ActiveInfoBeforeText.clear();
  ActiveInfoAfterText.clear();
  Hooks = TLanguageActivationHooks();
}

void SetLanguageActivationHooks(TLanguageActivationHooks hooks) { Hooks = std::move(hooks); }

const TLanguageActivationHooks& LanguageActivationHooks() { return Hooks; }

void ActivateLanguage(int index) {
  // Activating the current language again does nothing, not even a call to the hooks.
  if (index == ActiveLanguage) return;
  if (index < 0 || static_cast<std::size_t>(index) >= LanguageEntries.size()) throw EMessagesFileCorrupted();
  const TLanguageEntry& entry = LanguageEntries[static_cast<std::size_t>(index)];
  // Comes before any global changes: if the messages cannot be loaded and this raises,
  // ActiveLanguage keeps its old index and a later call tries again. Everything below reads the
  // new MessageTable.
  LoadMessagesFile(entry.Data.data(), entry.Data.size());

  ActiveLanguage = index;
  ActiveLanguageRecord = entry;
  ActiveLicenseText = EntryOrHeaderText(entry.LicenseText, SetupHeader.LicenseText);
  ActiveInfoBeforeText = EntryOrHeaderText(entry.InfoBeforeText, SetupHeader.InfoBeforeText);
  ActiveInfoAfterText = EntryOrHeaderText(entry.InfoAfterText, SetupHeader.InfoAfterText);

  sysops::SetMsgBoxDefaultCaption(sysops::TMsgBoxType::mbInformation, MessageTable[TMessageId::InformationCaption]);
  sysops::SetMsgBoxDefaultCaption(sysops::TMsgBoxType::mbConfirmation, MessageTable[TMessageId::ConfirmCaption]);
  sysops::SetMsgBoxDefaultCaption(sysops::TMsgBoxType::mbWarning, MessageTable[TMessageId::ErrorCaption]);
  sysops::SetMsgBoxDefaultCaption(sysops::TMsgBoxType::mbError, MessageTable[TMessageId::ErrorCaption]);

  if (Hooks.SetApplicationTitle) Hooks.SetApplicationTitle(MessageTable[TMessageId::SetupTitle]);

  // Changes the entries in place; types of kind tkUser have no standard text and keep their own.
  for (TTypeEntry& type : TypeEntries)
    if (std::optional<TMessageId> description = DefaultTypeDescription(type.Typ))
      type.Description = MessageTable[*description];

  // Last, so the loader hears of a language only once it is fully active.
  if (Hooks.NotifyLoader) Hooks.NotifyLoader(index);
}

// Activates a language in every case and returns whether the language dialog should still be
// shown. A name that matches no entry is ignored and detection goes on.
bool ChooseLanguage(const std::string& cmdLang) {
  bool languageDialogWanted = SetupHeader.LanguageDialogMode == ldYes;

  if (!cmdLang.empty()) {
    if (std::optional<int> named = FirstLanguage([&](const TLanguageEntry& e) { return SameText(e.Name, cmdLang); })) {
      ActivateLanguage(*named);
      // An explicitly named language suppresses the dialog even when the header asks for it.
      return false;
    }
  }

  win::LANGID language = 0;
  switch (SetupHeader.LanguageDetection) {
    case lnUILanguage: language = UserInterfaceLanguage(); break;
    case lnLocale: language = win::GetUserDefaultLangID(); break;
    case lnNone: break;
  }
  if (language != 0) {
    // The exact search covers the whole list before the looser one starts, so an exact entry
    // further down beats an earlier one that shares only the primary language.
    std::optional<int> match = FirstLanguage([&](const TLanguageEntry& e) { return e.LanguageID == language; });
    if (!match)
      match = FirstLanguage([&](const TLanguageEntry& e) {
        return (e.LanguageID & PrimaryLanguageMask) == (language & PrimaryLanguageMask);
      });
    if (match) {
      ActivateLanguage(*match);
      return languageDialogWanted;
    }
  }

  ActivateLanguage(0);
  // ldAuto asks only here, where nothing matched and entry 0 is merely a guess.
  return languageDialogWanted || SetupHeader.LanguageDialogMode == ldAuto;
}

win::LANGID UserInterfaceLanguage() {
  // Looked up at run time because older Windows versions lack this export, and linking to it
  // directly would keep the program from starting there.
  auto getUserDefaultUILanguage = reinterpret_cast<win::GetUserDefaultUILanguageProc>(
      win::GetProcAddress(win::GetModuleHandle("kernel32.dll"), "GetUserDefaultUILanguage"));
  if (getUserDefaultUILanguage) return getUserDefaultUILanguage();
  return RegistryUserInterfaceLanguage();
}

win::LANGID RegistryUserInterfaceLanguage() {
  // The two Windows families keep the locale under different roots and keys, but both as
  // hexadecimal text. A missing key yields an empty text and so 0.
  if (sysops::UsingWinNT())
    return ParseHexLanguage(ReadLocaleText(win::HKEY_USERS, ".DEFAULT\\Control Panel\\International", "Locale"));
  return ParseHexLanguage(ReadLocaleText(win::HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale", ""));
}

}  // namespace package
