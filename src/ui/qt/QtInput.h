// Qt input in the model's terms: key codes as Windows virtual keys, the
// modifier and button state as TShiftState, and the guarded calls every peer
// makes into the model, so that no exception of a handler unwinds through Qt.
#pragma once

#include <Qt>

#include "ui/Control.h"

class QKeyEvent;
class QMouseEvent;

namespace ui {

// The virtual key of a Qt key (0 for keys the model has no code for).
// Shifted symbols map to their unshifted key, as a US keyboard types them.
WORD VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The model's button; false for buttons it does not know (back, forward...).
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& result);

// Counts input delivered to the model, so that the widgetset can tell whether
// processing Qt's events delivered anything.
unsigned long DeliveredInputCount();
// True while model code runs for Qt (input, painting, measuring): a Qt
// handler is then on the stack.
bool ModelCalledFromQt();

// Runs model code for Qt: exceptions go to the application's exception
// handler, never through Qt.
template <class Action>
void CallModelFromQt(Action&& action);
// CallModelFromQt for input, which is counted.
template <class Action>
void DeliverFromQt(Action&& action);

namespace detail {
void CountDelivery();
// Depth of model calls from Qt.
class ModelCallScope {
 public:
  ModelCallScope();
  ~ModelCallScope();
  ModelCallScope(const ModelCallScope&) = delete;
  ModelCallScope& operator=(const ModelCallScope&) = delete;
};
}  // namespace detail

}  // namespace ui

#include "ui/Input.h"

namespace ui {

template <class Action>
void CallModelFromQt(Action&& action) {
  detail::ModelCallScope scope;
  Guarded(std::forward<Action>(action));
}

template <class Action>
void DeliverFromQt(Action&& action) {
  detail::CountDelivery();
  CallModelFromQt(std::forward<Action>(action));
}

}  // namespace ui
