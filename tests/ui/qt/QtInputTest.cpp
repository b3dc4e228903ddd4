// Qt keys as the model's virtual keys, and the shift state of modifiers and buttons.
#include "ui/qt/QtInput.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include "ui/VirtualKeys.h"

namespace ui {
namespace {

// Checks two translations by calling them directly, with no window or session: a key event to a
// virtual key code, and Qt's modifiers and mouse buttons to the model's shift state and button.
// The keys run through a table, the shift states through single calls.
TEST(QtInputTest, KeysBecomeVirtualKeys) {
  struct Case {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    WORD Expected;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_Ampersand, Qt::ShiftModifier, '7'},  // Shift+7 on a US keyboard
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
      {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
      {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
      {Qt::Key_F4, Qt::AltModifier, VK_F4},
      {Qt::Key_Alt, Qt::AltModifier, VK_MENU},
      {Qt::Key_5, Qt::KeypadModifier, 0x65},  // VK_NUMPAD5
      {Qt::Key_Minus, Qt::NoModifier, 0xBD},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    // The event carries just a key and modifiers, with no text or native code, so the result has
    // to follow from those two. That is how Key_5 gives 0x65 with the keypad modifier but would be
    // a plain digit without it.
    QKeyEvent event(QEvent::KeyPress, c.Key, c.Modifiers);
    EXPECT_EQ(VirtualKeyOf(event), c.Expected) << std::hex << c.Key;
  }
}

TEST(QtInputTest, ModifiersAndButtonsMakeTheShiftState) {
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), (TShiftState{ssShift, ssCtrl}));
  EXPECT_EQ(ShiftStateOf(Qt::AltModifier, Qt::LeftButton | Qt::RightButton), (TShiftState{ssAlt, ssLeft, ssRight}));
  // The keypad modifier has no counterpart in the shift state and has to vanish, leaving the
  // button alone.
  EXPECT_EQ(ShiftStateOf(Qt::KeypadModifier, Qt::MiddleButton), (TShiftState{ssMiddle}));
  // Starts as a different button, so that mbRight afterwards proves the output was written.
  TMouseButton button = mbLeft;
  EXPECT_TRUE(MouseButtonOf(Qt::RightButton, button));
  EXPECT_EQ(button, mbRight);
  // The model has no such button, which is reported by returning false.
  EXPECT_FALSE(MouseButtonOf(Qt::BackButton, button));
}

}  // namespace
}  // namespace ui
