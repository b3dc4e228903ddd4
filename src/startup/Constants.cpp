// The expansion loop and the fixed constants. The parameterised forms
// ({%...}, {reg:}, {ini:}, {param:}, {code:}, {drive:}) are in
// ParameterizedConstants.cpp.
#include "startup/Constants.h"

#include <optional>

#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/ConstantSyntax.h"
#include "startup/ParameterizedConstants.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolders.h"
#include "sysops/PathHelpers.h"
#include "win/Api.h"

namespace startup {

namespace {

// Walks from the start, since the last byte may be the trail byte of a double-byte character and
// still have the code of a backslash. It counts as a backslash only when a character starts at
// that byte.
bool EndsWithBackslash(const std::string& s) {
  if (s.empty()) return false;
  std::size_t last = 0;
  for (std::size_t at = 0; at < s.size(); at += IsConstantLeadByte(s[at]) && at + 1 < s.size() ? 2 : 1) last = at;
  return last == s.size() - 1 && s[last] == '\\';
}

std::string ComputerName() {
  char name[16] = {};
  win::DWORD size = sizeof name;
  // On success GetComputerName sets size to the length without the ending NUL, so it can serve as
  // the length of the string.
  return win::GetComputerName(name, &size) ? std::string(name, size) : std::string();
}

std::string UserName() {
  char name[256] = {};
  win::DWORD size = sizeof name;
  // GetUserName counts the ending NUL in size, unlike GetComputerName, so the string is read up to
  // the NUL instead.
  return win::GetUserName(name, &size) ? std::string(name) : std::string();
}

std::string GroupFolder() {
  // No group name gives an empty result rather than the bare programs folder.
  if (WizardGroupValue.empty()) return std::string();
  const bool common = !package::SetupHeader.Options.Contains(package::shGroupPerUser);
  std::string folder = GetShellFolder(common, sfPrograms, NoSideEffects);
  if (folder.empty()) InternalError("Failed to expand \"group\" constant");
  return sysops::AddBackslash(folder) + WizardGroupValue;
}

// nullopt means the name is not one of these, while an empty string is a valid value.
// ExpandIndividualConstant goes on to the other kinds of constant only after nullopt.
std::optional<std::string> FixedConstant(const std::string& name) {
  if (name == "\\") return std::string("\\");
  if (name == "app") {
    if (WizardDirValue.empty())
      InternalError("An attempt was made to expand the \"app\" constant before it was initialized");
    return WizardDirValue;
  }
  if (name == "win") return WinDir;
  if (name == "sys") return WinSystemDir;
  if (name == "src") return SourceDir;
  if (name == "srcexe") return SourceExeFilename;
  if (name == "tmp") return TempDir;
  if (name == "sd") return SystemDrive;
  if (name == "pf") return ProgramFilesDir;
  if (name == "cf") return CommonFilesDir;
  if (name == "dao") return DAODir;
  if (name == "cmd") return CmdFilename;
  if (name == "computername") return ComputerName();
  if (name == "username") return UserName();
  if (name == "groupname") return WizardGroupValue;
  if (name == "sysuserinfoname") return SysUserInfoName;
  if (name == "sysuserinfoorg") return SysUserInfoOrg;
  if (name == "userinfoname") return UserInfoName;
  if (name == "userinfoorg") return UserInfoOrg;
  if (name == "uninstallexe") return UninstallExeFilename;
  if (name == "group") return GroupFolder();
  if (name == "language") return package::ActiveLanguageRecord.Name;
  if (name == "hwnd") return std::to_string(MainWindowHandle);
  if (name == "wizardhwnd") return std::to_string(WizardWindowHandle);
  return std::nullopt;
}

// Every level of nesting is a level of recursion; a string made to nest
// deeper than any package needs is refused before it can exhaust the stack.
constexpr int MaxNesting = 100;
// Counts the ExpandConstantEx calls in progress on this thread, so threads do not use up each
// other's limit.
thread_local int Nesting = 0;

class TNestingGuard {
 public:
  TNestingGuard() {
    // The test comes before the increment: an error thrown here leaves the count as it was, since
    // the destructor does not run for an object whose constructor threw. With 100 calls in
    // progress the 101st is refused.
    if (Nesting >= MaxNesting) InternalError("Constants nested too deeply");
    ++Nesting;
  }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
  ~TNestingGuard() { --Nesting; }
};

std::optional<std::string> ShellFolderConstant(const std::string& name) {
  std::optional<TShellFolderConstant> folder = FindShellFolderConstant(name);
  if (!folder) return std::nullopt;
  std::string path = GetShellFolder(folder->Common, folder->ID, NoSideEffects);
  if (!path.empty()) return path;
  // The fonts folder alone has a fallback, worked out earlier by InitDirectoryConstants; an empty
  // path for another folder is an error.
  if (folder->ID == sfFonts) return FontsFallbackDir;
  InternalError("Failed to expand shell folder constant \"" + name + "\"");
}

}  // namespace

std::string ExpandConstant(const std::string& s) { return ExpandConstantEx(s, {}); }

// The result is built as the text is read: what is inserted is never read
// again, and a long text costs one pass.
std::string ExpandConstantEx(const std::string& s, const TCustomConstants& customConstants) {
  TNestingGuard guard;
  std::string result;
  result.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    if (s[at] != '{') {
      // A trail byte may have the code of an opening brace, so both bytes are copied together and
      // the second is not tested.
      std::size_t next = IsConstantLeadByte(s[at]) && at + 1 < s.size() ? at + 2 : at + 1;
      result.append(s, at, next - at);
      at = next;
      continue;
    }
    if (at + 1 < s.size() && s[at + 1] == '{') {
      result += '{';
      at += 2;
      continue;
    }
    // The "{{" pair was handled above, so end is a closing brace here. For "{app}" at 0 it is 4,
    // and the name is the 3 characters from 1.
    const std::size_t end = FindConstantEnd(s, at);
    if (end == std::string::npos) InternalError("Unclosed constant");
    const std::string value = ExpandIndividualConstant(s.substr(at + 1, end - at - 1), customConstants);
    result += value;
    at = end + 1;
    // {app}\x with {app} = C:\ is C:\x.
    if (EndsWithBackslash(value) && at < s.size() && s[at] == '\\') ++at;
  }
  return result;
}

std::string ExpandIndividualConstant(const std::string& name, const TCustomConstants& customConstants) {
  if (std::optional<std::string> value = FixedConstant(name)) return *value;
  if (std::optional<std::string> value = ExpandParameterizedConstant(name, customConstants)) return *value;
  if (std::optional<std::string> value = ShellFolderConstant(name)) return *value;
  for (const auto& [customName, customValue] : customConstants)
    if (customName == name) return customValue;
  // A name that no lookup knows raises an error; it is not left in the text as written.
  InternalError("Unknown constant \"" + name + "\"");
}

}  // namespace startup
