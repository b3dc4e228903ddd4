// TWizardForm's pictures: the large wizard image of the Welcome and
// Finished pages, the small one of the page header, and the stop sign of
// the Preparing page.
#include "wizard/Wizard.h"

#include <algorithm>
#include <span>

#include "package/SetupData.h"
#include "ui/graphics/GraphicsError.h"
#include "wizard/WizardStopImage.h"

namespace wizard {

using namespace ui;

namespace {

// An image the bitmap reader refuses is left out: the box shows its colour,
// and the installation is not stopped by a picture.
void LoadBitmap(TBitmap& bitmap, const std::string& bytes) {
  if (bytes.empty()) return;
  try {
    bitmap.LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const EInvalidGraphic&) {
  }
}

}  // namespace

void TWizardForm::LoadImages() {
  LoadBitmap(WizardBitmap, package::WizardImage);
  LoadBitmap(SmallWizardBitmap, package::WizardSmallImage);
  DrawStopImage(StopBitmap);
}

// The box is filled with the image's colour; the image is centred, its
// top-left corner never above or left of the box.
void TWizardForm::PicturePaintBoxPaint(TObject* sender) {
  TPaintBox& box = *static_cast<TPaintBox*>(sender);
  bool small = &box == &SmallPicturePaintBox;
  const TBitmap& bitmap = small ? SmallWizardBitmap : WizardBitmap;
  TColor color = small ? package::SetupHeader.SmallImageColor : package::SetupHeader.WizardImageColor;
  TCanvas& canvas = box.Canvas();
  canvas.Brush().SetColor(color);
  canvas.FillRect(box.ClientRect());
  if (bitmap.Empty()) return;
  int x = std::max((box.Width() - bitmap.Width()) / 2, 0);
  int y = std::max((box.Height() - bitmap.Height()) / 2, 0);
  canvas.Draw(x, y, bitmap);
}

void TWizardForm::PreparingErrorPaintBoxPaint(TObject*) { PreparingErrorPaintBox.Canvas().Draw(0, 0, StopBitmap); }

}  // namespace wizard
