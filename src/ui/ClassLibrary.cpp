// The registration of every framework class and enumeration.
#include "ui/ClassLibrary.h"

#include "ui/Application.h"
#include "ui/GraphicsClasses.h"
#include "ui/StdCtrls.h"
#include "ui/ExtCtrls.h"

namespace ui {

namespace {

// The position of a name is its ordinal, because Traits passes enumerations as plain numbers. The
// order must therefore follow the C++ declaration: in TCheckBoxState, cbUnchecked is 0, cbChecked
// 1 and cbGrayed 2. A name added in the middle shifts all later ones. That is also why odReserved1
// and odReserved2 are listed: they fill positions 10 and 11, so odComboBoxEdit lands on 12.
const std::vector<EnumInfo>& Enumerations() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<EnumInfo> enums = {
      {"TComponentStateFlag", {"csLoading", "csDestroying", "csDesigning"}},
      {"TDuplicates", {"dupIgnore", "dupAccept", "dupError"}},
      {"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}},
      {"TMouseButton", {"mbLeft", "mbRight", "mbMiddle"}},
      {"TShiftStateFlag", {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}},
      {"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}},
      {"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}},
      {"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}},
      {"TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                     "poDesktopCenter"}},
      {"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}},
      {"TFormStyle", {"fsNormal", "fsStayOnTop"}},
      {"TCloseAction", {"caNone", "caHide", "caFree", "caMinimize"}},
      {"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}},
      {"TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}},
      {"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}},
      {"TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}},
      {"TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}},
      {"TOwnerDrawStateFlag", {"odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused", "odDefault",
                               "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1",
                               "odReserved2", "odComboBoxEdit"}},
      {"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}},
      {"TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}},
      {"TBevelStyle", {"bsLowered", "bsRaised"}},
      {"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}},
      {"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}},
      {"TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}},
      {"TBrushStyle", {"bsSolid", "bsClear"}},
  };
  return enums;
}

}  // namespace

// Nothing registers itself: a new framework class or enumeration has to be added to the lists here
// to be registered by this function. Each StaticClass() or Get() yields the class's entry, and
// asking for it also builds the entries it names as parents.
void RegisterStandardClasses() {
  ClassRegistry& registry = ClassRegistry::Instance();
  // Enumerations go in before the classes, whose properties and events refer to them by name.
  for (const EnumInfo& info : Enumerations()) registry.RegisterEnum(info);
  // The list holds pointers, since an initializer_list cannot hold references and copying whole
  // entries would be wasteful. Base classes stand before the classes derived from them, as
  // TButtonControl does before TButton, TCustomCheckBox and TRadioButton; keep to this when adding
  // one.
  for (const ClassInfo* info : {
           &TObject::StaticClass(), &TPersistent::StaticClass(), &TComponent::StaticClass(),
           &TStrings::StaticClass(), &TStringList::StaticClass(),
           &GraphicsObjectClass(), &ForeignClass<TFont>::Get(), &ForeignClass<TPen>::Get(),
           &ForeignClass<TBrush>::Get(), &ForeignClass<TCanvas>::Get(),
           &TControl::StaticClass(), &TWinControl::StaticClass(), &TGraphicControl::StaticClass(),
           &TCustomControl::StaticClass(),
           &TScrollingWinControl::StaticClass(), &TCustomForm::StaticClass(), &TForm::StaticClass(),
           &TCustomLabel::StaticClass(), &TLabel::StaticClass(), &TCustomEdit::StaticClass(), &TEdit::StaticClass(),
           &TCustomMemo::StaticClass(), &TMemo::StaticClass(), &TCustomComboBox::StaticClass(),
           &TComboBox::StaticClass(), &TButtonControl::StaticClass(), &TButton::StaticClass(),
           &TCustomCheckBox::StaticClass(), &TCheckBox::StaticClass(), &TRadioButton::StaticClass(),
           &TCustomListBox::StaticClass(), &TListBox::StaticClass(),
           &TPaintBox::StaticClass(), &TBevel::StaticClass(), &TCustomPanel::StaticClass(), &TPanel::StaticClass(),
           &TPage::StaticClass(), &TNotebook::StaticClass(),
           &TTimer::StaticClass(), &TApplication::StaticClass(),
       })
    registry.Register(*info);
}

}  // namespace ui
