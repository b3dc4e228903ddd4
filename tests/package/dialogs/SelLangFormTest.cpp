/*
 * Drives the dialog in which the user picks the language. SelectLanguage blocks while the dialog
 * is open, so the steps are queued with Driver().Later before the call and copy what they see into
 * locals for the checks afterwards. A list item and a language entry have different numbers, since
 * the list is sorted by name. OK switches the global language state; cancelling leaves it alone.
 */
#include "package/dialogs/SelLangForm.h"

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "package/dialogs/DialogImages.h"
#include "ui/headless/HeadlessRender.h"

namespace {

using package::TMessageId;
using package::TSelectLanguageForm;

// Three languages, not in the order of their names; German is active.
class SelLangFormTest : public cvtest::DialogTest {
 protected:
  SelLangFormTest() {
    UseLanguages({cvtest::LanguageFromSource("English", "Nederlands"), cvtest::LanguageFromSource("German", "Deutsch"),
                  cvtest::LanguageFromSource("English", "English")},
                 1);
    // A copy taken after German is activated, because choosing another language replaces the
    // global table.
    German = package::MessageTable;
  }

  TSelectLanguageForm& Shown() { return ShownForm<TSelectLanguageForm>(); }

  package::TMessageTable German;
};

TEST_F(SelLangFormTest, LanguagesAreListedByNameWithTheActiveOneChosen) {
  std::vector<std::string> items;
  std::vector<int> entries;
  int chosen = -1;
  std::string caption;
  std::string label;
  Driver().Later([&] {
    TSelectLanguageForm& form = Shown();
    // The initial choice is read before the loop, which selects the items one after another and so
    // overwrites it.
    chosen = form.LangCombo.ItemIndex();
    caption = form.Caption();
    label = form.SelectLabel.Caption();
    for (int i = 0; i < form.LangCombo.Items().Count(); ++i) {
      items.push_back(form.LangCombo.Items().Strings(i));
      form.LangCombo.SetItemIndex(i);
      entries.push_back(form.SelectedLanguage());
    }
    Driver().Click(form.CancelButton);
  });
  EXPECT_FALSE(package::SelectLanguage());
  EXPECT_EQ(items, (std::vector<std::string>{"Deutsch", "English", "Nederlands"}));
  // Item numbers map to entry numbers: Deutsch is item 0 but entry 1, English 1 and 2, Nederlands
  // 2 and 0. Using the item number as the entry would activate the wrong language.
  EXPECT_EQ(entries, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(caption, German[TMessageId::SelectLanguageCaption]);
  EXPECT_EQ(label, German[TMessageId::SelectLanguageLabel]);
}

TEST_F(SelLangFormTest, OKActivatesTheChosenLanguage) {
  Driver().Later([&] {
    Driver().ChooseComboItem(Shown().LangCombo, 2);  // Nederlands, entry 0
    Driver().Click(Shown().OKButton);
  });
  EXPECT_TRUE(package::SelectLanguage());
  EXPECT_EQ(package::ActiveLanguage, 0);
  EXPECT_EQ(package::ActiveLanguageRecord.LanguageName, "Nederlands");
  // The entry named Nederlands is built from the English messages, so its Cancel text must differ
  // from the German one.
  EXPECT_NE(package::MessageTable[TMessageId::ButtonCancel], German[TMessageId::ButtonCancel]);
}

TEST_F(SelLangFormTest, CancelAndTheCloseBoxKeepTheActiveLanguage) {
  for (bool closeBox : {false, true}) {
    Driver().Later([&] {
      // English is selected before leaving, so a dialog that applied the choice at once would be
      // noticed.
      Driver().ChooseComboItem(Shown().LangCombo, 1);
      if (closeBox) Driver().CloseForm(Shown());
      else Driver().Click(Shown().CancelButton);
    });
    EXPECT_FALSE(package::SelectLanguage()) << closeBox;
    EXPECT_EQ(package::ActiveLanguage, 1) << closeBox;
    EXPECT_EQ(package::MessageTable, German) << closeBox;
  }
}

TEST_F(SelLangFormTest, TheApplicationIconIsPaintedTransparently) {
  ui::TBitmap icon;
  icon.LoadFromBytes(package::ApplicationIconBitmap());
  ASSERT_EQ(icon.Width(), 32);
  ASSERT_EQ(icon.Height(), 32);
  ASSERT_EQ(icon.Pixel(0, 0), ui::RGB(0, 0, 255));
  ui::TBitmap rendered;
  ui::TColor formColour = 0;
  Driver().Later([&] {
    ui::RenderWindow(Shown(), rendered);
    formColour = ui::ColorToRGB(Shown().Color());
    Driver().Click(Shown().CancelButton);
  });
  EXPECT_FALSE(package::SelectLanguage());
  // The paint box lies at (8, 8).
  EXPECT_EQ(rendered.Pixel(8, 8), formColour);
  // The icon's centre is drawn as it is, while its blue corner lets the form's colour through.
  EXPECT_EQ(rendered.Pixel(8 + 16, 8 + 16), icon.Pixel(16, 16));
  EXPECT_NE(icon.Pixel(16, 16), ui::RGB(0, 0, 255));
}

}  // namespace
