// The dialog font routines over the installed font engine.
#include "package/dialogs/DialogFonts.h"

#include "package/Languages.h"
#include "ui/graphics/FontEngine.h"
#include "ui/graphics/MulDiv.h"

namespace package {

namespace {

// The height of "0" in 8-point "MS Sans Serif" on a 96-dpi screen: what the
// layouts of our forms were drawn with.
constexpr int DesignTextHeight = 13;

}  // namespace

const std::string& DefaultDialogFontName() {
  static const std::string name = ui::IsFontInstalled("MS Shell Dlg") ? "MS Shell Dlg" : "MS Sans Serif";
  return name;
}

bool SetFontFace(ui::TFont& font, const std::string& name, int size, const std::string& fallbackName,
                 int fallbackSize) {
  bool installed = ui::IsFontInstalled(name);
  const std::string& faceName = installed ? name : fallbackName;
  if (!installed) size = fallbackSize;
  font.SetName(faceName);
  font.SetHeight(size >= 0 ? ui::MulDiv(-size, ui::ScreenPixelsPerInch, 72)
                           : ui::MulDiv(size, ui::ScreenPixelsPerInch, 96));
  return installed;
}

TFormTextHeights SetFormFont(ui::TCustomForm& form) {
  const TLanguageEntry& language = ActiveLanguageRecord;
  bool installed = SetFontFace(form.Font(), language.DialogFontName, language.DialogFontSize,
                               DefaultDialogFontName(), 8);
  TFormTextHeights heights;
  // NOTE: a language that names no design height (0 or less) would make the
  // scale a division by zero; it gets the height our layouts were drawn for.
  heights.Standard = installed && language.DialogFontBaseHeight > 0 ? language.DialogFontBaseHeight
                                                                     : DesignTextHeight;
  ui::TCanvas& canvas = form.Canvas();
  canvas.Font().Assign(form.Font());
  heights.Measured = canvas.TextHeight("0");
  if (heights.Measured != heights.Standard) {
    // The form's own font is the language's, measured above: it stays.
    int clientWidth = form.ClientWidth();
    int clientHeight = form.ClientHeight();
    form.ScaleControls(heights.Measured, heights.Standard);
    form.SetClientWidth(ui::MulDiv(clientWidth, heights.Measured, heights.Standard));
    form.SetClientHeight(ui::MulDiv(clientHeight, heights.Measured, heights.Standard));
  }
  return heights;
}

}  // namespace package
