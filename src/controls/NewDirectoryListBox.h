// TNewDirectoryListBox: the folder tree of the select-directory pages. It
// shows the way from the drive (or network share) root down to the current
// folder, then the current folder's subfolders, each with its picture and
// indented by its depth; a double-click or Enter makes an item the current
// folder. The list keeps its place in the process's current directory:
// changing its folder changes the current directory of the whole process,
// and the list reads its path back from there.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/NewDirectoryListBoxPaths.h"
#include "controls/NewFolderControlsImages.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "win/Types.h"

namespace controls {

class TNewDriveComboBox;

// A folder or drive that cannot be entered (missing, no access, not ready).
class EFolderError : public std::runtime_error {
 public:
  EFolderError(const std::string& text, win::DWORD errorCode) : std::runtime_error(text), ErrorCode(errorCode) {}
  win::DWORD ErrorCode;
};

class TNewDirectoryListBox : public ui::TCustomListBox {
  UI_CLASS(TNewDirectoryListBox)
 public:
  // 145 pixels wide; the folder is the process's current directory.
  TNewDirectoryListBox();
  ~TNewDirectoryListBox() override;

  // The current folder as the system reports it after changing to it.
  const std::string& Directory() const { return FDirectory; }
  // Goes there (a drive letter switches the drive first, a file's path
  // shows the folder that holds it): EFolderError ("I/O error 3: ...") when
  // a folder on the way cannot be entered, and then nothing has changed.
  // The same folder in another letter case (on a case-insensitive volume)
  // changes nothing.
  virtual void SetDirectory(const std::string& newDirectory);
  // The drive letter of Directory, #0 for a network share.
  char Drive() const;
  // Goes to that drive's current folder unless it is the drive shown.
  void SetDrive(char letter);
  // The full path of an item; empty for an index outside the list.
  std::string GetItemPath(int index) const;
  // Goes to the selected item.
  void OpenCurrent();
  // Builds the list anew (volume flags too), then reports a change.
  void Refresh();
  // 0 when the names are equal: exactly when CaseSensitive, else ignoring
  // the case of file names.
  int FileCompareText(const std::string& a, const std::string& b) const;
  // The volume of the current folder, as of the last build of the list.
  bool PreserveCase() const { return FPreserveCase; }
  bool CaseSensitive() const { return FCaseSensitive; }

  // Its caption follows Directory. Cleared when that label goes.
  ui::TCustomLabel* DirLabel() const { return FDirLabel; }
  void SetDirLabel(ui::TCustomLabel* label);
  // The drive box that names this list as its DirList.
  TNewDriveComboBox* DriveCombo() const { return FDriveCombo; }

  // Switches to the current folder of the drive letter (#0: keeps the
  // folder); unless the list is on its way to a folder on that drive, the
  // list is built anew and the change reported. EFolderError with the
  // system's message when the drive cannot be reached.
  void DriveChange(char letter);

  TFolderKind ItemKind(int index) const;
  // Pixels from the item's left edge to its picture.
  int ItemIndent(int index) const;

  // OnDblClick, then OpenCurrent.
  void DblClick() override;

  // After every change of Directory (DirLabel is updated first).
  ui::TNotifyEvent OnChange;

  void WndProc(ui::TMessage& message) override;

 protected:
  virtual void Change();
  virtual void BuildList();
  void CreateWnd() override;
  void DrawItem(int index, const ui::TRect& rect, ui::TOwnerDrawState state) override;
  void KeyPress(char& key) override;
  void Notification(ui::TComponent& component, ui::TOperation operation) override;

 private:
  friend class TNewDriveComboBox;
  struct TSplitPath {
    char Drive = 0;
    std::string Folder;
    std::string File;
  };
  TSplitPath SplitPath(const std::string& text) const;
  void ChangeDirectory(const std::string& folder);
  void AddItem(const std::string& text, TFolderKind kind);
  void MakeImages();
  void FitItemHeight();

  std::string FDirectory;
  ui::TCustomLabel* FDirLabel = nullptr;
  TNewDriveComboBox* FDriveCombo = nullptr;
  bool FChangingDrive = false;
  bool FPreserveCase = false;
  bool FCaseSensitive = false;
  std::vector<TFolderKind> FKinds;
  TPicturePair FImages[3];
};

}  // namespace controls
