// Places a control of a dialog as its form resource would: owned by the
// form, named, on it, at its design bounds.
#pragma once

#include "ui/Control.h"

namespace package {

template <class T>
T& CreateFormControl(ui::TWinControl& form, const char* name, int left, int top, int width, int height) {
  T& control = ui::TComponent::Create<T>(form);
  control.SetName(name);
  control.SetParent(&form);
  control.SetBounds(left, top, width, height);
  return control;
}

}  // namespace package
