// The directory page: initial folder, tree picks and the check on Next.
#include "wizard/pages/DirPage.h"

#include <cstdint>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/FileHelpers.h"
#include "sysops/FileNames.h"
#include "sysops/MsgBox.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "win/Api.h"
#include "win/Constants.h"
#include "wizard/pages/PageNames.h"
#include "wizard/texts/DiskSpace.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

namespace {

using package::TMessageId;

bool HasOption(package::TSetupHeaderOption option) { return package::SetupHeader.Options.Contains(option); }

// The tree stays where it was when the folder cannot be entered.
bool TrySetDirectory(controls::TNewDirectoryListBox& dirList, const std::string& folder) {
  try {
    dirList.SetDirectory(folder);
    return true;
  } catch (const controls::EFolderError&) {
    // Only EFolderError means "not there"; other exceptions pass through to the caller.
    return false;
  }
}

// RemoveBackslashUnlessRoot of everything up to the last "\" or ":".
std::string ParentOf(const std::string& path) {
  // "C:\Tools\App" gives "C:\Tools", which gives "C:\"; the root gives itself, and that is how the
  // search in InitializeDirPage knows it has reached the top.
  return sysops::RemoveBackslashUnlessRoot(sysops::ExtractFilePath(path));
}

void Warn(const std::string& text) { sysops::MsgBox(text, "", sysops::TMsgBoxType::mbWarning, win::MB_OK); }

bool Confirmed(const std::string& text, TMessageId caption, win::UINT buttons) {
  return sysops::MsgBox(text, package::MessageTable[caption], sysops::TMsgBoxType::mbConfirmation, buttons) ==
         win::IDYES;
}

// A UNC path needs a backslash after the server name: "\\server\share" passes and "\\server" does
// not.
bool HasValidShape(const std::string& path, bool unc) {
  if (unc) return path.find('\\', 2) != std::string::npos;
  // Three characters admit a bare root such as "C:\"; four demand at least one character after it.
  const std::size_t minimum = HasOption(package::shAcceptRootDir) ? 3 : 4;
  // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so 'c' (0x63) becomes 'C'
  // (0x43), and one range test serves both cases.
  const char letter = path.empty() ? 0 : static_cast<char>(path[0] & ~0x20);
  // The length is tested first, which keeps path[1] and path[2] within the string.
  return path.size() >= minimum && letter >= 'A' && letter <= 'Z' && path[1] == ':' && path[2] == '\\';
}

// With ewAuto, installing again into exactly the previous directory raises no question, while any
// other existing directory does.
bool ExistingDirWarningApplies(const std::string& path, const std::string& prevAppDir) {
  switch (package::SetupHeader.ExistingDirWarning) {
    case package::ewYes: return true;
    case package::ewAuto: return path != prevAppDir;
    case package::ewNo: break;
  }
  return false;
}

}  // namespace

std::string InitializeDirPage(ui::TEdit& dirEdit, controls::TNewDirectoryListBox& dirList,
                              const std::string& prevAppDir) {
  // Without an application folder there is nothing to choose, so the tree is left alone and the
  // default directory is returned empty.
  if (!HasOption(package::shCreateAppFolder)) {
    dirEdit.SetText(startup::ExpandConstant("{win}"));
    return std::string();
  }
  const std::string defaultDir = startup::ExpandConstant(package::SetupHeader.DefaultAppDir);
  // Two starting points in rising preference: an attempt that fails leaves the tree at the one
  // before, so it has a usable place even if nothing below succeeds.
  TrySetDirectory(dirList, "\\");
  TrySetDirectory(dirList, startup::SystemDrive + "\\");

  const std::string initial = prevAppDir.empty() ? defaultDir : prevAppDir;
  // Normally the search begins at the parent, because DirListChangeText appends the default's last
  // name to whatever folder is picked. With shNoAppendDefaultDir the initial folder itself is
  // tried first.
  if (!HasOption(package::shNoAppendDefaultDir) || !TrySetDirectory(dirList, initial)) {
    // The tree shows the deepest existing folder above the initial one.
    for (std::string path = initial;;) {
      const std::string parent = ParentOf(path);
      // Stops at the first folder that can be entered, or at the top. For "C:\Programs\Vendor\App"
      // it tries "C:\Programs\Vendor", then "C:\Programs", then "C:\", whose parent is itself.
      if (parent.size() < 3 || TrySetDirectory(dirList, parent) || parent == path) break;
      path = parent;
    }
  }
  dirEdit.SetText(initial);

  if (!startup::CmdDir.empty() && !HasOption(package::shSkipDirPage)) {
    // The parent goes first, so the tree stays there when the directory from the command line does
    // not exist yet.
    TrySetDirectory(dirList, sysops::ExtractFilePath(startup::CmdDir));
    TrySetDirectory(dirList, startup::CmdDir);
    dirEdit.SetText(startup::CmdDir);
  }
  return defaultDir;
}

std::string DirListChangeText(const std::string& folder, const std::string& defaultDir) {
  if (HasOption(package::shNoAppendDefaultDir)) return folder;
  // Picking "C:\Tools" with the default "C:\Programs\App" gives "C:\Tools\App".
  return sysops::AddBackslash(folder) + sysops::ExtractFileName(defaultDir);
}

std::string CollapseBackslashes(const std::string& path) {
  const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  std::string result = unc ? "\\\\" : "";
  bool afterBackslash = false;
  // For a UNC path the leading two backslashes are already in the result, so the walk starts
  // behind them.
  for (std::size_t i = unc ? 2 : 0; i < path.size();) {
    const std::size_t next = win::CharNext(path, i);
    const bool backslash = path[i] == '\\';  // at a character's start: never a trail byte
    if (!backslash || !afterBackslash) result.append(path, i, next - i);
    afterBackslash = backslash;
    i = next;
  }
  return result;
}

// The checks run from cheap to costly and stop at the first that fails: the text alone, then the
// drive, then the questions to the user. The cleaned text stays in the edit even when the page is
// refused.
bool CheckDirPage(ui::TEdit& dirEdit, const std::string& prevAppDir) {
  dirEdit.SetText(sysops::Trim(dirEdit.Text()));
  const bool unc = dirEdit.Text().size() >= 2 && dirEdit.Text()[0] == '\\' && dirEdit.Text()[1] == '\\';
  if (unc && !HasOption(package::shAcceptNetworkPath)) {
    Warn(package::MessageTable[TMessageId::UncPathsNotAllowed]);
    return false;
  }

  // The leading pair of a UNC path survives the collapsing, so the unc flag taken above still
  // holds afterwards.
  dirEdit.SetText(sysops::RemoveBackslashUnlessRoot(CollapseBackslashes(dirEdit.Text())));
  const std::string path = dirEdit.Text();
  if (!HasValidShape(path, unc)) {
    Warn(package::MessageTable[TMessageId::InvalidPath]);
    return false;
  }
  if (ContainsInvalidNameChar(path, 2)) {
    Warn(package::FmtMsg1(TMessageId::DirNameInvalidChars, InvalidNameCharsText()));
    return false;
  }
  const std::string root = DriveRootOf(path);
  // An empty root means that none could be found in the path, and it is refused without asking the
  // disk.
  if (root.empty() || !sysops::DirExists(root)) {
    Warn(package::MessageTable[TMessageId::InvalidDrive]);
    return false;
  }

  std::uint64_t freeBytes = 0;
  // When the free space cannot be read, the question is left out and the directory accepted. No is
  // the default button, so a quick Enter does not accept a disk that is too small.
  if (GetSpaceOnDisk(path, freeBytes) && freeBytes < startup::BaseSpaceNeeded &&
      !Confirmed(package::FmtMsg(TMessageId::DiskSpaceWarning, {SizeInKB(startup::BaseSpaceNeeded), SizeInKB(freeBytes)}),
                 TMessageId::DiskSpaceWarningCaption, win::MB_YESNO | win::MB_DEFBUTTON2))
    return false;

  // Looked up once for both questions below, so the user gets at most one of them.
  const bool exists = sysops::DirExists(path);
  if (exists && ExistingDirWarningApplies(path, prevAppDir) &&
      !Confirmed(package::FmtMsg1(TMessageId::DirExistsQuestion, path), TMessageId::DirExistsCaption, win::MB_YESNO))
    return false;
  if (!exists && HasOption(package::shWarnMissingDir) &&
      !Confirmed(package::FmtMsg1(TMessageId::CreateDirQuestion, path), TMessageId::CreateDirCaption, win::MB_YESNO))
    return false;

  // Written only after every check has passed; a refused page leaves the earlier value.
  startup::WizardDirValue = path;
  return true;
}

}  // namespace wizard
