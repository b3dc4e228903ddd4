// Owner-drawn combo boxes on Qt: the chosen item in the box and the items of
// the list are painted by the model's OnDrawItem; heights come from the model.
#include "ui/qt/QtComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtSession.h"

namespace ui {
namespace {

class QtComboBoxTest : public ::testing::Test {
 protected:
  QtComboBoxTest() : Form(Application().CreateForm<TForm>()), Combo(TComponent::Create<TComboBox>(Form)) {
    Combo.SetParent(&Form);
    Combo.SetBounds(10, 10, 160, 24);
    Combo.SetStyle(csOwnerDrawFixed);
    Combo.SetItemHeight(18);
    Combo.Items().Add("Red");
    Combo.Items().Add("Blue");
    // Notes each item asked for and fills it with a plain colour, red for item 0 and blue for the
    // others, so that the tests can find the model's painting in the widget's pixels.
    Combo.OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
      Drawn.push_back(index);
      if (state.Contains(odComboBoxEdit)) DrawnInBox = true;
      Combo.Canvas().Brush().SetColor(index == 0 ? clRed : clBlue);
      Combo.Canvas().FillRect(rect);
    };
  }
  // The tests ask for the widget only after Form.Show().
  QComboBox& Box() { return *dynamic_cast<QComboBox*>(QtWidgetOf(Combo)); }

  // Declared first, so the session exists before the form is created and outlives the other
  // members.
  cvtest::QtSession Session;
  TForm& Form;
  TComboBox& Combo;
  std::vector<int> Drawn;
  bool DrawnInBox = false;
};

TEST_F(QtComboBoxTest, TheChosenItemIsPaintedByTheModelInTheBox) {
  Combo.SetItemIndex(1);
  Form.Show();
  QImage image = Box().grab().toImage();
  EXPECT_TRUE(DrawnInBox);
  int blue = 0;
  // Counts pure blue, the colour OnDrawItem uses for item 1; an item drawn by Qt itself would show
  // text instead of such an area.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) blue += image.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blue, 100);
}

TEST_F(QtComboBoxTest, TheListsItemsAreDrawnAndSizedByTheModel) {
  Form.Show();
  QAbstractItemView& view = *Box().view();
  EXPECT_EQ(view.sizeHintForRow(0), 18);
  // Showing the form may already have painted items; from here on only the drawing for the open
  // list counts.
  Drawn.clear();
  Combo.SetDroppedDown(true);
  ASSERT_TRUE(view.isVisible());
  // Grabbing paints the list at once, without waiting for the event loop.
  view.viewport()->grab();
  Combo.SetDroppedDown(false);
  EXPECT_FALSE(view.isVisible());
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 0), Drawn.end());
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 1), Drawn.end());
}

// The keys go to the model, which types; the widget's edit shows the result.
TEST_F(QtComboBoxTest, TextTypedIntoAnEditableBoxIsShownByItsEdit) {
  Combo.SetStyle(csDropDown);
  // Becomes item 2, after Red and Blue. "Bl" also begins "Blue" at index 1, so the index 2
  // expected below shows that the exact match wins.
  Combo.Items().Add("Bl");
  Form.Show();
  Combo.SetFocus();
  ASSERT_TRUE(Box().isEditable());
  cvtest::TypeText(*Box().lineEdit(), "Bl");
  EXPECT_EQ(Combo.Text(), "Bl");
  EXPECT_EQ(Box().lineEdit()->text(), "Bl");
  EXPECT_EQ(Combo.ItemIndex(), 2);
  EXPECT_EQ(Box().currentIndex(), 2);
}

}  // namespace
}  // namespace ui
