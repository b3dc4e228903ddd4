// The command lines of "reg query", "reg add" and "reg delete", taken apart
// as Wine's reg takes them: options begin with '/' or '-', in any case and
// order, each at most once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RegKeyPath.h"
#include "win/Types.h"

namespace cvprefix {

// /ve is the same as /v "": both name the default value.
struct RegQueryArguments {
  RegKeyPath Key;
  std::optional<std::string> ValueName;
  bool Recurse = false;
  win::REGSAM View = 0;  // KEY_WOW64_64KEY unless /reg:32
};

struct RegAddArguments {
  RegKeyPath Key;
  std::optional<std::string> ValueName;
  std::optional<std::string> Type;
  std::optional<std::string> Data;
  std::optional<std::string> Separator;  // one character
  bool Force = false;
  win::REGSAM View = 0;

  // Without /v, /ve, /t and /d the command only makes sure the key exists.
  bool SetsValue() const { return ValueName || Type || Data; }
};

struct RegDeleteArguments {
  RegKeyPath Key;
  std::optional<std::string> ValueName;
  bool AllValues = false;
  bool Force = false;
  win::REGSAM View = 0;

  bool DeletesKey() const { return !ValueName && !AllValues; }
};

// arguments: what follows the operation's name, the key first. Throw
// ERegSyntaxError for a command line the operation does not take and
// ERegError for a bad key.
RegQueryArguments ParseRegQueryArguments(const std::vector<std::string>& arguments);
RegAddArguments ParseRegAddArguments(const std::vector<std::string>& arguments);
RegDeleteArguments ParseRegDeleteArguments(const std::vector<std::string>& arguments);

// "/?", "-?", "/h", "-h" (as reg knows them) and "--help".
bool IsHelpOption(const std::string& argument);

}  // namespace cvprefix
