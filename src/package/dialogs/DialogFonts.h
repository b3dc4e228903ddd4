// The font routines every dialog of the program uses: the font a face name
// and size stand for (with a fall-back when the face is missing), the default
// dialog face, and SetFormFont, which gives a form the active language's
// dialog font and scales its layout by how much taller that font's text is
// than the text the layout was drawn for.
#pragma once

#include <string>

#include "ui/Forms.h"
#include "ui/graphics/Font.h"

namespace package {

// "MS Shell Dlg" when a face of that name is installed, else "MS Sans
// Serif"; decided by the first call and kept for the run.
const std::string& DefaultDialogFontName();

// Sets font to face name at size, or to fallbackName at fallbackSize when
// name is not installed. A size >= 0 is in points; a size < 0 is a pixel
// height at 96 pixels per inch. Returns whether name was installed.
bool SetFontFace(ui::TFont& font, const std::string& name, int size, const std::string& fallbackName,
                 int fallbackSize);

// The two text heights SetFormFont compares; the wizard scales its own
// design pixels by Measured / Standard.
struct TFormTextHeights {
  int Standard = 0;  // the height of "0" the layout was drawn for
  int Measured = 0;  // the height of "0" in the form's new font
};

// Gives form the active language's dialog font (else the default dialog
// face at 8 points) and, when the text heights differ, scales the form's
// controls and client area by Measured / Standard.
TFormTextHeights SetFormFont(ui::TCustomForm& form);

}  // namespace package
