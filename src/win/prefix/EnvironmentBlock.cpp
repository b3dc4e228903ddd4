// The environment block and how Wine fills it. The order was checked against
// `wine cmd /c set` (Wine 8): the host's variables, then the registry, with
// the profile and system values Wine derives visible to the registry's
// expansions and winning over the registry, and Volatile Environment's stale
// per-session values overridden by the current user's.
//
// NOTE: Wine sets ProgramFiles and its kin only after the registry, so that a
// registry value naming %ProgramFiles% stays unexpanded there; here it
// expands, as it does on Windows.
#include "win/prefix/EnvironmentBlock.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "win/Constants.h"

extern char** environ;

namespace win::prefix {

namespace {

// Ordering only; equality goes through EqualsIgnoringCase, with the same folding.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Host variables that Wine keeps from its programs; compared with their case, as Wine does.
bool IsKeptFromWindows(std::string_view name) {
  for (std::string_view kept : {"PATH", "PWD", "HOME", "TEMP", "TMP", "WINEPATH"}) {
    if (name == kept) return true;
  }
  return name.starts_with("QT_") || name.starts_with("VK_");
}

std::string DosPathOfHostPath(const std::string& hostPath) {
  std::string path = "\\??\\Z:" + hostPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The variables Wine derives from the session and from a few registry
// values, in the order they are set (later ones may expand earlier ones).
std::vector<std::pair<std::string, std::string>> WineValues(const EnvironmentBlock& sofar,
                                                            const KeyValuesLookup& registry,
                                                            const EnvironmentFacts& facts) {
  EnvironmentBlock block = sofar;
  std::vector<std::pair<std::string, std::string>> values;
  auto set = [&](const std::string& name, const std::string& value) {
    block.Set(name, value);
    values.emplace_back(name, value);
  };
  auto expanded = [&](const std::optional<std::string>& value, const std::string& fallback) {
    return block.Expand(value.value_or(fallback));
  };

  set("SystemDrive", "C:");
  set("SystemRoot", "C:\\windows");

  std::vector<KeyValueData> profiles =
      registry(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList");
  std::string programData = expanded(StringValue(profiles, "ProgramData"), "C:\\ProgramData");
  set("ALLUSERSPROFILE", programData);
  set("ProgramData", programData);
  set("PUBLIC", expanded(StringValue(profiles, "Public"), "C:\\users\\Public"));
  std::string userProfile = expanded(StringValue(profiles, "ProfilesDirectory"), "C:\\users") + "\\" + facts.UserName;
  set("USERPROFILE", userProfile);
  bool hasDrive = userProfile.size() >= 2 && userProfile[1] == ':';
  set("HOMEDRIVE", hasDrive ? userProfile.substr(0, 2) : "C:");
  set("HOMEPATH", hasDrive ? userProfile.substr(2) : userProfile);
  set("APPDATA", userProfile + "\\AppData\\Roaming");
  set("LOCALAPPDATA", userProfile + "\\AppData\\Local");
  set("USERNAME", facts.UserName);
  set("COMPUTERNAME", facts.ComputerName);
  set("USERDOMAIN", facts.ComputerName);
  set("LOGONSERVER", "\\\\" + facts.ComputerName);

  std::vector<KeyValueData> current = registry(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion");
  std::string programFiles = expanded(StringValue(current, "ProgramFilesDir"), "C:\\Program Files");
  std::string commonFiles = expanded(StringValue(current, "CommonFilesDir"), programFiles + "\\Common Files");
  if (facts.Win64Prefix) {
    std::string programFiles86 = expanded(StringValue(current, "ProgramFilesDir (x86)"), "C:\\Program Files (x86)");
    std::string commonFiles86 =
        expanded(StringValue(current, "CommonFilesDir (x86)"), programFiles86 + "\\Common Files");
    set("ProgramFiles", facts.ThirtyTwoBitProcess ? programFiles86 : programFiles);
    set("ProgramFiles(x86)", programFiles86);
    set("ProgramW6432", programFiles);
    set("CommonProgramFiles", facts.ThirtyTwoBitProcess ? commonFiles86 : commonFiles);
    set("CommonProgramFiles(x86)", commonFiles86);
    set("CommonProgramW6432", commonFiles);
  } else {
    set("ProgramFiles", programFiles);
    set("CommonProgramFiles", commonFiles);
  }

  set("WINECONFIGDIR", DosPathOfHostPath(facts.PrefixDirectory));
  set("WINEUSERNAME", facts.UserName);
  return values;
}

void SetAll(EnvironmentBlock& block, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) block.Set(name, value);
}

void ApplyRegistryKey(EnvironmentBlock& block, const std::vector<KeyValueData>& values) {
  for (DWORD type : {REG_SZ, REG_EXPAND_SZ}) {
    for (const KeyValueData& value : values) {
      if (value.Type != type) continue;
      std::string text = StringText(value);
      if (text.empty()) continue;
      if (type == REG_EXPAND_SZ) text = block.Expand(text);
      if (EqualsIgnoringCase(value.Name, "PATH")) {
        std::optional<std::string> path = block.Get("PATH");
        if (path && !path->empty()) text = *path + ";" + text;
      }
      block.Set(value.Name, text);
    }
  }
}

}  // namespace

bool EnvironmentBlock::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

std::optional<std::string> EnvironmentBlock::Get(std::string_view name) const {
  auto found = Variables_.find(name);
  if (found == Variables_.end()) return std::nullopt;
  return found->second;
}

bool EnvironmentBlock::Set(std::string_view name, std::string_view value) {
  // "=C:" style names are Windows' own per-drive directories; '=' elsewhere would split the entry.
  if (name.empty() || name.find('=', 1) != std::string_view::npos) return false;
  Remove(name);
  Variables_.emplace(std::string(name), std::string(value));
  return true;
}

bool EnvironmentBlock::Remove(std::string_view name) {
  auto found = Variables_.find(name);
  if (found == Variables_.end()) return false;
  Variables_.erase(found);
  return true;
}

std::string EnvironmentBlock::Expand(std::string_view text) const {
  std::string expanded;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('%', at);
    std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      expanded.append(text.substr(at));
      break;
    }
    expanded.append(text.substr(at, open - at));
    std::string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value = name.empty() ? std::nullopt : Get(name);
    if (value) {
      expanded += *value;
      at = close + 1;
    } else {
      // The closing '%' may open the next variable.
      expanded.append(text.substr(open, close - open));
      at = close;
    }
  }
  return expanded;
}

std::vector<std::string> EnvironmentBlock::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(Variables_.size());
  for (const auto& [name, value] : Variables_) entries.push_back(name + "=" + value);
  return entries;
}

EnvironmentBlock BuildEnvironment(const std::vector<std::string>& hostEnvironment, const KeyValuesLookup& registry,
                                  const EnvironmentFacts& facts) {
  EnvironmentBlock block;
  std::optional<std::string> winePath;
  std::optional<std::string> home;
  for (const std::string& entry : hostEnvironment) {
    std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    std::string name = entry.substr(0, equals);
    std::string value = entry.substr(equals + 1);
    if (name == "WINEPATH") winePath = value;
    if (name == "HOME") home = value;
    if (!IsKeptFromWindows(name)) block.Set(name, value);
  }
  if (winePath && !winePath->empty()) block.Set("PATH", *winePath);
  if (home) block.Set("WINEHOMEDIR", DosPathOfHostPath(*home));

  std::vector<std::pair<std::string, std::string>> wineValues = WineValues(block, registry, facts);
  SetAll(block, wineValues);
  ApplyRegistryKey(block,
                   registry(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager\\Environment"));
  ApplyRegistryKey(block, registry(HKEY_CURRENT_USER, "Environment"));
  ApplyRegistryKey(block, registry(HKEY_CURRENT_USER, "Volatile Environment"));
  SetAll(block, wineValues);

  // A 32-bit program on 64-bit Windows sees an x86 processor and the real one beside it.
  if (facts.Win64Prefix && facts.ThirtyTwoBitProcess) {
    block.Set("PROCESSOR_ARCHITEW6432", block.Get("PROCESSOR_ARCHITECTURE").value_or("AMD64"));
    block.Set("PROCESSOR_ARCHITECTURE", "x86");
  }
  return block;
}

std::vector<std::string> ReadHostEnvironment(const CodePage& codePage) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.push_back(codePage.Utf8ToAnsi(*entry));
  return entries;
}

}  // namespace win::prefix
