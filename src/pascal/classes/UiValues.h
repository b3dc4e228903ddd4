// Values between the engine and the framework's registry: parameter stack
// positions and host temporaries on one side, ui::Value on the other, by the
// reflected type; objects as ScriptObject (engine) and ui::ObjectRef.
#pragma once

#include <memory>

#include "pascal/ClassLibrary.h"
#include "pascal/ParamStack.h"
#include "pascal/ScriptExec.h"
#include "ui/Reflection.h"

namespace pascal {

// The framework's reference to a script object; nil for nil. Raises
// ui::EReflectionError when the object's class is no framework class.
ui::ObjectRef UiObjectOf(const ClassLibrary& library, const ui::ClassRegistry& registry, ScriptObject object);
// The script's reference to a framework object, tagged with its own class or,
// when the library lacks that, its nearest ancestor the library has.
ScriptObject ScriptObjectOf(const ClassLibrary& library, const ui::ObjectRef& object);

ui::Value ReadUiValue(const ParamStack& stack, int position, const ui::TypeRef& type, const ClassLibrary& library,
                      const ui::ClassRegistry& registry);
void WriteUiValue(ParamStack& stack, int position, const ui::TypeRef& type, const ui::Value& value,
                  const ClassLibrary& library);

// Whether UiTemporary takes values of the type: the script procedure of an
// event is called with host temporaries, which hold no records and no sets.
bool UiFitsTemporary(const ui::TypeRef& type);

// A host temporary holding value, for passing an event's argument to RunProc,
// and the value read back from it after the call (for var parameters).
std::unique_ptr<ScriptVariable> UiTemporary(const ui::TypeRef& type, const ui::Value& value,
                                            const ClassLibrary& library);
ui::Value ReadUiTemporary(const ScriptVariable& variable, const ui::TypeRef& type, const ClassLibrary& library,
                          const ui::ClassRegistry& registry);

}  // namespace pascal
