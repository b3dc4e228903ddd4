/*
 * Decides whether an entry is used, from its comma text lists and its Check function.
 * RunEntryApplies and IconEntryApplies first test the mode of the run or the program group choice,
 * then hand the entry to ShouldProcessEntry. That compares the lists and asks the script last, so
 * ScriptRunner must exist before an entry with a Check gets that far.
 */
#include "startup/EntryConditions.h"

#include <algorithm>

#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/CommaText.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"

namespace startup {

namespace {

// True when the entry names no list, no selection was passed, or one of the
// selected names is in the entry's list.
bool ListCondition(const std::vector<std::string>* selected, const std::string& entryList) {
  // Null and an empty selection differ: null passes, while an empty selection fails an entry that
  // names a list, as there is no selected name to match.
  if (entryList.empty() || !selected) return true;
  const std::vector<std::string> names = ParseCommaText(entryList);
  return std::any_of(selected->begin(), selected->end(),
                     [&](const std::string& name) { return ListContains(names, name); });
}

bool CheckCondition(const std::string& check) {
  if (check.empty()) return true;
  if (!ScriptRunner) InternalError("\"Check\" parameter with no CodeRunner");
  const std::size_t open = check.find('(');
  if (open == std::string::npos) return ScriptRunner->CallBooleanFunction(check, {}, true, true);
  const std::size_t close = check.find(')');
  if (close == std::string::npos) InternalError("Failed to parse \"Check\" parameter");
  // In "Has(abc)" open is 3 and close is 7, so the argument is the 3 characters from 4. The first
  // ")" ends it, and one that stands before the "(" gives an empty argument.
  const std::string argument = close < open ? std::string() : check.substr(open + 1, close - open - 1);
  return ScriptRunner->CallBooleanFunction(check.substr(0, open), {{"Param", ExpandConstant(argument)}}, true, true);
}

}  // namespace

bool ShouldProcessEntry(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                        const std::string& components, const std::string& tasks, const std::string& languages,
                        const std::string& check) {
  if (components.empty() && tasks.empty() && languages.empty() && check.empty()) return true;
  const bool languageCondition =
      languages.empty() || ListContains(ParseCommaText(languages), package::ActiveLanguageRecord.Name);
  if (!ListCondition(wizardComponents, components) || !ListCondition(wizardTasks, tasks) || !languageCondition)
    return false;
  // The lists have passed by now, so the script function is not called for an entry that they rule
  // out.
  return CheckCondition(check);
}

bool RunEntryApplies(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                     const package::TRunEntry& entry) {
  // Any mode but imNormal counts as silent, so the answer is final only once SetInstallMode has
  // settled the mode.
  const bool silent = package::SetupHeader.InstallMode != package::imNormal;
  if (silent && entry.Options.Contains(package::ruNotWhenSilent)) return false;
  if (!silent && entry.Options.Contains(package::ruOnlyWhenSilent)) return false;
  return ShouldProcessEntry(wizardComponents, wizardTasks, entry.Components, entry.Tasks, entry.Languages,
                            entry.Check);
}

bool IconEntryApplies(const std::vector<std::string>* wizardComponents, const std::vector<std::string>* wizardTasks,
                      bool wizardNoIcons, const package::TIconEntry& entry) {
  if (wizardNoIcons && entry.Tasks.empty()) return false;
  return ShouldProcessEntry(wizardComponents, wizardTasks, entry.Components, entry.Tasks, entry.Languages,
                            entry.Check);
}

}  // namespace startup
