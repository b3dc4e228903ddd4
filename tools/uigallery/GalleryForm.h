// The gallery's one form: every control of the framework and the setup's own
// controls on a page laid out as a classic setup dialog would be (a white
// header, the page, a progress area, the button row), so that a screenshot
// shows how they look together.
#pragma once

#include <string>

#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "controls/UIStateForm.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "ui/graphics/Bitmap.h"

namespace uigallery {

class TGalleryForm : public controls::TUIStateForm {
 public:
  // resourcesDirectory: host path of resources/ (license text, header image).
  explicit TGalleryForm(const std::string& resourcesDirectory);

  // Lets the progress bar run (the screenshot keeps it at 40 %).
  void StartAnimation();
  // Focus rectangles and accelerator underlines, as after the user pressed Alt.
  void ShowKeyboardCues();

 private:
  template <class T>
  T& Add(ui::TWinControl& parent, int left, int top, int width, int height);
  controls::TNewStaticText& AddWrappingLabel(ui::TWinControl& parent, int left, int top, int width,
                                             const std::string& caption);
  void AddHeader(const std::string& resourcesDirectory);
  void AddOptions();
  void AddLicense(const std::string& resourcesDirectory);
  void AddProgress();
  void AddButtons();
  // Moves the progress on by one step; OnTimer of the gallery's timer.
  void Step();
  void ShowProgress();

  ui::TBitmap FHeaderImage;
  ui::TPage* FPage = nullptr;
  controls::TNewProgressBar* FProgressGauge = nullptr;
  controls::TNewStaticText* FProgressLabel = nullptr;
  ui::TTimer* FTimer = nullptr;
};

}  // namespace uigallery
