// The environment the engine sees: the host's, overlaid with the prefix's own
// variables the way Wine builds the environment of its programs, so that TEMP,
// USERPROFILE, SystemRoot and their kin are Windows paths inside the prefix.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/prefix/CodePage.h"
#include "win/prefix/KeyValuesLookup.h"

namespace win::prefix {

// Variables with Windows rules: names compared without regard to case, and a
// variable set again takes the case of the name it is set with.
class EnvironmentBlock {
 public:
  std::optional<std::string> Get(std::string_view name) const;
  // False for a name Windows refuses: empty, or with '=' after its first character.
  bool Set(std::string_view name, std::string_view value);
  // Whether there was such a variable.
  bool Remove(std::string_view name);
  // As ExpandEnvironmentStrings: %NAME% becomes the value, an undefined %NAME% stays as written.
  std::string Expand(std::string_view text) const;
  // "NAME=value" in the order Windows keeps its block in (by upper-cased name),
  // for a child process.
  std::vector<std::string> Entries() const;

 private:
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, std::string, NameLess> Variables_;
};

// What Wine knows of the session beside the registry. All text in ANSI.
struct EnvironmentFacts {
  std::string UserName;         // the profile folder under C:\users
  std::string ComputerName;     // as GetComputerName reports it
  std::string PrefixDirectory;  // host path of the prefix
  bool Win64Prefix = true;
  bool ThirtyTwoBitProcess = true;  // the engine; in a win64 prefix it sees what WoW64 programs see
};

// hostEnvironment: "NAME=value" entries in ANSI (ReadHostEnvironment gives
// them). Host PATH, PWD, HOME, TEMP, TMP, QT_* and VK_* do not pass, as in
// Wine; WINEPATH goes in front of PATH. Then, in order, come the values Wine
// sets itself, the Environment values of HKLM Session Manager, of HKCU
// Environment and HKCU Volatile Environment (each key's REG_SZ values before
// its REG_EXPAND_SZ ones, which are expanded against what is defined so far;
// PATH is appended to, not replaced), and again the values Wine sets itself,
// which nothing overrides.
EnvironmentBlock BuildEnvironment(const std::vector<std::string>& hostEnvironment, const KeyValuesLookup& registry,
                                  const EnvironmentFacts& facts);

// The process's environment, converted from UTF-8 to the ANSI code page.
std::vector<std::string> ReadHostEnvironment(const CodePage& codePage);

}  // namespace win::prefix
