// TNewDriveComboBox: the drive items, choosing a drive, labels and pictures,
// and the volume changes.
#include "controls/NewDriveComboBox.h"

#include <algorithm>

#include "controls/NewDirectoryListBox.h"
#include "controls/NewFolderControlsVolumes.h"
#include "ui/Application.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/FontEngine.h"

namespace controls {

using namespace ui;

namespace {

// Keeps a combo box of drive letters in step with the system's drives and with a linked folder
// list. BuildList fills the items with single upper-case letters, and SetDrive is the one way to a
// new drive, whether it comes from code, from Click or from a rebuild. Item texts and pictures are
// worked out while drawing, from per-drive caches indexed 0 to 25 for A to Z. A volume change
// empties the caches, rebuilds the items and then selects the drive again, in that order.
char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

TFolderControlImage PictureOfDriveType(UINT type) {
  switch (type) {
    case volumes::DRIVE_REMOVABLE: return fiFloppyDrive;
    case volumes::DRIVE_REMOTE: return fiNetworkDrive;
    case volumes::DRIVE_CDROM: return fiCDROMDrive;
    case volumes::DRIVE_RAMDISK: return fiRAMDrive;
    default: return fiHardDrive;
  }
}

}  // namespace

TNewDriveComboBox::TNewDriveComboBox() {
  std::string current = volumes::GetCurrentDir();
  FDrive = current.size() >= 2 && current[1] == ':' ? current[0] : '\0';
  SetStyle(csOwnerDrawFixed);
  FitItemHeight();
  // The hook holds this, so it must be removed before the box is gone; the destructor does so with
  // the stored id.
  FHookId = Application().HookMainWindow([this](TMessage& message) { return DeviceChanged(message); });
}

TNewDriveComboBox::~TNewDriveComboBox() {
  if (TApplication* application = ApplicationIfExists()) application->UnhookMainWindow(FHookId);
}

void TNewDriveComboBox::FitItemHeight() {
  int height = CurrentFontEngine().Metrics(Font()).Height;
  // Both branches meet at 16: a font height of 14 gives 14 + 2, and smaller fonts are held at 16,
  // which leaves room for the 15-row pictures.
  SetItemHeight(height >= 14 ? height + 2 : 16);
}

void TNewDriveComboBox::BuildList() {
  Items().Clear();
  // Another volume may now be behind a letter, so each label has to be read again when next drawn.
  FLabelKnown.reset();
  win::DWORD drives = volumes::GetLogicalDrives();
  for (int n = 0; n < 26; ++n)
    if (drives & (win::DWORD{1} << n)) Items().Add(std::string(1, static_cast<char>('A' + n)));
}

void TNewDriveComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  BuildList();
  SetDrive(FDrive);
}

int TNewDriveComboBox::IndexOfDrive(char letter) {
  return Items().IndexOf(std::string(1, UpperCase(letter)));
}

void TNewDriveComboBox::SetDrive(char letter) {
  // The letter alone does not decide: with no item selected the rest still runs, which lets
  // CreateWnd and DeviceChanged pass the unchanged FDrive to have its item selected again.
  if (ItemIndex() >= 0 && UpperCase(letter) == UpperCase(FDrive)) return;
  char oldDrive = FDrive;
  try {
    FDrive = UpperCase(letter);
    // FDrive follows the text case, while the items stay upper case; IndexOfDrive converts the
    // letter, so either form finds its item.
    if (FTextCase == tcLowerCase && FDrive >= 'A' && FDrive <= 'Z') FDrive = static_cast<char>(FDrive - 'A' + 'a');
    SetItemIndex(IndexOfDrive(letter));
    if (FDirList) FDirList->DriveChange(FDrive);
    // Called by the base class's name because this class's own Change is empty. It comes last, so
    // a handler sees the new drive and the list already switched.
    TCustomComboBox::Change();
  } catch (...) {
    // A choice in the list has moved the selection already: back to the old drive's item.
    FDrive = oldDrive;
    SetItemIndex(IndexOfDrive(oldDrive));
    throw;
  }
}

void TNewDriveComboBox::Click() {
  TCustomComboBox::Click();
  if (ItemIndex() >= 0) SetDrive(Items().Strings(ItemIndex())[0]);
}

void TNewDriveComboBox::SetDirList(TNewDirectoryListBox* list) {
  if (list == FDirList) return;
  if (FDirList) {
    FDirList->FDriveCombo = nullptr;
    FDirList->RemoveFreeNotification(*this);
    RemoveFreeNotification(*FDirList);
  }
  FDirList = list;
  if (!list) return;
  // A list belongs to one box at a time. The former box lets go through its own SetDirList, which
  // also sets list->FDriveCombo to null, so this must come before the assignment below.
  if (list->FDriveCombo) list->FDriveCombo->SetDirList(nullptr);
  list->FDriveCombo = this;
  list->FreeNotification(*this);
  FreeNotification(*list);
}

void TNewDriveComboBox::Notification(TComponent& component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  // The list is on its way out, so only the pointer is dropped and nothing is called on it.
  if (operation == opRemove && &component == static_cast<TComponent*>(FDirList)) FDirList = nullptr;
}

void TNewDriveComboBox::SetTextCase(TNewTextCase textCase) {
  if (textCase == FTextCase) return;
  FTextCase = textCase;
  Invalidate();
}

const std::string& TNewDriveComboBox::DriveLabel(int drive) {
  std::size_t n = static_cast<std::size_t>(drive);
  if (FLabelKnown.test(n)) return FLabels[n];
  // Marked before the volume is asked, so a drive without a label, or one that fails, is not asked
  // again at each drawing.
  FLabelKnown.set(n);
  FLabels[n].clear();
  std::string root{static_cast<char>('a' + drive), ':', '\\'};
  // NOTE: remote drives would show their network name (WNetGetConnection);
  // the system layer has no network calls, so they show their volume label.
  if (volumes::GetDriveType(root) != volumes::DRIVE_REMOVABLE) {
    win::DWORD flags = 0;
    std::string label;
    if (volumes::GetVolumeInformation(root, label, flags)) FLabels[n] = volumes::LowerCaseFileName(label);
  }
  return FLabels[n];
}

const TPicturePair& TNewDriveComboBox::DriveImages(int drive) {
  std::size_t n = static_cast<std::size_t>(drive);
  if (!FImagesMade.test(n)) {
    std::string root{static_cast<char>('a' + drive), ':', '\\'};
    // The control's colour is painted into the pictures, which is why a colour change has to go
    // through FreeImages.
    FImages[n] = MakePicturePair(PictureOfDriveType(volumes::GetDriveType(root)), Color());
    FImagesMade.set(n);
  }
  return FImages[n];
}

void TNewDriveComboBox::FreeImages() {
  FImagesMade.reset();
  for (TPicturePair& images : FImages) images = {};
  Invalidate();
}

std::string TNewDriveComboBox::ItemText(int index) {
  if (index < 0 || index >= Items().Count()) return "";
  int drive = UpperCase(Items().Strings(index)[0]) - 'A';
  char letter = static_cast<char>((FTextCase == tcUpperCase ? 'A' : 'a') + drive);
  return std::string{letter, ':', ' '} + DriveLabel(drive);
}

void TNewDriveComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    TCustomComboBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas& canvas = Canvas();
  canvas.FillRect(rect);
  if (index < 0 || index >= Items().Count()) return;
  const TPicturePair& images = DriveImages(UpperCase(Items().Strings(index)[0]) - 'A');
  const TBitmap& image = state.Contains(odSelected) ? *images.Selected : *images.Normal;
  // The picture is centred in the item: 14 rows in a height of 16 leave one pixel above. With a
  // width of 16 the text starts at 24, four pixels after the picture.
  canvas.Draw(rect.Left + 4, rect.Top + (rect.Height() - image.Height()) / 2, image);
  TRect text{rect.Left + image.Width() + 8, rect.Top, rect.Right, rect.Bottom};
  canvas.DrawText(ItemText(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

bool TNewDriveComboBox::DeviceChanged(const TMessage& message) {
  if (!FAutoRefresh || message.Msg != WM_DEVICECHANGE || !message.LParam) return false;
  if (message.WParam != DBT_DEVICEARRIVAL && message.WParam != DBT_DEVICEREMOVECOMPLETE) return false;
  // LParam is read as a header only after the two event codes above have matched, since other
  // device events need not carry one.
  if (reinterpret_cast<const DEV_BROADCAST_HDR*>(message.LParam)->dbch_devicetype != DBT_DEVTYP_VOLUME) return false;
  FreeImages();
  BuildList();
  SetDrive(FDrive);
  return false;
}

void TNewDriveComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_FONTCHANGED:
      TCustomComboBox::WndProc(message);
      FitItemHeight();
      RecreateWnd();
      return;
    case CM_COLORCHANGED:
    case CM_SYSCOLORCHANGE:
      TCustomComboBox::WndProc(message);
      FreeImages();
      return;
    default:
      TCustomComboBox::WndProc(message);
  }
}

}  // namespace controls
