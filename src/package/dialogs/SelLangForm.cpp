// TSelectLanguageForm and SelectLanguage.
#include "package/dialogs/SelLangForm.h"

#include <algorithm>

#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "package/dialogs/DialogFonts.h"
#include "package/dialogs/DialogImages.h"
#include "package/dialogs/FormControls.h"
#include "ui/Application.h"
#include "ui/ClassBuilder.h"

namespace package {

using namespace ui;

// Lets the user pick one of the package's languages and activates it. The free SelectLanguage adds
// every entry of LanguageEntries to the form, preselects the active one, and after OK passes the
// chosen entry to ActivateLanguage. The combo box sorts by name, so an item's position says
// nothing about its entry number; EntryIndexes, kept in step with the items, translates between
// the two in both directions.
const ClassInfo& TSelectLanguageForm::StaticClass() {
  static const ClassInfo info = ClassBuilder<TSelectLanguageForm, controls::TUIStateForm>().Build();
  return info;
}

TSelectLanguageForm::TSelectLanguageForm()
    : IconPaintBox(CreateFormControl<TPaintBox>(*this, "IconPaintBox", 8, 8, 32, 32)),
      SelectLabel(CreateFormControl<controls::TNewStaticText>(*this, "SelectLabel", 56, 8, 233, 39)),
      LangCombo(CreateFormControl<TComboBox>(*this, "LangCombo", 56, 56, 233, 21)),
      OKButton(CreateFormControl<TButton>(*this, "OKButton", 133, 93, 75, 23)),
      CancelButton(CreateFormControl<TButton>(*this, "CancelButton", 214, 93, 75, 23)) {
  SetName("SelectLanguageForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(297);
  SetClientHeight(125);
  Font().SetName("MS Sans Serif");
  Font().SetSize(8);

  IconPaintBox.OnPaint = [this](TObject* sender) { IconPaintBoxPaint(sender); };
  SelectLabel.SetAutoSize(false);
  SelectLabel.SetBounds(56, 8, 233, 39);
  SelectLabel.SetWordWrap(true);
  LangCombo.SetStyle(csDropDownList);
  // Must be set before the first AddLanguage, which relies on Add returning the sorted position.
  LangCombo.SetSorted(true);
  OKButton.SetDefault(true);
  OKButton.SetModalResult(mrOk);
  CancelButton.SetCancel(true);
  CancelButton.SetModalResult(mrCancel);

  // Scales the bounds set so far, so it comes after them. The captions below are in the language
  // that is active while the form is built.
  SetFormFont(*this);
  SetCaption(MessageTable[TMessageId::SelectLanguageCaption]);
  SelectLabel.SetCaption(MessageTable[TMessageId::SelectLanguageLabel]);
  OKButton.SetCaption(MessageTable[TMessageId::ButtonOK]);
  CancelButton.SetCaption(MessageTable[TMessageId::ButtonCancel]);
  Icon.LoadFromBytes(ApplicationIconBitmap());
  Icon.SetTransparentColor(RGB(0, 0, 255));
  Icon.SetTransparent(true);
}

void TSelectLanguageForm::AddLanguage(const std::string& languageName, int entryIndex) {
  int item = LangCombo.Items().Add(languageName);
  // Inserting at the item's own position keeps both lists parallel. If "English" is entry 0 and
  // "Dutch" entry 1, Dutch lands at item 0 and EntryIndexes becomes {1, 0}. Items added to the
  // combo by another way would break this.
  EntryIndexes.insert(EntryIndexes.begin() + item, entryIndex);
}

int TSelectLanguageForm::SelectedLanguage() const {
  int item = LangCombo.ItemIndex();
  // The test for a negative item has to come before the cast, which would turn -1 into a huge
  // index.
  return item >= 0 && item < static_cast<int>(EntryIndexes.size()) ? EntryIndexes[static_cast<std::size_t>(item)]
                                                                     : -1;
}

void TSelectLanguageForm::SelectLanguage(int entryIndex) {
  auto found = std::find(EntryIndexes.begin(), EntryIndexes.end(), entryIndex);
  // The offset in EntryIndexes is also the item number; -1 clears the choice.
  LangCombo.SetItemIndex(found == EntryIndexes.end() ? -1 : static_cast<int>(found - EntryIndexes.begin()));
}

// Drawn at its own size from the top left corner, even when SetFormFont has scaled the box.
void TSelectLanguageForm::IconPaintBoxPaint(TObject*) { IconPaintBox.Canvas().Draw(0, 0, Icon); }

bool SelectLanguage() {
  TApplication& application = Application();
  TSelectLanguageForm& form = TComponent::Create<TSelectLanguageForm>(application);
  // Destroys the form on every way out, as the application would otherwise keep it.
  struct FreeForm {
    TApplication& Owner;
    TSelectLanguageForm& Form;
    ~FreeForm() { Owner.DestroyComponent(Form); }
  } freeForm{application, form};
  for (std::size_t i = 0; i < LanguageEntries.size(); ++i)
    form.AddLanguage(LanguageEntries[i].LanguageName, static_cast<int>(i));
  form.SelectLanguage(ActiveLanguage);
  if (form.ShowModal() != mrOk) return false;
  int chosen = form.SelectedLanguage();
  // With no item chosen, OK leaves the active language as it is and still returns true; Cancel
  // returns earlier and changes nothing.
  if (chosen >= 0) ActivateLanguage(chosen);
  return true;
}

}  // namespace package
