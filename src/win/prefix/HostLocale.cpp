/*
 * Turns the host's locale variables into a Windows language and ANSI code page. The first variable
 * that is set and not empty gives a locale name, which is cut to its language and territory and
 * looked up in a fixed table, first whole and then by language alone. A name that matches no row
 * gets the defaults of LocaleInfo.
 */
#include "win/prefix/HostLocale.h"

#include <cstdlib>
#include <string_view>

namespace win::prefix {

namespace {

struct LocaleRow {
  std::string_view Name;  // language, or language_TERRITORY
  LANGID Language;
  UINT AnsiCodePage;
};

// The first row of a language is its default when the territory is unknown.
constexpr LocaleRow Locales[] = {
    {"en_US", 0x0409, 1252}, {"en_GB", 0x0809, 1252}, {"en_AU", 0x0C09, 1252}, {"en_CA", 0x1009, 1252},
    {"en_NZ", 0x1409, 1252}, {"en_IE", 0x1809, 1252}, {"de_DE", 0x0407, 1252}, {"de_CH", 0x0807, 1252},
    {"de_AT", 0x0C07, 1252}, {"fr_FR", 0x040C, 1252}, {"fr_BE", 0x080C, 1252}, {"fr_CA", 0x0C0C, 1252},
    {"fr_CH", 0x100C, 1252}, {"it_IT", 0x0410, 1252}, {"it_CH", 0x0810, 1252}, {"es_ES", 0x0C0A, 1252},
    {"es_MX", 0x080A, 1252}, {"pt_BR", 0x0416, 1252}, {"pt_PT", 0x0816, 1252}, {"nl_NL", 0x0413, 1252},
    {"nl_BE", 0x0813, 1252}, {"sv_SE", 0x041D, 1252}, {"da_DK", 0x0406, 1252}, {"nb_NO", 0x0414, 1252},
    {"nn_NO", 0x0814, 1252}, {"fi_FI", 0x040B, 1252}, {"is_IS", 0x040F, 1252}, {"ca_ES", 0x0403, 1252},
    {"eu_ES", 0x042D, 1252}, {"id_ID", 0x0421, 1252}, {"pl_PL", 0x0415, 1250}, {"cs_CZ", 0x0405, 1250},
    {"sk_SK", 0x041B, 1250}, {"hu_HU", 0x040E, 1250}, {"sl_SI", 0x0424, 1250}, {"hr_HR", 0x041A, 1250},
    {"ro_RO", 0x0418, 1250}, {"ru_RU", 0x0419, 1251}, {"uk_UA", 0x0422, 1251}, {"bg_BG", 0x0402, 1251},
    {"el_GR", 0x0408, 1253}, {"tr_TR", 0x041F, 1254}, {"he_IL", 0x040D, 1255}, {"ar_SA", 0x0401, 1256},
    {"et_EE", 0x0425, 1257}, {"lv_LV", 0x0426, 1257}, {"lt_LT", 0x0427, 1257}, {"vi_VN", 0x042A, 1258},
    {"th_TH", 0x041E, 874},  {"ja_JP", 0x0411, 932},  {"zh_CN", 0x0804, 936},  {"zh_SG", 0x1004, 936},
    {"zh_TW", 0x0404, 950},  {"zh_HK", 0x0C04, 950},  {"ko_KR", 0x0412, 949},
};

std::string FirstSet(std::initializer_list<const char*> names) {
  // An empty variable counts as unset, so the next name is tried.
  for (const char* name : names)
    if (const char* value = std::getenv(name); value && *value) return value;
  return "";
}

}  // namespace

LocaleInfo LocaleInfoOf(const std::string& localeName) {
  std::string_view name = localeName;
  // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE"; without either mark npos keeps the whole
  // name.
  name = name.substr(0, name.find_first_of(".@"));
  std::string_view language = name.substr(0, name.find('_'));
  for (const LocaleRow& row : Locales)
    if (row.Name == name) return {row.Language, row.AnsiCodePage};
  // "de_LU" has no row of its own, so "de" finds de_DE first: 0x0407 and 1252. The order of the
  // rows in the table therefore matters.
  for (const LocaleRow& row : Locales)
    if (row.Name.substr(0, row.Name.find('_')) == language) return {row.Language, row.AnsiCodePage};
  return {};
}

LocaleInfo HostUserLocale() { return LocaleInfoOf(FirstSet({"LC_ALL", "LC_CTYPE", "LANG"})); }

// Differs from HostUserLocale only in the middle variable; LC_ALL overrides both.
LocaleInfo HostUILocale() { return LocaleInfoOf(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"})); }

}  // namespace win::prefix
