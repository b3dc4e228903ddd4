// Class importers made from the framework's reflection: each registered
// class becomes a class of the script's class library with a constructor,
// its properties (published and public, indexed ones too), its methods and
// its events, so that what a script can reach is what the framework
// declares, and a new framework class (the wizard's) reaches scripts by
// registering itself, without a change to the engine.
//
// Objects the script creates: a component is adopted by the owner given to
// Create and dies with it; one created with nil owner, and any other object,
// belongs to the script, which frees it (Free). Free on a component with an
// owner takes it out of the owner first.
//
// An event property takes a script procedure (`Button.OnClick := @Clicked`)
// and the framework then calls it through ScriptExec::RunProc, arguments as
// the event declares them, var arguments read back. A run-time error in the
// handler leaves as the exception the script raised, or ScriptRuntimeError,
// to the code that fired the event. An event with a parameter that host
// temporaries cannot hold (a record, a set) is left out.
//
// NOTE: a handler refers to the executor that assigned it, so an object must
// not fire script events after its executor is gone; and every handler
// refers to the registry's entries, which must outlive the library.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/ClassLibrary.h"
#include "ui/Reflection.h"

namespace pascal {

class UiClassImporter {
 public:
  explicit UiClassImporter(ClassLibrary& library, const ui::ClassRegistry& registry = ui::ClassRegistry::Instance());
  UiClassImporter(const UiClassImporter&) = delete;
  UiClassImporter& operator=(const UiClassImporter&) = delete;

  // Adds the class, its parents first and then the classes its members
  // name, with the types they use; a class already in the library is left
  // as it is. Returns its id. Raises ui::EReflectionError for a class the
  // registry does not have.
  ClassId Import(std::string_view className);

  // The engine's standard classes, in their order (TPersistent, TComponent,
  // TStrings, ... TNotebook). Returns the names the registry does not have.
  std::vector<std::string> ImportStandardClasses();

  // A member whose types the engine cannot pass or that names an unknown
  // class or enumeration is left out; these are "TButton.Foo: why".
  const std::vector<std::string>& SkippedMembers() const { return Skipped; }

 private:
  ClassId Add(const ui::ClassInfo& info);
  bool KnowsClassesOf(const ui::TypeRef& type, std::vector<const ui::ClassInfo*>& referenced) const;

  ClassLibrary& Library;
  const ui::ClassRegistry& Registry;
  std::set<std::string> DeclaredTypes;
  std::vector<std::string> Skipped;
};

}  // namespace pascal
