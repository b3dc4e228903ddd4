// The active language: which language entry is active, what activating one
// changes, and how start-up chooses the first one (the "/Lang=" name, the
// Windows language, else the first entry).
#pragma once

#include <functional>
#include <string>

#include "package/EntryRecords.h"
#include "win/Types.h"

namespace package {

// Index into LanguageEntries; -1 until the first activation.
extern int ActiveLanguage;
// A copy of the active entry; the forms take their fonts from it.
extern TLanguageEntry ActiveLanguageRecord;
// The active entry's texts, or the header's where the entry has none.
extern std::string ActiveLicenseText;
extern std::string ActiveInfoBeforeText;
extern std::string ActiveInfoAfterText;

// Back to no active language, and no hooks (tests).
void ResetActiveLanguage();

// What activation tells the layers above this one; each hook is set by its
// layer and empty without it: the application object takes the title;
// start-up in loader mode sends the loader window WM_USER + 150 with 10001
// and the index (SendNotifyMessage).
struct TLanguageActivationHooks {
  std::function<void(const std::string& title)> SetApplicationTitle;
  std::function<void(int index)> NotifyLoader;
};
void SetLanguageActivationHooks(TLanguageActivationHooks hooks);
// The hooks in force, so that a layer can set its own and keep the others'.
const TLanguageActivationHooks& LanguageActivationHooks();

// Makes LanguageEntries[index] active: loads its messages, keeps a copy of
// the entry, sets the active texts, the default message-box captions and the
// descriptions of the default setup types, then calls the hooks. The active
// language again does nothing. A damaged messages file raises
// EMessagesFileCorrupted and changes nothing; so does an index outside the
// list, which has no messages file to load.
void ActivateLanguage(int index);

// The start-up choice; activates a language and returns whether the language
// dialog is wanted (LanguageDialogWanted). cmdLang is the value of "/Lang=",
// empty when the switch was not given; a name no entry has counts as empty.
[[nodiscard]] bool ChooseLanguage(const std::string& cmdLang);

// The user's interface language, 0 when it cannot be told.
win::LANGID UserInterfaceLanguage();
// What UserInterfaceLanguage reads where kernel32 lacks
// GetUserDefaultUILanguage: the locale text of the registry, on the NT family
// "Locale" of HKEY_USERS\.DEFAULT\Control Panel\International, else the
// default value of HKEY_CURRENT_USER\Control Panel\Desktop\ResourceLocale,
// as a hexadecimal number; 0 when missing or not a hexadecimal number.
win::LANGID RegistryUserInterfaceLanguage();

}  // namespace package
