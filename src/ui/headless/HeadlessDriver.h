// The test driver of the headless widgetset: acts as the user. Each call
// acts at once; queued variants (Later) act when the message loop next has
// nothing else to do, which is how a test drives a modal form from outside
// its ShowModal loop. Keys go to the focused control with the dialog
// manager's rules (Tab, Enter, Esc, Alt+accelerator, arrows, Space).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/ComboBox.h"
#include "ui/Control.h"
#include "ui/Forms.h"
#include "ui/ListBox.h"
#include "ui/headless/HeadlessWidgetset.h"

namespace ui {

class HeadlessDriver {
 public:
  explicit HeadlessDriver(HeadlessWidgetset& widgetset) : Widgets(widgetset) {}

  // A left click in the middle of the control (std::logic_error when it is not shown).
  void Click(TControl& control);
  void ClickAt(TControl& control, int x, int y, TShiftState shift = {});
  void DoubleClick(TControl& control);
  // A click on an item (with ssCtrl: toggles it in a multi-select list).
  void ClickListItem(TCustomListBox& list, int index, TShiftState shift = {});
  void ToggleListItem(TCustomListBox& list, int index) { ClickListItem(list, index, {ssCtrl}); }
  // Opens the list and chooses the item.
  void ChooseComboItem(TCustomComboBox& combo, int index);

  // A key pressed and released on the focused control; with ssAlt and a
  // letter or digit also the Alt+character (accelerators).
  void PressKey(WORD key, TShiftState shift = {});
  // Characters typed into the focused control.
  void TypeText(const std::string& text);
  // Focuses control, then types.
  void TypeInto(TWinControl& control, const std::string& text);

  // The close box, and a command of the system menu.
  void CloseForm(TCustomForm& form);
  void ChooseSystemMenuItem(TCustomForm& form, UINT command);

  // Runs action when the message loop is next idle (inside a modal loop).
  void Later(std::function<void()> action) { Widgets.QueueAction(std::move(action)); }

  void AnswerNextMessageBox(int id) { Widgets.QueueMessageBoxAnswer(id); }
  void AnswerNextFolderBrowser(std::optional<std::string> folder) { Widgets.QueueFolderAnswer(std::move(folder)); }
  void AnswerNextOpenFileName(std::optional<std::string> file) { Widgets.QueueOpenFileAnswer(std::move(file)); }
  const std::vector<ShownMessageBox>& MessageBoxes() const { return Widgets.MessageBoxes(); }

  // Handles posted messages, queued actions and due timers until none is left.
  void RunUntilIdle();
  // Moves the clock on and fires the timers that became due.
  void AdvanceTime(DWORD milliseconds);

  // The focused control (std::logic_error when none).
  TWinControl& Focused() const;

 private:
  HeadlessWidgetset& Widgets;
};

}  // namespace ui
