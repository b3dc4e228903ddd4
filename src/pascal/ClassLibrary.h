// The run-time class library: the classes a script can use, built from class
// importers. An importer names a class and its parent and lists its members,
// each with its Pascal declaration and native handlers; the library keeps
// the class chain for `is`/`as` and writes the declarations the compiler
// reads (Declarations()), so that what a script compiles against and what
// it runs against come from the same table.
//
// Objects are native pointers: the native side creates them (a constructor
// handler), owns them (usually through their owner), and destroys them when
// a script calls Free (the Destroy of the nearest class that has one).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/ClassTypes.h"

namespace pascal {

class ParamStack;
class ScriptExec;

// self is the object (null for a constructor). The stack follows the rule
// of ParamStack.h: a method's parameters last-first then its result; a
// constructor's parameters then the new object as result; a property read
// has its index parameters then the value as result; a property write has
// the value at position 0 and the index parameters above it, last-first
// (as a procedure Set(Index...; Value) would have them). False reports
// failure (run-time error "Could not call proc"); a C++ exception travels
// into the script.
using MemberHandler = std::function<bool(ScriptExec& exec, void* self, ParamStack& stack)>;

struct ClassMember {
  // "constructor Create(AOwner: TComponent);"
  // "function GetItemPath(Index: Integer): String;"  "procedure Refresh;"
  // "property Checked[Index: Integer]: Boolean;"  "property Caption: String;"
  // "property Strings[Index: Integer]: String; default;" (the default indexed property: List[i])
  // A property is readable when Read is set and writable when Write is set.
  std::string Declaration;
  MemberHandler Read;   // constructors and methods: the call itself
  MemberHandler Write;  // properties only
};

struct ClassImporter {
  std::string Name;                // as scripts write it: "TButton"
  std::string Parent = "TObject";  // must be in the library already
  std::vector<ClassMember> Members;
  // Frees an instance; classes without one use their parent's.
  std::function<void(void* self)> Destroy;
};

constexpr ClassId NoClass = 0xFFFFFFFFu;

class ClassLibrary {
 public:
  ClassLibrary();  // holds TObject (id 0), whose only member is Free
  ClassLibrary(const ClassLibrary&) = delete;
  ClassLibrary& operator=(const ClassLibrary&) = delete;

  // Types the members use, as Pascal type declarations:
  // "type TAlign = (alNone, alTop); TNotifyEvent = procedure(Sender: TObject);"
  // Classes may be named before they are added (the declarations are
  // written with forward class declarations).
  void AddTypes(std::string declarations);
  // The class's id. A second class of the same name replaces nothing: the
  // first one stays and its id is returned.
  ClassId Add(ClassImporter importer);

  ClassId FindClass(std::string_view name) const;  // any case; NoClass when unknown
  std::size_t ClassCount() const { return classes_.size(); }
  const ClassImporter& Class(ClassId id) const { return classes_.at(id).Importer; }
  ClassId ParentOf(ClassId id) const { return classes_.at(id).Parent; }
  bool InheritsFrom(ClassId cls, ClassId ancestor) const;
  // The member of that name (any case) in the class or its ancestors.
  const ClassMember* FindMember(ClassId cls, std::string_view name) const;
  // The Destroy of the class or of its nearest ancestor that has one.
  const std::function<void(void*)>* FindDestroy(ClassId cls) const;

  // Pascal declarations of everything above, for the compiler.
  std::string Declarations() const;

 private:
  struct Entry {
    ClassImporter Importer;
    ClassId Parent = NoClass;
    std::vector<std::string> MemberNames;  // upper case, by member
  };
  std::vector<std::string> typeTexts_;
  std::vector<Entry> classes_;
};

// The member name of a declaration: "property Checked[...]..." gives "CHECKED".
std::string MemberNameOf(std::string_view declaration);

}  // namespace pascal
