/*
 * Fills the run state from the command line in two stages: the leading arguments decide the source
 * file, the offsets and where the switches begin, then each remaining parameter is matched against
 * a table whose entries store their value themselves. Values are written as parsing goes on, so an
 * exception for a bad number leaves the earlier ones set.
 */
#include "startup/Switches.h"

#include <cstdint>
#include <functional>

#include "startup/CommaText.h"
#include "startup/CommandLine.h"
#include "sysops/FileNames.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/PathHelpers.h"

namespace startup {

namespace {

// A switch matches the whole parameter, or its first characters when it
// takes a value (the rest of the parameter).
struct TSwitch {
  const char* Name;
  bool TakesValue;
  std::function<void(const std::string& value)> Apply;
};

// A name that takes a value includes its "=", because the value is whatever follows the name's
// last character.
const std::vector<TSwitch>& SwitchTable() {
  static const std::vector<TSwitch> table = {
      {"/Silent", false, [](const std::string&) { CmdSilent = true; }},
      {"/VerySilent", false, [](const std::string&) { CmdVerySilent = true; }},
      {"/NoRestart", false, [](const std::string&) { CmdNoRestart = true; }},
      {"/NoIcons", false, [](const std::string&) { CmdNoIcons = true; }},
      {"/NoCancel", false, [](const std::string&) { CmdNoCancel = true; }},
      {"/Lang=", true, [](const std::string& value) { CmdLang = value; }},
      {"/Components=", true, [](const std::string& value) { CmdComponents = ParseCommaText(value); }},
      {"/LoadInf=", true, [](const std::string& value) { CmdLoadInf = value; }},
      {"/SaveInf=", true, [](const std::string& value) { CmdSaveInf = value; }},
      {"/DIR=", true, [](const std::string& value) { CmdDir = value; }},
      {"/GROUP=", true, [](const std::string& value) { CmdGroup = value; }},
      {"/DETACHEDMSG", false, [](const std::string&) { CmdDetachedMsg = true; }},
      {"/DEBUGWND=", true, [](const std::string& value) { DebugWnd = ParseNumberArgument(value); }},
  };
  return table;
}

void ApplySwitch(const std::string& parameter) {
  for (const TSwitch& entry : SwitchTable()) {
    const std::string name = entry.Name;
    // A parameter shorter than the name yields a shorter substr and so no match. "/dir=C:\App"
    // matches on its first five characters and passes on "C:\App"; "/SilentX" matches nothing,
    // because flags compare whole.
    if (entry.TakesValue ? SameText(parameter.substr(0, name.size()), name) : SameText(parameter, name)) {
      entry.Apply(entry.TakesValue ? parameter.substr(name.size()) : std::string());
      return;
    }
  }
}

}  // namespace

win::DWORD ParseNumberArgument(const std::string& text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
  // Catches empty text and a lone sign, which the digit loop would let through as 0.
  if (at == text.size()) throw ESetupError("\"" + text + "\" is not a valid number");
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') throw ESetupError("\"" + text + "\" is not a valid number");
    value = value * 10 + (text[at] - '0');
    // Testing after each digit keeps value at or below 0xFFFFFFFF before the next multiplication,
    // so the 64-bit sum cannot overflow however long the text is.
    if (value > 0xFFFFFFFFLL) throw ESetupError("\"" + text + "\" is not a valid number");
  }
  // The conversion wraps modulo 2^32: "-1" gives 0xFFFFFFFF.
  return static_cast<win::DWORD>(negative ? -value : value);
}

void ParseCommandLine() {
  const int count = CommandLineParamCount();
  // The count leaves out parameter 0, so five parameters make indexes 1 to 5 readable; with fewer,
  // "/SL4" reaches the switch loop and matches no entry.
  if (count >= 5 && SameText(CommandLineParam(1), "/SL4")) {
    LoaderMode = true;
    LoaderWindow = ParseNumberArgument(CommandLineParam(2));
    SourceExeFilename = CommandLineParam(3);
    SetupDataOffset = ParseNumberArgument(CommandLineParam(4));
    FileDataOffset = ParseNumberArgument(CommandLineParam(5));
    FirstSwitchIndex = 6;
  } else {
    SourceExeFilename = CommandLineParam(0);
    FirstSwitchIndex = 1;
  }
  SourceDir = sysops::RemoveBackslashUnlessRoot(sysops::ExtractFilePath(SourceExeFilename));
  for (int index = FirstSwitchIndex; index <= count; ++index) ApplySwitch(CommandLineParam(index));
}

}  // namespace startup
