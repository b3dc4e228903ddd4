// The names under which the framework's enumerations cross the registry
// (their value names are registered by RegisterStandardClasses).
#pragma once

#include "ui/ClassBuilder.h"
#include "ui/ComboBox.h"
#include "ui/Component.h"
#include "ui/Edit.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Buttons.h"
#include "ui/graphics/Brush.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Pen.h"

namespace ui {

UI_ENUM(TComponentStateFlag);
UI_ENUM(TDuplicates);
UI_ENUM(TAlign);
UI_ENUM(TMouseButton);
UI_ENUM(TShiftStateFlag);
UI_ENUM(TAlignment);
UI_ENUM(TFormBorderStyle);
UI_ENUM(TBorderIcon);
UI_ENUM(TPosition);
UI_ENUM(TWindowState);
UI_ENUM(TFormStyle);
UI_ENUM(TCloseAction);
UI_ENUM(TTextLayout);
UI_ENUM(TCheckBoxState);
UI_ENUM(TScrollStyle);
UI_ENUM(TListBoxStyle);
UI_ENUM(TComboBoxStyle);
UI_ENUM(TOwnerDrawStateFlag);
UI_ENUM(TBevelCut);
UI_ENUM(TBevelShape);
UI_ENUM(TBevelStyle);
UI_ENUM(TFontStyle);
UI_ENUM(TFontPitch);
UI_ENUM(TPenStyle);
UI_ENUM(TBrushStyle);

}  // namespace ui
