// The table of window handles: which windowed control a handle belongs to.
// Handles are never reused within a process, so a stale handle finds nothing.
#pragma once

#include <unordered_map>
#include <vector>

#include "ui/Messages.h"

namespace ui {

class TWinControl;

class HandleTable {
 public:
  static HandleTable& Instance();

  HWND Allocate(TWinControl& control);
  void Release(HWND handle);
  TWinControl* Find(HWND handle) const;
  // Allocated handles in allocation order.
  std::vector<HWND> Handles() const;

 private:
  std::unordered_map<HWND, TWinControl*> Controls;
  std::vector<HWND> Order;
  HWND Next = 0x00010010;
};

}  // namespace ui
