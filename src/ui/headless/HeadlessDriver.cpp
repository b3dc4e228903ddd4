// The headless test driver.
#include "ui/headless/HeadlessDriver.h"

#include <stdexcept>

#include "ui/Application.h"
#include "ui/Input.h"
#include "ui/VirtualKeys.h"

namespace ui {

namespace {

// Turns user gestures into calls on the model's input functions. Mouse gestures first check that
// the control is shown, then deliver a press and a release at the same point. Keyboard gestures
// look up the focused control again before each delivery, because a handler may move the focus in
// between. Combo choices and system commands run through Guarded, and idle work and time run
// through the application's message loop.
void RequireShown(const TControl& control) {
  // A windowed control answers for itself; another kind counts as shown when it is visible and its
  // parent is showing.
  bool shown = dynamic_cast<const TWinControl*>(&control) ? control.Showing()
                                                          : control.Visible() && control.Parent() && control.Parent()->Showing();
  if (!shown) throw std::logic_error("The control " + control.Name() + " is not shown, so it cannot be clicked");
}

// The character a key makes (0: none).
char KeyCharacter(WORD key, TShiftState shift) {
  // With Ctrl held no character results, so PressKey delivers only the key down and key up.
  if (shift.Contains(ssCtrl)) return 0;
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_SPACE: return ' ';
    default: break;
  }
  // Letter keys carry the upper-case code: 'A' without Shift is 65 - 65 + 97, which is 'a'.
  if (key >= 'A' && key <= 'Z') return static_cast<char>(shift.Contains(ssShift) ? key : key - 'A' + 'a');
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  return 0;
}

// Folds both cases of a letter onto one key. 0 means that no key is known, and TypeText then sends
// the character alone.
WORD CharacterKey(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<WORD>(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return u;
  if (u == ' ') return VK_SPACE;
  return 0;
}

}  // namespace

TWinControl& HeadlessDriver::Focused() const {
  TWinControl* focused = FocusedControl();
  if (!focused) throw std::logic_error("No control has the focus");
  return *focused;
}

void HeadlessDriver::ClickAt(TControl& control, int x, int y, TShiftState shift) {
  RequireShown(control);
  DeliverMouseDown(control, mbLeft, shift, x, y);
  DeliverMouseUp(control, mbLeft, shift, x, y);
}

void HeadlessDriver::Click(TControl& control) { ClickAt(control, control.ClientWidth() / 2, control.ClientHeight() / 2); }

void HeadlessDriver::DoubleClick(TControl& control) {
  Click(control);
  // Click has already delivered the first press and release, so the double click comes on top of
  // them.
  DeliverDoubleClick(control, mbLeft, {}, control.ClientWidth() / 2, control.ClientHeight() / 2);
}

void HeadlessDriver::ClickListItem(TCustomListBox& list, int index, TShiftState shift) {
  if (index < 0 || index >= list.Items().Count()) throw std::logic_error("No such list item");
  TRect rect = list.ItemRect(index);
  ClickAt(list, rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2, shift);
}

void HeadlessDriver::ChooseComboItem(TCustomComboBox& combo, int index) {
  RequireShown(combo);
  if (index < 0 || index >= combo.Items().Count()) throw std::logic_error("No such combo box item");
  Guarded([&] {
    if (combo.CanFocus() && !combo.Focused()) combo.SetFocus();
    combo.SetDroppedDown(true);
    combo.SelectByUser(index);
  });
}

void HeadlessDriver::PressKey(WORD key, TShiftState shift) {
  bool consumed = DeliverKeyDown(Focused(), key, shift);
  char character = KeyCharacter(key, shift);
  // A key that the key-down step consumed makes no character.
  if (!consumed && character != 0) {
    bool alt = shift.Contains(ssAlt);
    // Alt with a letter sends the lower-case character even when Shift is held: 'F' arrives as
    // 'f'.
    if (alt && character != ' ') character = static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
    DeliverChar(Focused(), character, alt);
  }
  // Handling the key may have left no control focused; the key up is then dropped instead of
  // Focused() throwing.
  if (TWinControl* focused = FocusedControl()) DeliverKeyUp(*focused, key, shift);
}

void HeadlessDriver::TypeText(const std::string& text) {
  for (char c : text) {
    WORD key = CharacterKey(c);
    TShiftState shift;
    if (c >= 'A' && c <= 'Z') shift.Include(ssShift);
    // Punctuation has key 0, so the && skips the key down and the character is still delivered.
    bool consumed = key != 0 && DeliverKeyDown(Focused(), key, shift);
    if (!consumed) DeliverChar(Focused(), c);
    if (key != 0)
      if (TWinControl* focused = FocusedControl()) DeliverKeyUp(*focused, key, shift);
  }
}

void HeadlessDriver::TypeInto(TWinControl& control, const std::string& text) {
  RequireShown(control);
  control.SetFocus();
  TypeText(text);
}

void HeadlessDriver::CloseForm(TCustomForm& form) {
  Guarded([&] { form.Perform(WM_SYSCOMMAND, SC_CLOSE); });
}

void HeadlessDriver::ChooseSystemMenuItem(TCustomForm& form, UINT command) {
  Guarded([&] { form.Perform(WM_SYSCOMMAND, command); });
}

void HeadlessDriver::RunUntilIdle() { Application().ProcessMessages(); }

void HeadlessDriver::AdvanceTime(DWORD milliseconds) {
  // The clock moves before the loop runs, so that timers are checked against the new time.
  Widgets.AdvanceClock(milliseconds);
  Application().ProcessMessages();
}

}  // namespace ui
