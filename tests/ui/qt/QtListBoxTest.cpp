// List boxes on Qt: the model draws the items (owner-drawn through
// OnDrawItem and OnMeasureItem, standard ones in its own look), the clicks
// on the widget choose the item the model has at that place, and scrolling
// moves the model's TopIndex both ways.
#include "ui/qt/QtListBox.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtSession.h"
#include "ui/qt/Screenshot.h"

namespace ui {
namespace {

// Gives each of eight items its own colour, so that a pixel grabbed from the widget tells which
// item was drawn there. The fixture builds the form and an owner-drawn list, and its OnDrawItem
// handler fills a row with the item's colour, or white when selected. Tests change the model, the
// scroll bar or click the viewport, then compare pixels, the chosen item and the top index. They
// show the form themselves, after any change of style or handlers.
constexpr TColor ItemColors[] = {clRed, clGreen, clBlue, clYellow, clTeal, clPurple, clOlive, clNavy};

class QtListBoxTest : public ::testing::Test {
 protected:
  QtListBoxTest() : Form(Application().CreateForm<TForm>()), List(TComponent::Create<TListBox>(Form)) {
    Form.SetClientWidth(200);
    Form.SetClientHeight(200);
    List.SetParent(&Form);
    List.SetBounds(10, 10, 150, 104);  // a client height of 100: five items of 20
    List.SetStyle(lbOwnerDrawFixed);
    List.SetItemHeight(20);
    for (int i = 0; i < 8; ++i) List.Items().Add("Item " + std::to_string(i));
    List.OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
      // The index goes straight into ItemColors, so a test that adds items must not go beyond its
      // eight entries. White is not among them, which keeps a selected row distinguishable.
      List.Canvas().Brush().SetColor(state.Contains(odSelected) ? clWhite : ItemColors[index]);
      List.Canvas().FillRect(rect);
    };
  }

  QAbstractScrollArea& Widget() { return *dynamic_cast<QAbstractScrollArea*>(QtWidgetOf(List)); }
  // Grabbing renders the viewport at that moment, so no pending paint event has to be waited for.
  // The coordinates are the viewport's, without the frame.
  QRgb ViewPixel(int x, int y) { return Widget().viewport()->grab().toImage().pixel(x, y); }
  static QRgb Rgb(TColor color) {
    // System colours such as clHighlight are no RGB values themselves and must be resolved before
    // their channels are read.
    TColor rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  }

  cvtest::QtSession Session;
  TForm& Form;
  TListBox& List;
};

TEST_F(QtListBoxTest, OnDrawItemPaintsTheVisibleItemsFromTheTop) {
  Form.Show();
  // Samples the middle of each row: item 3 covers y 60 to 79 and is read at 70.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ViewPixel(20, i * 20 + 10), Rgb(ItemColors[i])) << i;
  List.SetItemIndex(1);
  EXPECT_EQ(ViewPixel(20, 30), Rgb(clWhite));
  List.SetTopIndex(2);
  EXPECT_EQ(ViewPixel(20, 10), Rgb(ItemColors[2]));
}

TEST_F(QtListBoxTest, AClickChoosesTheItemAtThatPlace) {
  Form.Show();
  int clicks = 0;
  List.OnClick = [&](TObject*) { ++clicks; };
  // y is 45, inside the third row, which covers 40 to 59.
  cvtest::ClickWidget(*Widget().viewport(), QPoint(30, 2 * 20 + 5));
  EXPECT_EQ(List.ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(List.Focused());
  EXPECT_EQ(ViewPixel(20, 45), Rgb(clWhite));
}

TEST_F(QtListBoxTest, VariableHeightsComeFromOnMeasureItem) {
  List.SetStyle(lbOwnerDrawVariable);
  List.OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + index * 5; };
  Form.Show();
  // Items 0, 1, 2 are 10, 15 and 20 high: item 2 starts at 25.
  EXPECT_EQ(ViewPixel(20, 30), Rgb(ItemColors[2]));
  // y 12 is in item 1, which covers 10 to 24; with the fixed height of 20 it would have hit item
  // 0.
  cvtest::ClickWidget(*Widget().viewport(), QPoint(30, 12));
  EXPECT_EQ(List.ItemIndex(), 1);
}

TEST_F(QtListBoxTest, ScrollingMovesTheTopIndexBothWays) {
  Form.Show();
  QScrollBar& bar = *Widget().verticalScrollBar();
  EXPECT_EQ(bar.maximum(), 3);  // eight items, five shown
  // The bar counts items, not pixels, so its value is the top index itself.
  bar.setValue(2);
  EXPECT_EQ(List.TopIndex(), 2);
  List.SetTopIndex(1);
  EXPECT_EQ(bar.value(), 1);
  // Seven items with five shown leave two steps to scroll.
  List.Items().Delete(7);
  EXPECT_EQ(bar.maximum(), 2);
}

TEST_F(QtListBoxTest, AStandardListShowsItsStringsInTheModelsLook) {
  List.SetStyle(lbStandard);
  List.OnDrawItem = nullptr;
  List.SetItemIndex(0);
  Form.Show();
  QImage view = Widget().viewport()->grab().toImage();
  int highlight = 0;
  int ink = 0;
  // Read after the style change, since a standard list need not keep the 20 pixels set for the
  // owner-drawn one.
  int lineHeight = List.ItemHeight();
  for (int y = 0; y < lineHeight; ++y)
    for (int x = 0; x < 100; ++x) highlight += view.pixel(x, y) == Rgb(clHighlight);
  // Ink is counted in the second row because that one is not selected: there, dark pixels are text
  // and not highlight.
  for (int y = lineHeight; y < 2 * lineHeight; ++y)
    for (int x = 0; x < 100; ++x) ink += qGray(view.pixel(x, y)) < 128;
  EXPECT_GT(highlight, 100);
  EXPECT_GT(ink, 5);
}

}  // namespace
}  // namespace ui
