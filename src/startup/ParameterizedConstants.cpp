/*
 * Computes the value of a constant that carries parameters. ExpandParameterizedConstant picks a
 * handler by prefix and passes it the rest of the text. The handlers cut that raw text with
 * SplitAt where the form has separators, decode the pieces, and send them through
 * ExpandConstantEx, which lets constants nest. Cutting must come before decoding, or an encoded
 * separator would split a part. A piece that fails to decode raises a parse error, except in the
 * environment form, which yields an empty string.
 */
#include "startup/ParameterizedConstants.h"

#include <array>
#include <vector>

#include "startup/CommaText.h"
#include "startup/CommandLine.h"
#include "startup/ConstantSyntax.h"
#include "sysops/FileNames.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/EnvironmentHelpers.h"
#include "sysops/IniHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "win/Api.h"

namespace startup {

namespace {

[[noreturn]] void ParseError(const char* form) {
  InternalError(std::string("Failed to parse \"") + form + "\" constant");
}

// The text before and after the first top-level separator; the whole text
// and nothing when there is none.
struct TSplit {
  std::string Before;
  std::optional<std::string> After;
};

// Only the first separator cuts: "a,b,c" at ',' gives "a" and "b,c". A separator at the very end
// gives an After that is present but empty, which differs from no After at all.
TSplit SplitAt(const std::string& s, char separator) {
  std::size_t at = FindSeparator(s, separator);
  if (at == std::string::npos) return {s, std::nullopt};
  return {s.substr(0, at), s.substr(at + 1)};
}

// The parts in order, all decoded (before any is expanded); nullopt when one
// fails to decode.
std::optional<std::vector<std::string>> DecodeAll(const std::vector<std::string>& parts) {
  std::vector<std::string> decoded;
  for (const std::string& part : parts) {
    std::optional<std::string> one = DecodeParameter(part);
    // One bad part rejects the whole constant, so no nested constant, script call included, has
    // run by then.
    if (!one) return std::nullopt;
    decoded.push_back(std::move(*one));
  }
  return decoded;
}

std::string EnvironmentConstant(const std::string& text, const TCustomConstants& custom) {
  TSplit split = SplitAt(text, '|');
  std::optional<std::vector<std::string>> parts = DecodeAll({split.Before, split.After.value_or("")});
  if (!parts) return std::string();
  // An unset variable and an empty one look the same here; both fall through to the default, which
  // is expanded only in that case.
  std::string value = sysops::GetEnv(ExpandConstantEx((*parts)[0], custom));
  if (value.empty()) value = ExpandConstantEx((*parts)[1], custom);
  return value;
}

std::optional<win::HKEY> RootKeyNamed(const std::string& name) {
  static const std::array<std::pair<const char*, win::HKEY>, 5> roots = {{
      {"HKCR", win::HKEY_CLASSES_ROOT},
      {"HKCU", win::HKEY_CURRENT_USER},
      {"HKLM", win::HKEY_LOCAL_MACHINE},
      {"HKU", win::HKEY_USERS},
      {"HKCC", win::HKEY_CURRENT_CONFIG},
  }};
  // The name is compared as decoded, not expanded, so a nested constant cannot supply the root.
  for (const auto& [rootName, key] : roots)
    if (SameText(name, rootName)) return key;
  return std::nullopt;
}

std::string RegistryConstant(const std::string& text, const TCustomConstants& custom) {
  // The default is cut off first so that its own commas and backslashes stay in it:
  // "HKCU\Software\X,Path|a,b" gives the default "a,b", then the value name "Path", then the root
  // "HKCU" and the subkey "Software\X".
  TSplit withDefault = SplitAt(text, '|');
  TSplit keyAndValue = SplitAt(withDefault.Before, ',');
  // The comma is required, but the text after it may be empty.
  if (!keyAndValue.After) ParseError("reg");
  TSplit rootAndSubKey = SplitAt(keyAndValue.Before, '\\');
  if (!rootAndSubKey.After) ParseError("reg");
  std::optional<std::vector<std::string>> parts = DecodeAll(
      {rootAndSubKey.Before, *rootAndSubKey.After, *keyAndValue.After, withDefault.After.value_or("")});
  if (!parts) ParseError("reg");
  std::optional<win::HKEY> root = RootKeyNamed((*parts)[0]);
  if (!root) ParseError("reg");

  // The result starts as the default and is overwritten only by a successful read, so a key that
  // does not open also leaves the default. The default is expanded even when the registry has a
  // value, so errors and script calls inside it happen either way.
  std::string value = ExpandConstantEx((*parts)[3], custom);
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(*root, ExpandConstantEx((*parts)[1], custom), 0, win::KEY_QUERY_VALUE, &key) ==
      static_cast<win::LONG>(win::ERROR_SUCCESS)) {
    // A missing value, or one of another type, keeps the default.
    sysops::RegQueryStringValue(key, ExpandConstantEx((*parts)[2], custom), value);
    win::RegCloseKey(key);
  }
  return value;
}

std::string IniConstant(const std::string& text, const TCustomConstants& custom) {
  TSplit withDefault = SplitAt(text, '|');
  TSplit fileAndRest = SplitAt(withDefault.Before, ',');
  // The file name must not be empty; section, key and default may be.
  if (!fileAndRest.After || fileAndRest.Before.empty()) ParseError("ini");
  // Later commas belong to the key: "f.ini,S,a,b" reads section "S", key "a,b".
  TSplit sectionAndKey = SplitAt(*fileAndRest.After, ',');
  if (!sectionAndKey.After) ParseError("ini");
  std::optional<std::vector<std::string>> parts = DecodeAll(
      {fileAndRest.Before, sectionAndKey.Before, *sectionAndKey.After, withDefault.After.value_or("")});
  if (!parts) ParseError("ini");
  const std::string fileName = ExpandConstantEx((*parts)[0], custom);
  const std::string section = ExpandConstantEx((*parts)[1], custom);
  const std::string key = ExpandConstantEx((*parts)[2], custom);
  return sysops::GetIniString(section, key, ExpandConstantEx((*parts)[3], custom), fileName);
}

std::string ParamConstant(const std::string& text, const TCustomConstants& custom) {
  TSplit split = SplitAt(text, '|');
  std::optional<std::vector<std::string>> parts = DecodeAll({split.Before, split.After.value_or("")});
  if (!parts) ParseError("param");
  // For "Mode|x" the prefix is "/Mode=", six characters, so "/Mode=fast" gives "fast".
  const std::string prefix = "/" + ExpandConstantEx((*parts)[0], custom) + "=";
  const int count = CommandLineParamCount();
  for (int index = FirstSwitchIndex; index <= count; ++index) {
    std::string parameter = CommandLineParam(index);
    // substr shortens itself for a parameter smaller than the prefix, which then does not match.
    // The first match wins, and "/Mode=" alone returns an empty value, not the default.
    if (SameText(parameter.substr(0, prefix.size()), prefix)) return parameter.substr(prefix.size());
  }
  return ExpandConstantEx((*parts)[1], custom);
}

std::string CodeConstant(const std::string& text, const TCustomConstants& custom) {
  // Tested before anything is decoded or expanded, so nothing nested in the parameter runs either.
  if (NoSideEffects) throw ESetupError("Cannot evaluate \"code\" constant because of possible side effects");
  TSplit split = SplitAt(text, '|');
  std::optional<std::vector<std::string>> parts = DecodeAll({split.Before, split.After.value_or("")});
  if (!parts) ParseError("code");
  // The runner is null when the package has no script; this must be checked before the call below.
  if (!ScriptRunner) InternalError("\"code\" constant with no CodeRunner");
  // Expanded once and used twice below, so a nested script call runs a single time. The function
  // name is only decoded.
  const std::string param = ExpandConstantEx((*parts)[1], custom);
  return ScriptRunner->CallStringFunction((*parts)[0], {{"Param", param}}, true, param);
}

std::string DriveConstant(const std::string& text, const TCustomConstants& custom) {
  // There is no default in this form, so the text is not split and a '|' stays part of the path.
  std::optional<std::string> path = DecodeParameter(text);
  if (!path) ParseError("drive");
  return sysops::ExtractFileDrive(ExpandConstantEx(*path, custom));
}

// Searching backwards from position 0 tests the start of the string only.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Each substr count is the length of the prefix tested on its line; change the two together.
std::optional<std::string> ExpandParameterizedConstant(const std::string& name, const TCustomConstants& custom) {
  if (StartsWith(name, "%")) return EnvironmentConstant(name.substr(1), custom);
  if (StartsWith(name, "reg:")) return RegistryConstant(name.substr(4), custom);
  if (StartsWith(name, "ini:")) return IniConstant(name.substr(4), custom);
  if (StartsWith(name, "param:")) return ParamConstant(name.substr(6), custom);
  if (StartsWith(name, "code:")) return CodeConstant(name.substr(5), custom);
  if (StartsWith(name, "drive:")) return DriveConstant(name.substr(6), custom);
  return std::nullopt;
}

}  // namespace startup
