// TNewDiskForm, the insert-disk dialog: asked for by the file extractor when
// a slice file is nowhere it looks. The user inserts the disk or points the
// dialog to the folder that holds the file; OK is refused until the file is
// there, and Cancel means quitting setup. While it is shown the dialog keeps
// the disk's own autorun program from starting and refuses a Windows
// shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "controls/NewStaticText.h"
#include "controls/UIStateForm.h"
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/PaintBox.h"
#include "ui/graphics/Bitmap.h"

namespace package {

class TNewDiskForm : public controls::TUIStateForm {
  UI_CLASS(TNewDiskForm)
 public:
  // The dialog in the active language's dialog font, scaled to it.
  TNewDiskForm();

  // The slice file the user is asked for; OK needs it in the chosen folder.
  std::string Filename;

  ui::TPaintBox& DiskPaintBox;
  controls::TNewStaticText& SelectDiskLabel;
  controls::TNewStaticText& PathLabel;
  ui::TEdit& PathEdit;
  ui::TButton& BrowseButton;
  ui::TButton& OKButton;
  ui::TButton& CancelButton;

  // PathEdit's text trimmed, without a trailing backslash unless it is a
  // root, made a full path; empty when the edit is blank.
  std::string DialogPath() const;

  void WndProc(ui::TMessage& message) override;

 private:
  void DiskPaintBoxPaint(ui::TObject* sender);
  void BrowseButtonClick(ui::TObject* sender);
  void FormCloseQuery(ui::TObject* sender, bool& canClose);

  ui::TBitmap DiskBitmap;
};

// The registered window message "QueryCancelAutoPlay"; registered by the
// first call (InstallSelectDisk makes that the program's start).
ui::UINT QueryCancelAutoPlayMessage();

// Shows the dialog for disk diskNumber, which holds fileName, with path in
// the edit; true with the chosen folder in path when the user pressed OK.
bool SelectDisk(std::int32_t diskNumber, const std::string& fileName, std::string& path);

// Makes SelectDisk the file extractor's disk question and registers
// "QueryCancelAutoPlay"; called once at start-up.
void InstallSelectDisk();

}  // namespace package
