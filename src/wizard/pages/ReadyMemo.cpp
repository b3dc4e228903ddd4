// BuildReadyMemoText: the sections of the Ready page's summary.
#include "wizard/pages/ReadyMemo.h"

#include <array>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"

namespace wizard {

namespace {

using package::TMessageId;

// Composes the summary from six sections, where an empty string stands for a section that is left
// out. Section joins a heading with its indented lines, and the functions built on it decide from
// header options and start-up state whether their section appears. BuildReadyMemoText gathers all
// six first, then either hands them to the script or joins them itself. Space and NewLine serve
// both ways, so a script can lay out its text like the built-in one.
const std::string Space(6, ' ');
const std::string NewLine = "\r\n";

bool HasOption(package::TSetupHeaderOption option) { return package::SetupHeader.Options.Contains(option); }

std::string Section(TMessageId heading, const std::vector<std::string>& lines) {
  std::string text = package::MessageTable[heading];
  // Each line brings its own break in front, so a section ends without one: heading "H" with lines
  // "a" and "b" gives "H", then "a" and "b" on lines of their own, each indented by six blanks.
  for (const std::string& line : lines) text += NewLine + Space + line;
  return text;
}

std::string UserInfoSection(const TReadyMemoInput& input) {
  if (!HasOption(package::shAskUserInfo)) return std::string();
  std::vector<std::string> lines = {input.UserName};
  if (!input.UserOrg.empty()) lines.push_back(input.UserOrg);
  return Section(TMessageId::ReadyMemoUserInfo, lines);
}

std::string DirSection(const TReadyMemoInput& input) {
  // shReadyShowsDir shows the directory in any case. Without it, the section needs both a
  // directory page that is not skipped and shCreateAppFolder.
  if (!HasOption(package::shReadyShowsDir) &&
      (HasOption(package::shSkipDirPage) || !HasOption(package::shCreateAppFolder)))
    return std::string();
  return Section(TMessageId::ReadyMemoDir, {input.Dir});
}

std::string GroupSection(const TReadyMemoInput& input) {
  // Having no icons, or the user declining them, outweighs shReadyShowsGroup; that option only
  // brings the group back when its page is skipped.
  if (!startup::HasIcons || input.NoIcons ||
      (!HasOption(package::shReadyShowsGroup) && HasOption(package::shSkipGroupPage)))
    return std::string();
  return Section(TMessageId::ReadyMemoGroup, {input.Group});
}

}  // namespace

std::string BuildReadyMemoText(const TReadyMemoInput& input) {
  if (HasOption(package::shNoReadySummary)) return std::string();
  // Sections left out keep their place as empty strings, because the script call below picks them
  // by position; a new order here needs the same change there.
  const std::array<std::string, 6> sections = {
      UserInfoSection(input),
      DirSection(input),
      startup::HasComponents ? Section(TMessageId::ReadyMemoType, {input.TypeDescription}) : std::string(),
      startup::HasComponents && !input.Components.empty() ? Section(TMessageId::ReadyMemoComponents, input.Components)
                                                          : std::string(),
      GroupSection(input),
      input.Tasks.empty() ? std::string() : Section(TMessageId::ReadyMemoTasks, input.Tasks),
  };

  startup::TCodeRunner* script = startup::ScriptRunner.get();
  // The script also receives the empty sections, and what it returns is the whole memo: no
  // separators are added afterwards.
  if (script && script->HasFunction("UpdateReadyMemo"))
    return script->CallStringFunction("UpdateReadyMemo",
                                      {{"Space", Space},
                                       {"NewLine", NewLine},
                                       {"MemoUserInfoInfo", sections[0]},
                                       {"MemoDirInfo", sections[1]},
                                       {"MemoTypeInfo", sections[2]},
                                       {"MemoComponentsInfo", sections[3]},
                                       {"MemoGroupInfo", sections[4]},
                                       {"MemoTasksInfo", sections[5]}},
                                      false, std::string());

  std::string text;
  for (const std::string& section : sections) {
    if (section.empty()) continue;
    // Tests the text so far and not the position, since the first sections may be missing. The
    // first break ends the previous section's last line and the second makes the empty line; with
    // only directory and tasks present, one empty line stands between them.
    if (!text.empty()) text += NewLine + NewLine;
    text += section;
  }
  return text;
}

}  // namespace wizard
