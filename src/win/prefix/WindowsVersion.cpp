// Wine's table of Windows versions by name and its reading of the NT
// CurrentVersion values, as Wine 8 behaves (checked with `wine cmd /c ver`).
//
// NOTE: Wine does not read HKLM\Software\Wine for the version, only HKCU, and
// neither CurrentMajorVersionNumber nor CurrentMinorVersionNumber; both were
// tried. The 95 family puts major and minor into the high word of the build
// number, as Windows 95, 98 and Me do; "win98" is 98 SE (4.10.2222, " A ").
#include "win/prefix/WindowsVersion.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/Constants.h"

namespace win::prefix {

namespace {

// The minor version must fit in 8 bits and the build in 16, or they would run into the part above:
// 4, 10, 2222 gives 0x040A08AE.
constexpr DWORD NineXBuild(DWORD major, DWORD minor, DWORD build) { return major << 24 | minor << 16 | build; }

// One row of the table, copied field by field into an OSVERSIONINFOEX by ToVersionInfo. The
// service pack stands here twice, as text and as numbers, and nothing derives one from the other,
// so change both together.
struct VersionRecord {
  DWORD Major;
  DWORD Minor;
  DWORD Build;
  DWORD Platform;
  const char* CSDVersion;
  WORD ServicePackMajor;
  WORD ServicePackMinor;
  WORD SuiteMask;
  BYTE ProductType;
};

constexpr VersionRecord Win20{2, 0, 0, VER_PLATFORM_WIN32s, "Win32s 1.3", 0, 0, 0, 0};
constexpr VersionRecord Win30{3, 0, 0, VER_PLATFORM_WIN32s, "Win32s 1.3", 0, 0, 0, 0};
constexpr VersionRecord Win31{3, 10, 0, VER_PLATFORM_WIN32s, "Win32s 1.3", 0, 0, 0, 0};
constexpr VersionRecord Win95{4, 0, NineXBuild(4, 0, 950), VER_PLATFORM_WIN32_WINDOWS, "", 0, 0, 0, 0};
constexpr VersionRecord Win98{4, 10, NineXBuild(4, 10, 2222), VER_PLATFORM_WIN32_WINDOWS, " A ", 0, 0, 0, 0};
constexpr VersionRecord WinMe{4, 90, NineXBuild(4, 90, 3000), VER_PLATFORM_WIN32_WINDOWS, " ", 0, 0, 0, 0};
constexpr VersionRecord NT351{3, 51, 1057, VER_PLATFORM_WIN32_NT, "Service Pack 5", 5, 0, 0, VER_NT_WORKSTATION};
// The letter of "6a" has no place in the numbers; ServicePackFromText likewise reads 6 from such a
// text.
constexpr VersionRecord NT40{4, 0, 1381, VER_PLATFORM_WIN32_NT, "Service Pack 6a", 6, 0, 0, VER_NT_WORKSTATION};
constexpr VersionRecord Win2k{5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", 4, 0, 0, VER_NT_WORKSTATION};
constexpr VersionRecord WinXP{
    5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 3", 3, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
// Same numbers as Win2003 below; ProductType is what tells the two apart. Vista and Win2008, and
// Win7 and Win2008R2, form such pairs too.
constexpr VersionRecord WinXP64{
    5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
constexpr VersionRecord Win2003{
    5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, 0, VER_SUITE_SINGLEUSERTS, VER_NT_SERVER};
constexpr VersionRecord Vista{
    6, 0, 6002, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
constexpr VersionRecord Win2008{
    6, 0, 6002, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, 0, VER_SUITE_SINGLEUSERTS, VER_NT_SERVER};
constexpr VersionRecord Win7{
    6, 1, 7601, VER_PLATFORM_WIN32_NT, "Service Pack 1", 1, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
constexpr VersionRecord Win2008R2{
    6, 1, 7601, VER_PLATFORM_WIN32_NT, "Service Pack 1", 1, 0, VER_SUITE_SINGLEUSERTS, VER_NT_SERVER};
constexpr VersionRecord Win8{6, 2, 9200, VER_PLATFORM_WIN32_NT, "", 0, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
constexpr VersionRecord Win81{6, 3, 9600, VER_PLATFORM_WIN32_NT, "", 0, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};
constexpr VersionRecord Win10{
    10, 0, 18362, VER_PLATFORM_WIN32_NT, "", 0, 0, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION};

// The names Wine accepts, case-sensitively, with their aliases.
struct VersionName {
  std::string_view Name;
  // A reference, so that aliases such as "win2k" and "nt2000" share one record. The records are
  // constants at namespace scope and outlive the table.
  const VersionRecord& Record;
};

// Searched from the top by VersionByName. The names are distinct, so their order does not matter,
// and a new alias needs just another entry.
constexpr VersionName VersionNames[] = {
    {"win20", Win20},         {"win30", Win30},        {"win31", Win31},    {"win95", Win95},     {"win98", Win98},
    {"winme", WinMe},         {"nt351", NT351},        {"nt40", NT40},      {"win2000", Win2k},   {"win2k", Win2k},
    {"nt2k", Win2k},          {"nt2000", Win2k},       {"winxp", WinXP},    {"winxp64", WinXP64}, {"win2003", Win2003},
    {"win2k3", Win2003},      {"vista", Vista},        {"winvista", Vista}, {"win2008", Win2008}, {"win2k8", Win2008},
    {"win2008r2", Win2008R2}, {"win2k8r2", Win2008R2}, {"win7", Win7},      {"win8", Win8},       {"win81", Win81},
    {"win10", Win10},
};

OSVERSIONINFOEX ToVersionInfo(const VersionRecord& record) {
  OSVERSIONINFOEX info;
  info.dwMajorVersion = record.Major;
  info.dwMinorVersion = record.Minor;
  info.dwBuildNumber = record.Build;
  info.dwPlatformId = record.Platform;
  info.szCSDVersion = record.CSDVersion;
  info.wServicePackMajor = record.ServicePackMajor;
  info.wServicePackMinor = record.ServicePackMinor;
  info.wSuiteMask = record.SuiteMask;
  info.wProductType = record.ProductType;
  return info;
}

// The comparison is exact: "win7" is found, "Win7" is not. nullopt lets DecideWindowsVersion go on
// to the NT values.
std::optional<OSVERSIONINFOEX> VersionByName(std::string_view name) {
  for (const VersionName& entry : VersionNames) {
    if (entry.Name == name) return ToVersionInfo(entry.Record);
  }
  return std::nullopt;
}

// Like wcstoul: leading blanks skipped, digits read until the first other
// character. The position after the digits goes to *end.
DWORD LeadingNumber(const std::string& text, std::size_t from, std::size_t* end = nullptr) {
  // From 0, "6.1" gives 6 and sets *end to 1, the place of the dot; from 2 it gives 1. Text
  // without a leading number gives 0, which callers cannot tell from a written 0.
  std::size_t at = from;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  DWORD number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = number * 10 + static_cast<DWORD>(text[at] - '0');
  }
  if (end) *end = at;
  return number;
}

// A missing or unknown product type gives 0, which is none of the three VER_NT values; it is not
// taken for a workstation.
BYTE ProductTypeOf(const std::optional<std::string>& productType) {
  if (!productType) return 0;
  if (EqualsIgnoringCase(*productType, "WinNT")) return VER_NT_WORKSTATION;
  if (EqualsIgnoringCase(*productType, "LanmanNT")) return VER_NT_DOMAIN_CONTROLLER;
  if (EqualsIgnoringCase(*productType, "ServerNT")) return VER_NT_SERVER;
  return 0;
}

// "Service Pack 3", "Service Pack 6a", "Service Pack 2.1".
void ServicePackFromText(const std::string& csdVersion, OSVERSIONINFOEX& info) {
  constexpr std::string_view Prefix = "Service Pack ";
  // The prefix must match in case and spacing; with any other text both service pack fields stay
  // as they were.
  if (csdVersion.compare(0, Prefix.size(), Prefix) != 0) return;
  std::size_t end = 0;
  // The number starts at index 13. In "Service Pack 2.1" it is 2 and ends at the dot, so 1 becomes
  // the minor number; in "Service Pack 6a" it ends at the letter and the minor number is left
  // alone.
  info.wServicePackMajor = static_cast<WORD>(LeadingNumber(csdVersion, Prefix.size(), &end));
  if (end < csdVersion.size() && csdVersion[end] == '.') {
    info.wServicePackMinor = static_cast<WORD>(LeadingNumber(csdVersion, end + 1));
  }
}

// Builds the version from up to three keys under HKEY_LOCAL_MACHINE. CurrentVersion is the one
// value it cannot do without; a missing build, service pack or product type still gives a result.
std::optional<OSVERSIONINFOEX> NtRegistryVersion(const KeyValuesLookup& registry) {
  std::vector<KeyValueData> current = registry(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion");
  std::optional<std::string> version = StringValue(current, "CurrentVersion");
  if (!version) return std::nullopt;
  OSVERSIONINFOEX info;
  std::size_t dot = version->find('.');
  info.dwMajorVersion = LeadingNumber(*version, 0);
  // The part after the dot is read as a number of its own, so "5.10" means minor version 10, not
  // 1. Without a dot the minor version is not set.
  if (dot != std::string::npos) info.dwMinorVersion = LeadingNumber(*version, dot + 1);
  // Major 0 means that the text did not begin with a usable number, so it is treated like a
  // missing value and the caller takes its default.
  if (info.dwMajorVersion == 0) return std::nullopt;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (std::optional<std::string> build = StringValue(current, "CurrentBuildNumber")) {
    info.dwBuildNumber = LeadingNumber(*build, 0);
  }
  // Windows' CSDVersion field holds 127 characters.
  info.szCSDVersion = StringValue(current, "CSDVersion").value_or("").substr(0, 127);

  // Wine takes the service pack from the DWORD of Control\Windows. A prefix
  // written without it would report no service pack beside a "Service Pack 1"
  // text, so the text decides then.
  std::vector<KeyValueData> control = registry(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows");
  const KeyValueData* servicePack = FindKeyValue(control, "CSDVersion");
  // Type and size are checked before the bytes are read, so a value of another form goes to the
  // text instead of being misread. A valid DWORD of 0 still counts and gives service pack 0,
  // whatever the text says.
  if (servicePack && servicePack->Type == REG_DWORD && servicePack->Data.size() == 4) {
    // The data is little-endian, with the major number in the second byte: 00 01 00 00 gives low
    // 0x0100, so major 1 and minor 0. The BYTE casts keep a byte from 0x80 up from being
    // sign-extended into the other half.
    WORD low =
        static_cast<WORD>(static_cast<BYTE>(servicePack->Data[0]) | static_cast<BYTE>(servicePack->Data[1]) << 8);
    info.wServicePackMajor = low >> 8;
    info.wServicePackMinor = low & 0xFF;
  } else {
    // Needs szCSDVersion to be set already, which is why the text is read before this choice.
    ServicePackFromText(info.szCSDVersion, info);
  }
  info.wProductType = ProductTypeOf(
      StringValue(registry(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions"), "ProductType"));
  return info;
}

}  // namespace

// Three sources in order: the user's Wine setting, the NT values, then Windows 7 with Service Pack
// 1. The first that yields a version supplies the whole of it, and fields are not mixed between
// sources: with "win10" set, the build is 18362 whatever CurrentBuildNumber says.
OSVERSIONINFOEX DecideWindowsVersion(const KeyValuesLookup& registry) {
  if (std::optional<std::string> name = StringValue(registry(HKEY_CURRENT_USER, "Software\\Wine"), "Version")) {
    // A name outside the table is no error; the search goes on as if no version had been set.
    if (std::optional<OSVERSIONINFOEX> named = VersionByName(*name)) return *named;
  }
  if (std::optional<OSVERSIONINFOEX> fromRegistry = NtRegistryVersion(registry)) return *fromRegistry;
  return ToVersionInfo(Win7);
}

}  // namespace win::prefix
