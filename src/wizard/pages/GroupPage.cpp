// TGroupPage: the program group page's initial values, list, handlers and check.
#include "wizard/pages/GroupPage.h"

#include <algorithm>
#include <vector>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "startup/ShellFolders.h"
#include "sysops/MsgBox.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "win/Constants.h"
#include "wizard/pages/DirPage.h"
#include "wizard/pages/FileSearch.h"
#include "wizard/pages/PageNames.h"

namespace wizard {

namespace {

using package::TMessageId;

// Sets a flag for a scope, so that the two handlers that change each
// other's control do not call each other back.
class TSyncGuard {
 public:
  explicit TSyncGuard(bool& flag) : Flag(flag) { Flag = true; }
  TSyncGuard(const TSyncGuard&) = delete;
  TSyncGuard& operator=(const TSyncGuard&) = delete;
  // Resets to false and not to an earlier value, which is enough because both handlers return
  // before making a guard when the flag is already set.
  ~TSyncGuard() { Flag = false; }

 private:
  bool& Flag;
};

// Touches only A to Z, so the order of the list does not depend on the system's locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// The subfolders of one Programs folder, without its Startup folder.
void AddProgramFolders(bool common, std::vector<std::string>& names) {
  const std::string programs = startup::GetShellFolder(common, startup::sfPrograms, true);
  // Without a Programs folder there is nothing to list; going on would search a pattern with no
  // folder in front.
  if (programs.empty()) return;
  const std::string startupFolder = startup::GetShellFolder(common, startup::sfStartup, true);
  ForEachMatch(sysops::AddBackslash(programs) + "*", [&](const win::WIN32_FIND_DATA& found) {
    // The search also returns files and the "." and ".." entries, none of which is a program
    // group.
    if (!(found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) || found.cFileName == "." || found.cFileName == "..")
      return;
    // The full paths are compared, not the name "Startup", so the folder is recognised whatever it
    // is called on this system.
    if (sysops::SameText(sysops::AddBackslash(programs) + found.cFileName, startupFolder)) return;
    names.push_back(found.cFileName);
  });
}

}  // namespace

TGroupPage::TGroupPage(ui::TEdit& groupEdit, ui::TListBox& groupList, ui::TCheckBox& noIconsCheck)
    : GroupEdit(groupEdit), GroupList(groupList), NoIconsCheck(noIconsCheck) {}

void TGroupPage::Initialize(const std::string& prevGroup, int pageBottom) {
  const package::TSetupHeader& header = package::SetupHeader;
  // The command line's group counts only when the page can appear; with shSkipGroupPage the
  // previous or default group is used in its place.
  if (!startup::CmdGroup.empty() && !header.Options.Contains(package::shSkipGroupPage))
    GroupEdit.SetText(startup::CmdGroup);
  else if (!prevGroup.empty() && prevGroup != "(Default)")
    GroupEdit.SetText(prevGroup);
  else
    GroupEdit.SetText(startup::ExpandConstant(header.DefaultGroup));

  NoIconsCheck.SetCaption(
      package::MessageTable[startup::HasIconsWithTasks ? TMessageId::NoIconsCheckWithTasks : TMessageId::NoIconsCheck]);
  if (header.Options.Contains(package::shOfferNoGroup)) {
    NoIconsCheck.SetVisible(true);
    // The box is set from the command line only when the package offers to go without a group.
    NoIconsCheck.SetChecked(startup::CmdNoIcons);
  } else {
    NoIconsCheck.SetVisible(false);
    // With the box hidden, the list takes over the space down to the page's bottom edge.
    GroupList.SetHeight(pageBottom - GroupList.Top());
  }
  // Brings the edit and the list into line with the state the box has just been given.
  NoIconsCheckClick();
}

void TGroupPage::FillGroupList() {
  std::vector<std::string> names;
  // A folder that cannot be listed leaves the list shorter, nothing more.
  try {
    // The folders common to all users are read on NT only, and before the user's own, which
    // decides the spelling kept below.
    if (startup::IsNT) AddProgramFolders(true, names);
    AddProgramFolders(false, names);
  } catch (const std::exception&) {
  }
  // Sorting has to come first, since std::unique drops only neighbours. The stable sort keeps
  // equal names in the order found: with "Games" in the common folder and "games" in the user's,
  // "Games" remains.
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return sysops::SameText(a, b); }),
              names.end());
  ui::TStrings& items = GroupList.Items();
  items.Clear();
  for (const std::string& name : names) items.Add(name);
}

// Selects the first item equal to the typed text, or none (-1) when there is no such folder. The
// guard keeps GroupListClick from writing the item's spelling back into the edit while the user
// types.
void TGroupPage::GroupEditChange() {
  if (Syncing) return;
  TSyncGuard guard(Syncing);
  ui::TStrings& items = GroupList.Items();
  int match = -1;
  for (int i = 0; i < items.Count() && match < 0; ++i)
    if (sysops::SameText(items.Strings(i), GroupEdit.Text())) match = i;
  GroupList.SetItemIndex(match);
}

void TGroupPage::GroupListClick() {
  // A click can arrive with nothing selected, and then there is no string to take.
  if (Syncing || GroupList.ItemIndex() < 0) return;
  TSyncGuard guard(Syncing);
  GroupEdit.SetText(GroupList.Items().Strings(GroupList.ItemIndex()));
}

void TGroupPage::NoIconsCheckClick() {
  const bool enabled = !NoIconsCheck.Checked();
  const ui::TColor color = enabled ? ui::clWindow : ui::clBtnFace;
  GroupEdit.SetEnabled(enabled);
  GroupEdit.SetColor(color);
  GroupList.SetEnabled(enabled);
  GroupList.SetColor(color);
  // A disabled list shows no selection; the edit keeps its text, so the name is still there when
  // the box is cleared again.
  if (!enabled) GroupList.SetItemIndex(-1);
}

bool TGroupPage::CheckGroupPage() {
  if (NoIconsCheck.Checked()) return true;
  // Spaces, repeated backslashes and a backslash at either end are removed step by step:
  // "\Tools\\App\" becomes "\Tools\App\", then "Tools\App\", and "Tools\App" is written back.
  std::string name = CollapseBackslashes(sysops::Trim(GroupEdit.Text()));
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  GroupEdit.SetText(sysops::RemoveBackslash(name));
  // Tested after the clean-up, so that a lone "\" is refused as empty as well.
  if (GroupEdit.Text().empty()) {
    sysops::MsgBox(package::MessageTable[TMessageId::GroupNameEmpty], "", sysops::TMsgBoxType::mbWarning, win::MB_OK);
    return false;
  }
  if (ContainsInvalidNameChar(GroupEdit.Text(), 0)) {
    sysops::MsgBox(package::FmtMsg1(TMessageId::GroupNameInvalidChars, InvalidNameCharsText()), "",
                   sysops::TMsgBoxType::mbWarning, win::MB_OK);
    return false;
  }
  return true;
}

}  // namespace wizard
