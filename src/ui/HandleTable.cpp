// The table of window handles.
#include "ui/HandleTable.h"

#include <algorithm>

namespace ui {

HandleTable& HandleTable::Instance() {
  static HandleTable table;
  return table;
}

HWND HandleTable::Allocate(TWinControl& control) {
  HWND handle = Next;
  // Like real window handles: multiples of 4, never 0 nor HWND_BROADCAST.
  Next += 4;
  Controls[handle] = &control;
  Order.push_back(handle);
  return handle;
}

void HandleTable::Release(HWND handle) {
  Controls.erase(handle);
  std::erase(Order, handle);
}

TWinControl* HandleTable::Find(HWND handle) const {
  auto it = Controls.find(handle);
  return it == Controls.end() ? nullptr : it->second;
}

std::vector<HWND> HandleTable::Handles() const { return Order; }

}  // namespace ui
