// Activation between the model and Qt: the window system reports each
// activation the model asked for only later, so two quick requests must not
// make the reports of the first one undo the second, for ever.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/qt/QtControlPeer.h"
#include "ui/qt/QtSession.h"

namespace ui {
namespace {

TEST(QtActivationTest, TwoQuickActivationsEndWithTheLastAndSettle) {
  cvtest::QtSession session;
  TForm& first = Application().CreateForm<TForm>();
  TForm& second = Application().CreateForm<TForm>();
  first.SetBounds(10, 10, 200, 100);
  second.SetBounds(50, 50, 200, 100);
  first.Show();
  second.Show();
  int activations = 0;
  first.OnActivate = [&](TObject*) { ++activations; };
  second.OnActivate = [&](TObject*) { ++activations; };

  first.SetFocus();
  second.SetFocus();
  for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();

  EXPECT_TRUE(second.Active());
  EXPECT_FALSE(first.Active());
  EXPECT_LE(activations, 4);
}

}  // namespace
}  // namespace ui
