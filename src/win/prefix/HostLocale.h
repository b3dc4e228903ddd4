// The Windows language and ANSI code page of the host's locale, as Wine
// derives them from LC_ALL, LC_MESSAGES / LC_CTYPE and LANG.
#pragma once

#include <string>

#include "win/Types.h"

namespace win::prefix {

struct LocaleInfo {
  LANGID Language = 0x0409;
  UINT AnsiCodePage = 1252;
};

// A locale name such as "de_DE.UTF-8", "pt_BR", "ja" or "C"; unknown ones are English (United States).
LocaleInfo LocaleInfoOf(const std::string& localeName);

// The user's language from the host environment; messages decide the UI language.
LocaleInfo HostUserLocale();
LocaleInfo HostUILocale();

}  // namespace win::prefix
