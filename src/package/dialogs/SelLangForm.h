// TSelectLanguageForm, the language dialog of start-up: the languages of the
// package by name in alphabetical order, the active one chosen; OK makes the
// chosen one active.
#pragma once

#include <vector>

#include "controls/NewStaticText.h"
#include "controls/UIStateForm.h"
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/PaintBox.h"
#include "ui/graphics/Bitmap.h"

namespace package {

class TSelectLanguageForm : public controls::TUIStateForm {
  UI_CLASS(TSelectLanguageForm)
 public:
  // The dialog in the active language's dialog font, scaled to it.
  TSelectLanguageForm();

  ui::TPaintBox& IconPaintBox;
  controls::TNewStaticText& SelectLabel;
  ui::TComboBox& LangCombo;
  ui::TButton& OKButton;
  ui::TButton& CancelButton;

  // Adds languageName to LangCombo at its sorted place, for language entry
  // entryIndex.
  void AddLanguage(const std::string& languageName, int entryIndex);
  // The entry of the chosen item; -1 when none is chosen.
  int SelectedLanguage() const;
  // Chooses the item of entry entryIndex (none when it is not listed).
  void SelectLanguage(int entryIndex);

 private:
  void IconPaintBoxPaint(ui::TObject* sender);

  // The language entry of every LangCombo item, in the items' order.
  std::vector<int> EntryIndexes;
  ui::TBitmap Icon;
};

// The language dialog over every language entry; true when the user pressed
// OK, the chosen language being active then.
bool SelectLanguage();

}  // namespace package
