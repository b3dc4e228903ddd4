// TNewDirectoryListBox: navigating (SetDirectory, the split of a path, the
// drive switch), building the items, drawing them and the keys that open one.
#include "controls/NewDirectoryListBox.h"

#include <algorithm>

#include "controls/NewDriveComboBox.h"
#include "controls/NewFolderControlsVolumes.h"
#include "sysops/PathHelpers.h"
#include "ui/VirtualKeys.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/FontEngine.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace controls {

using namespace ui;
using volumes::CriticalErrorsOff;

namespace {

// The run time's input/output error for the thread's last error.
[[noreturn]] void RaiseInOutError() {
  // Fetched before anything else, as a further system call could overwrite the thread's last
  // error.
  win::DWORD code = win::GetLastError();
  std::string text = "I/O error " + std::to_string(code);
  std::string systemText = win::SysErrorMessage(code);
  if (!systemText.empty()) text += ": " + systemText;
  throw EFolderError(text, code);
}

// The system's message for the thread's last error (its number when the
// system has no text for it).
[[noreturn]] void RaiseSystemError() {
  win::DWORD code = win::GetLastError();
  std::string text = win::SysErrorMessage(code);
  throw EFolderError(text.empty() ? "System error " + std::to_string(code) : text, code);
}

// "C:\Temp" gives 'C'; a network path such as "\\server\share" has no colon in second place and
// gives '\0'.
char DriveOf(const std::string& path) { return path.size() >= 2 && path[1] == ':' ? path[0] : '\0'; }

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool FileExists(const std::string& name) {
  win::DWORD attributes = win::GetFileAttributes(name);
  // A directory of that name does not count as a file, which lets SplitPath try to enter it.
  return attributes != win::INVALID_FILE_ATTRIBUTES && !(attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Takes the folder over but adds no items; the list is first filled when CreateWnd runs.
TNewDirectoryListBox::TNewDirectoryListBox() : FDirectory(volumes::GetCurrentDir()) {
  SetBounds(Left(), Top(), 145, Height());
  SetStyle(lbOwnerDrawFixed);
  FitItemHeight();
  MakeImages();
}

TNewDirectoryListBox::~TNewDirectoryListBox() = default;

void TNewDirectoryListBox::FitItemHeight() {
  SetItemHeight(std::max(16, CurrentFontEngine().Metrics(Font()).Height));
}

void TNewDirectoryListBox::MakeImages() {
  for (TFolderKind kind : {fkClosed, fkOpen, fkCurrent}) {
    TFolderControlImage image = kind == fkClosed ? fiClosedFolder : kind == fkOpen ? fiOpenFolder : fiCurrentFolder;
    // The pictures are made for the present background colour and have to be made again when it
    // changes, which WndProc sees to.
    FImages[kind] = MakePicturePair(image, Color());
  }
  Invalidate();
}

char TNewDirectoryListBox::Drive() const { return DriveOf(FDirectory); }

void TNewDirectoryListBox::SetDrive(char letter) {
  if (UpperCase(letter) == UpperCase(Drive())) return;
  // A drive without a backslash, as in "D:", stands for that drive's current folder, not its root.
  SetDirectory(std::string{letter, ':'});
}

int TNewDirectoryListBox::FileCompareText(const std::string& a, const std::string& b) const {
  if (FCaseSensitive) return a.compare(b);
  return volumes::LowerCaseFileName(a).compare(volumes::LowerCaseFileName(b));
}

void TNewDirectoryListBox::SetDirLabel(TCustomLabel* label) {
  if (label == FDirLabel) return;
  // The old label's registration is withdrawn before the pointer changes; the new label is
  // registered below, so that Notification can clear the pointer when the label is destroyed.
  if (FDirLabel) FDirLabel->RemoveFreeNotification(*this);
  FDirLabel = label;
  if (!label) return;
  label->FreeNotification(*this);
  label->SetCaption(FDirectory);
}

void TNewDirectoryListBox::Notification(TComponent& component, TOperation operation) {
  TCustomListBox::Notification(component, operation);
  if (operation != opRemove) return;
  if (&component == static_cast<TComponent*>(FDirLabel)) FDirLabel = nullptr;
  if (&component == static_cast<TComponent*>(FDriveCombo)) FDriveCombo = nullptr;
}

void TNewDirectoryListBox::SetDirectory(const std::string& newDirectory) {
  if (newDirectory.empty() || FileCompareText(newDirectory, FDirectory) == 0) return;
  TSplitPath split = SplitPath(newDirectory);
  if (split.Drive != Drive()) {
    // While this is set, DriveChange neither builds the list nor reports a change. For "D:\Data"
    // seen from drive C, both then happen once, in ChangeDirectory, rather than for the drive's
    // current folder as well.
    FChangingDrive = true;
    try {
      if (FDriveCombo) FDriveCombo->SetDrive(split.Drive);
      else DriveChange(split.Drive);
    } catch (...) {
      // Left set, the flag would keep later drive changes from rebuilding the list.
      FChangingDrive = false;
      throw;
    }
    FChangingDrive = false;
  }
  ChangeDirectory(split.Folder);
}

// Enters every part of the path before anything of the list changes, so a
// path that cannot be entered fails here; the process's current directory
// is the same afterwards, whatever happened.
TNewDirectoryListBox::TSplitPath TNewDirectoryListBox::SplitPath(const std::string& text) const {
  CriticalErrorsOff quiet;
  const std::string saved = volumes::GetCurrentDir();
  // The destructor goes back to the saved directory on a normal return and when an error is raised
  // below. It holds a reference, so the saved string must be declared before it.
  struct Restore {
    const std::string& Directory;
    ~Restore() { win::SetCurrentDirectory(Directory); }
  } restore{saved};

  TSplitPath split;
  split.Drive = DriveOf(saved);
  std::string root;
  // A name in square brackets is taken without them and looked up from the current directory, with
  // no change of drive.
  if (text.size() > 1 && text.front() == '[' && text.back() == ']') {
    split.Folder = text.substr(1, text.size() - 2);
  } else {
    root = ExtractFileDrive(text);
    split.Folder = text.substr(root.size());
    if (root.empty()) root = ExtractFileDrive(saved);
    split.Drive = DriveOf(root);
  }
  // From here on, a name without a root is resolved against the current folder of this drive or
  // share.
  if (!root.empty()) win::SetCurrentDirectory(root);

  std::size_t nameStart = 0;
  // CharNext moves by whole characters, so the second byte of a multi-byte character is not
  // mistaken for a backslash.
  for (std::size_t i = 0; i < split.Folder.size(); i = win::CharNext(split.Folder, i))
    if (split.Folder[i] == '\\' || split.Folder[i] == ':') nameStart = i + 1;
  // Cuts the text at the last separator: "\Data\Sub" becomes Folder "\Data" and File "Sub", while
  // "\Data" becomes Folder "\" and File "Data".
  split.File = split.Folder.substr(nameStart);
  if (split.Folder.size() == split.File.size() + 1) {
    split.Folder = "\\";
  } else if (split.Folder.size() > split.File.size()) {
    split.Folder.erase(split.Folder.size() - split.File.size() - 1);
  } else {
    // There was no separator, as in "Data" or after a bare "D:", so the folder is the current one
    // without its drive or share.
    split.Folder = volumes::GetCurrentDir().substr(ExtractFileDrive(volumes::GetCurrentDir()).size());
    if (split.Folder.empty()) split.Folder = "\\";
  }

  if (!split.Folder.empty() && !win::SetCurrentDirectory(split.Folder)) RaiseInOutError();
  // The last part may be a file, a pattern or a folder. An existing file or a pattern stays in
  // File; anything else has to be a folder that can be entered, and moves to the end of Folder.
  if (!split.File.empty() && split.File.find_first_of("*?") == std::string::npos && !FileExists(split.File)) {
    if (!win::SetCurrentDirectory(split.File)) RaiseInOutError();
    // The root already ends in a backslash, so "\" and "Data" give "\Data", and "\Data" and "Sub"
    // give "\Data\Sub".
    split.Folder = split.Folder == "\\" ? "\\" + split.File : split.Folder + "\\" + split.File;
    split.File.clear();
  }
  // Without a drive letter the share's root goes back in front, since no drive switch will lead
  // there. With a letter, Folder stays relative to the drive that SetDirectory switches to.
  if (split.Drive == '\0') split.Folder = root + split.Folder;
  return split;
}

void TNewDirectoryListBox::ChangeDirectory(const std::string& folder) {
  CriticalErrorsOff quiet;
  // Other code may have moved the process's directory, so the list returns to its own folder
  // first. After a drive switch that folder is on the new drive, and a path like "\Data" is then
  // found there.
  win::SetCurrentDirectory(FDirectory);
  if (!win::SetCurrentDirectory(folder)) RaiseInOutError();
  // Read back from the system, so the list shows the full path it reports and not the text that
  // was passed in.
  FDirectory = volumes::GetCurrentDir();
  BuildList();
  Change();
}

void TNewDirectoryListBox::DriveChange(char letter) {
  if (UpperCase(letter) == UpperCase(Drive())) return;
  if (letter != '\0') {
    CriticalErrorsOff quiet;
    // The upper-case letter: the system names a drive's root by it.
    if (!win::SetCurrentDirectory(std::string{UpperCase(letter), ':'})) RaiseSystemError();
    FDirectory = volumes::GetCurrentDir();
  }
  // SetDirectory is under way and will build the list and report the change itself, once the final
  // folder is reached.
  if (FChangingDrive) return;
  BuildList();
  Change();
}

void TNewDirectoryListBox::Refresh() {
  BuildList();
  Change();
}

void TNewDirectoryListBox::Change() {
  if (FDirLabel) FDirLabel->SetCaption(FDirectory);
  if (OnChange) OnChange(this);
}

void TNewDirectoryListBox::AddItem(const std::string& text, TFolderKind kind) {
  // The kinds run parallel to the items by index. The kind goes in first, so that ItemKind already
  // knows the new item should adding its text cause it to be drawn.
  FKinds.push_back(kind);
  Items().Add(text);
}

void TNewDirectoryListBox::BuildList() {
  Items().BeginUpdate();
  // Ends the update on every way out, including the early return below and an exception.
  struct EndUpdate {
    TStrings& Items;
    ~EndUpdate() { Items.EndUpdate(); }
  } endUpdate{Items()};
  Items().Clear();
  FKinds.clear();

  std::string label;
  win::DWORD flags = 0;
  // If the volume cannot be read the list stays empty, and the case flags keep their values from
  // the last successful build.
  if (!volumes::GetVolumeInformation(ExtractFileDrive(FDirectory) + "\\", label, flags)) return;
  FPreserveCase = (flags & (volumes::FS_CASE_SENSITIVE | volumes::FS_CASE_IS_PRESERVED)) != 0;
  FCaseSensitive = (flags & volumes::FS_CASE_SENSITIVE) != 0;

  for (const TFolderItem& item : FolderPathItems(FDirectory)) AddItem(item.Text, item.Kind);
  // The items so far lead from the root to the current folder, so the last one is the folder
  // itself: with three of them this is 2. It must be taken before the subfolders are added.
  int current = Items().Count() - 1;

  std::vector<std::string> subfolders;
  win::WIN32_FIND_DATA data;
  win::HANDLE search = win::FindFirstFile(sysops::AddBackslash(FDirectory) + "*.*", data);
  if (search != win::INVALID_HANDLE_VALUE) {
    // FindFirstFile has already delivered an entry, so it is examined before the next one is
    // requested.
    do {
      // Directories, system ones too; hidden entries stay out.
      bool directory = (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool hidden = (data.dwFileAttributes & win::FILE_ATTRIBUTE_HIDDEN) != 0;
      if (directory && !hidden && data.cFileName != "." && data.cFileName != "..")
        subfolders.push_back(data.cFileName);
    } while (win::FindNextFile(search, data));
    win::FindClose(search);
  }
  // Names that compare as equal keep the order in which the system listed them.
  std::stable_sort(subfolders.begin(), subfolders.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  for (const std::string& name : subfolders) AddItem(name, fkClosed);

  // Without a window the selection is left alone; CreateWnd builds the list again once there is
  // one, and the current folder is selected then.
  if (HandleAllocated()) SetItemIndex(current);
}

TFolderKind TNewDirectoryListBox::ItemKind(int index) const {
  // An index outside the list counts as a closed folder, so the result can be used to index
  // FImages without a further check.
  return index >= 0 && index < static_cast<int>(FKinds.size()) ? FKinds[static_cast<std::size_t>(index)] : fkClosed;
}

int TNewDirectoryListBox::ItemIndent(int index) const { return FolderIndent(index, ItemKind(index), FDirectory); }

std::string TNewDirectoryListBox::GetItemPath(int index) const {
  // The item list is reached through a non-const accessor; nothing is modified here.
  TCustomListBox& self = const_cast<TNewDirectoryListBox&>(*this);
  if (index < 0 || index >= self.Items().Count()) return "";
  return FolderItemPath(FDirectory, index, ItemKind(index), self.Items().Strings(index));
}

// With nothing selected the path is empty, and SetDirectory returns at once for an empty path.
void TNewDirectoryListBox::OpenCurrent() { SetDirectory(GetItemPath(ItemIndex())); }

void TNewDirectoryListBox::CreateWnd() {
  // The window has to exist before the list is built, or BuildList would not select the current
  // folder.
  TCustomListBox::CreateWnd();
  BuildList();
}

void TNewDirectoryListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    TCustomListBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas& canvas = Canvas();
  canvas.FillRect(rect);
  // The kind is used directly as the index, so the values of TFolderKind have to stay within the
  // three elements of FImages.
  const TPicturePair& images = FImages[ItemKind(index)];
  const TBitmap& image = state.Contains(odSelected) ? *images.Selected : *images.Normal;
  int indent = ItemIndent(index);
  canvas.Draw(rect.Left + indent, rect.Top + (rect.Height() - image.Height()) / 2, image);
  // The text begins 4 pixels after the picture: with an indent of 8 and a picture 16 wide, that is
  // 28 pixels from the left edge.
  TRect text{rect.Left + indent + image.Width() + 4, rect.Top, rect.Right, rect.Bottom};
  canvas.DrawText(Items().Strings(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TNewDirectoryListBox::DblClick() {
  TCustomListBox::DblClick();
  OpenCurrent();
}

void TNewDirectoryListBox::KeyPress(char& key) {
  TCustomListBox::KeyPress(key);
  if (key == '\r') OpenCurrent();
}

void TNewDirectoryListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_FONTCHANGED:
      // The inherited handler comes first, so the item height is fitted after it has dealt with
      // the new font.
      TCustomListBox::WndProc(message);
      FitItemHeight();
      return;
    case CM_COLORCHANGED:
    case CM_SYSCOLORCHANGE:
      TCustomListBox::WndProc(message);
      MakeImages();
      return;
    case CM_WANTSPECIALKEY:
      // Enter opens the item rather than pressing the dialog's default button.
      if (message.WParam == VK_RETURN) {
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(message);
}

}  // namespace controls
