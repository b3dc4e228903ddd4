// How objects and event handlers of the class library look to the host.
#pragma once

#include <cstdint>

#include "pascal/Value.h"

namespace pascal {

// Index of a class in the ClassLibrary; 0 is TObject, the root of all.
using ClassId = std::uint32_t;

// A reference to a native object: the engine never owns it. Class is the
// object's own (most derived registered) class, which `is` and `as` test.
struct ScriptObject {
  void* Instance = nullptr;
  ClassId Class = 0;
  bool IsNil() const { return Instance == nullptr; }
  friend bool operator==(const ScriptObject&, const ScriptObject&) = default;
};

// A script procedure assigned to an event (`Button.OnClick := @ButtonClick`).
// The host calls it with ScriptExec::RunProc(ProcNo, ...).
struct ScriptMethod {
  std::uint32_t ProcNo = NoProc;
  bool IsNil() const { return ProcNo == NoProc; }
  friend bool operator==(const ScriptMethod&, const ScriptMethod&) = default;
};

}  // namespace pascal
