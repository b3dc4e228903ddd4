// TNewDriveComboBox: a drop-down list of the system's drives, each with its
// picture and its volume label (or network name). Linked to a folder list
// (DirList), choosing a drive switches the list to it; the box refreshes
// itself when volumes arrive or go. Labels are read when an item is first
// drawn, once per drive, and removable drives are never asked, so opening
// the list does not spin up a floppy drive.
#pragma once

#include <array>
#include <bitset>
#include <string>

#include "controls/NewFolderControlsImages.h"
#include "ui/ComboBox.h"

namespace controls {

class TNewDirectoryListBox;

enum TNewTextCase { tcLowerCase, tcUpperCase };

// WM_DEVICECHANGE: a device arrived or went; lParam is a DEV_BROADCAST_HDR.
constexpr ui::WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr ui::WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr ui::DWORD DBT_DEVTYP_VOLUME = 0x2;
struct DEV_BROADCAST_HDR {
  ui::DWORD dbch_size = sizeof(DEV_BROADCAST_HDR);
  ui::DWORD dbch_devicetype = 0;
  ui::DWORD dbch_reserved = 0;
};

class TNewDriveComboBox : public ui::TCustomComboBox {
  UI_CLASS(TNewDriveComboBox)
 public:
  // The drive of the process's current directory (#0 on a network share).
  TNewDriveComboBox();
  ~TNewDriveComboBox() override;

  // Upper case, or lower case with tcLowerCase. Setting it selects the
  // drive's item, switches DirList to the drive and fires OnChange; when
  // that fails the old drive comes back and the error goes on.
  char Drive() const { return FDrive; }
  void SetDrive(char letter);
  // Linked both ways; cleared when the list goes.
  TNewDirectoryListBox* DirList() const { return FDirList; }
  void SetDirList(TNewDirectoryListBox* list);
  TNewTextCase TextCase() const { return FTextCase; }
  void SetTextCase(TNewTextCase textCase);
  // Follow volumes that arrive or go.
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool autoRefresh) { FAutoRefresh = autoRefresh; }

  // What item index shows: "c: system" (labels are always lower case).
  std::string ItemText(int index);
  // A choice in the list: OnClick, then SetDrive with the chosen drive.
  void Click() override;

  void WndProc(ui::TMessage& message) override;

 protected:
  virtual void BuildList();
  void CreateWnd() override;
  void DrawItem(int index, const ui::TRect& rect, ui::TOwnerDrawState state) override;
  // The box reports its changes from SetDrive, so the list's own report of
  // a choice made (which follows Click) is left out.
  void Change() override {}
  void Notification(ui::TComponent& component, ui::TOperation operation) override;

 private:
  int IndexOfDrive(char letter);
  bool DeviceChanged(const ui::TMessage& message);
  const std::string& DriveLabel(int drive);
  const TPicturePair& DriveImages(int drive);
  void FreeImages();
  void FitItemHeight();

  char FDrive;
  TNewDirectoryListBox* FDirList = nullptr;
  TNewTextCase FTextCase = tcLowerCase;
  bool FAutoRefresh = true;
  std::bitset<26> FLabelKnown;
  std::array<std::string, 26> FLabels;
  std::bitset<26> FImagesMade;
  std::array<TPicturePair, 26> FImages;
  int FHookId = 0;
};

}  // namespace controls
