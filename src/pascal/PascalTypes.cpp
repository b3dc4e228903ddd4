// Type compatibility of the compiler.
#include "pascal/PascalTypes.h"

namespace pascal {

// Answers the questions about types that the parser asks while checking: looking up class members
// along the Parent chain, sorting ordinals into families, comparing types by structure and naming
// them for messages. SameFamily decides whether values mix, while SameType is stricter and also
// looks at storage. SameType and SameSignature call each other for procedural types. The
// predicates accept null and answer false.
const MemberDecl* ClassDecl::Find(const std::string& upper) const {
  for (const ClassDecl* c = this; c; c = c->Parent) {
    auto it = c->ByName.find(upper);
    if (it != c->ByName.end()) return it->second;
  }
  return nullptr;
}

// The nearest class wins, so a default property declared in a derived class hides the one of its
// parent.
const MemberDecl* ClassDecl::DefaultProperty() const {
  for (const ClassDecl* c = this; c; c = c->Parent)
    for (const auto& m : c->Members)
      if (m->IsDefault) return m.get();
  return nullptr;
}

// A class counts as inheriting from itself; a null argument gives false.
bool ClassDecl::InheritsFrom(const ClassDecl* other) const {
  for (const ClassDecl* c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

bool IsOrdinal(const PType* t) { return t && (t->Kind == PKind::Ordinal || t->Kind == PKind::CharLiteral); }

bool IsInteger(const PType* t) {
  // Relies on the integer kinds standing first in OrdinalKind, with S64 as the last of them.
  return t && t->Kind == PKind::Ordinal && t->Ordinal <= OrdinalKind::S64;
}

bool IsBoolean(const PType* t) { return t && t->Kind == PKind::Ordinal && t->Ordinal == OrdinalKind::Boolean; }

bool IsChar(const PType* t) {
  return t && ((t->Kind == PKind::Ordinal && t->Ordinal == OrdinalKind::Char) || t->Kind == PKind::CharLiteral);
}

bool IsStringLike(const PType* t) { return t && (t->Kind == PKind::String || IsChar(t)); }

bool SameFamily(const PType* a, const PType* b) {
  if (!IsOrdinal(a) || !IsOrdinal(b)) return false;
  // As soon as one side belongs to a group, both have to: Byte and Integer mix, Byte and Char do
  // not. What gets past the three tests are enumerations.
  if (IsInteger(a) || IsInteger(b)) return IsInteger(a) && IsInteger(b);
  if (IsChar(a) || IsChar(b)) return IsChar(a) && IsChar(b);
  if (IsBoolean(a) || IsBoolean(b)) return IsBoolean(a) && IsBoolean(b);
  // Without the null test two types lacking a Base would count as the same enumeration.
  return a->Base && a->Base == b->Base;
}

bool SameSignature(const ProcSig& a, const ProcSig& b) {
  if (a.Params.size() != b.Params.size()) return false;
  if ((a.Result == nullptr) != (b.Result == nullptr)) return false;
  if (a.Result && !SameType(a.Result, b.Result)) return false;
  for (std::size_t i = 0; i < a.Params.size(); ++i) {
    // Only the way of passing counts, so a const parameter matches a value parameter, and var
    // matches out.
    if (a.Params[i].ByRef() != b.Params[i].ByRef()) return false;
    if (!SameType(a.Params[i].Type, b.Params[i].Type)) return false;
  }
  return true;
}

bool SameType(const PType* a, const PType* b) {
  if (a == b) return true;
  if (!a || !b || a->Kind != b->Kind) return false;
  switch (a->Kind) {
    case PKind::Ordinal:
      // The bounds are not compared: 0..5 and 0..200 are both stored as U8 and are the same type,
      // while 0..300 is not.
      return SameFamily(a, b) && a->Ordinal == b->Ordinal;
    case PKind::Float:
    case PKind::String:
      return true;
    case PKind::Set:
      // The element bounds do not matter, so "set of 0..7" equals "set of 0..200".
      return SameFamily(a->Element, b->Element);
    case PKind::DynArray:
      return SameType(a->Element, b->Element);
    case PKind::StaticArray:
      return a->Low == b->Low && a->High == b->High && SameType(a->Element, b->Element);
    case PKind::Class:
      return a->Class == b->Class;
    case PKind::ProcType:
      return SameSignature(a->Sig, b->Sig);
    default:
      // Records, among others, are the same only when both pointers are, which the first line has
      // already tested.
      return false;
  }
}

std::string TypeName(const PType* t) {
  if (!t) return "?";
  // A declared name wins over the description built from the structure below.
  if (!t->Name.empty()) return t->Name;
  switch (t->Kind) {
    case PKind::Void: return "no value";
    // An unnamed enumeration shows up as its range too, with three names as "0..2".
    case PKind::Ordinal: return std::to_string(t->Low) + ".." + std::to_string(t->High);
    case PKind::Float: return "Extended";
    case PKind::String: return "String";
    case PKind::Set: return "set of " + TypeName(t->Element);
    case PKind::Record: return "record";
    case PKind::StaticArray: return "array[" + std::to_string(t->Low) + ".." + std::to_string(t->High) + "] of " +
                                    TypeName(t->Element);
    case PKind::DynArray: return "array of " + TypeName(t->Element);
    case PKind::Class: return "class";
    case PKind::ProcType: return t->Sig.Result ? "function" : "procedure";
    case PKind::Nil: return "nil";
    case PKind::ConstArray: return "array of const";
    case PKind::CharLiteral: return "Char";
  }
  return "?";
}

}  // namespace pascal
