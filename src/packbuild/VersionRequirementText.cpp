// Each half: "major", "major.minor" or "major.minor.build", for NT also
// followed by "spN"; numbers in decimal digits only.
#include "packbuild/VersionRequirementText.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace packbuild {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The limit of five digits keeps the value at 99999 or less, so it cannot overflow before the
// comparison with max. Leading zeros count as digits: "000001" is refused.
std::optional<std::uint32_t> Number(std::string_view digits, std::uint32_t max) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Version holds the major number in bits 24 to 31, the minor in 16 to 23 and the build in the low
// 16, so comparing two values as integers orders the versions.
struct TVersionHalf {
  std::uint32_t Version = 0;
  std::uint16_t ServicePack = 0;
};

// Cuts off the service pack first, then splits the rest at its dots. "5.0sp2" gives ServicePack
// 0x0200 and Version 0x05000000.
std::optional<TVersionHalf> ParseHalf(std::string_view text, bool allowServicePack) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view version = lower;
  TVersionHalf half;
  bool hasServicePack = false;
  if (std::size_t sp = version.find("sp"); sp != std::string_view::npos) {
    if (!allowServicePack) return std::nullopt;
    std::optional<std::uint32_t> servicePack = Number(version.substr(sp + 2), 255);
    if (!servicePack) return std::nullopt;
    half.ServicePack = static_cast<std::uint16_t>(*servicePack << 8);
    version = version.substr(0, sp);
    hasServicePack = true;
  }
  std::size_t dot = version.find('.');
  if (dot == std::string_view::npos) {
    if (hasServicePack) return std::nullopt;  // "5sp1": a service pack needs major.minor
    std::optional<std::uint32_t> major = Number(version, 255);
    if (!major) return std::nullopt;
    half.Version = *major << 24;
    return half;
  }
  if (version.back() == '.') return std::nullopt;
  std::string_view minorText = version.substr(dot + 1);
  std::uint32_t build = 0;
  if (std::size_t second = minorText.find('.'); second != std::string_view::npos) {
    // A third dot ends up in this text and is refused there as a non-digit.
    std::optional<std::uint32_t> buildNumber = Number(minorText.substr(second + 1), 65535);
    if (!buildNumber) return std::nullopt;
    build = *buildNumber;
    minorText = minorText.substr(0, second);
  }
  std::optional<std::uint32_t> major = Number(version.substr(0, dot), 255);
  std::optional<std::uint32_t> minor = Number(minorText, 99);
  if (!major || !minor) return std::nullopt;
  // A single digit counts as tenths: "4.1" becomes minor 10, so 0x040A0000. A leading zero
  // prevents that, so "4.01" stays at 1, and "4.10" is 10 already.
  if (*minor < 10 && minorText.front() != '0') *minor *= 10;
  half.Version = *major << 24 | *minor << 16 | build;
  return half;
}

constexpr std::uint32_t Windows40 = 4u << 24;
// The minor number is stored in binary, so 3.51 is 0x03330000.
constexpr std::uint32_t NT351 = 3u << 24 | 51u << 16;

}  // namespace

std::optional<package::TVersionRequirement> ParseVersionRequirement(std::string_view text, bool isMinimum) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // Only the first comma splits the text; a second one falls into the NT half, where Number
  // refuses it.
  std::optional<TVersionHalf> windows = ParseHalf(Trim(text.substr(0, comma)), false);
  std::optional<TVersionHalf> nt = ParseHalf(Trim(text.substr(comma + 1)), true);
  if (!windows || !nt) return std::nullopt;
  // Zero is exempt because it excludes the family. A minimum of "4.0,3.5" fails, as 3.5 reads as
  // 3.50, below 3.51; as an upper limit it passes.
  if (isMinimum && ((windows->Version != 0 && windows->Version < Windows40) || (nt->Version != 0 && nt->Version < NT351)))
    return std::nullopt;
  package::TVersionRequirement requirement;
  requirement.WinVersion = windows->Version;
  requirement.NTVersion = nt->Version;
  requirement.NTServicePack = nt->ServicePack;
  return requirement;
}

}  // namespace packbuild
