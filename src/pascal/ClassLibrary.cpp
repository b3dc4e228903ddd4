// The class library: class chain, member look-up, and the declarations the
// compiler reads.
#include "pascal/ClassLibrary.h"

#include <stdexcept>

namespace pascal {

namespace {

// Keeps the table of script classes and answers look-ups by name, ancestry and member, ignoring
// ASCII case by comparing upper-case copies. Ids are indexes into classes_, with the root at 0.
// Add requires the parent to be present, so a parent's id is smaller than its child's; the walks
// up the chain therefore end at the root, and Declarations can write classes in table order. Types
// and classes have to be added before Declarations is called for them to appear in its text.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Skips the first word and whatever separates it from the second, then takes the second:
// "procedure Refresh;" gives REFRESH. A text with only one word gives an empty name.
std::string MemberNameOf(std::string_view declaration) {
  std::size_t at = declaration.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) return {};
  while (at < declaration.size() && IsNameChar(declaration[at])) ++at;  // the keyword
  while (at < declaration.size() && !IsNameChar(declaration[at])) ++at;
  std::size_t end = at;
  while (end < declaration.size() && IsNameChar(declaration[end])) ++end;
  return Upper(declaration.substr(at, end - at));
}

ClassLibrary::ClassLibrary() {
  Entry root;
  root.Importer.Name = "TObject";
  // Parent defaults to "TObject", which would make the root name itself. Its Entry::Parent stays
  // NoClass, and that ends each walk up the chain.
  root.Importer.Parent.clear();
  classes_.push_back(std::move(root));
}

void ClassLibrary::AddTypes(std::string declarations) { typeTexts_.push_back(std::move(declarations)); }

ClassId ClassLibrary::Add(ClassImporter importer) {
  ClassId existing = FindClass(importer.Name);
  // Tested before the parent, so adding a known name again returns its id even if the new parent
  // is unknown.
  if (existing != NoClass) return existing;
  ClassId parent = FindClass(importer.Parent.empty() ? "TObject" : importer.Parent);
  if (parent == NoClass) throw std::invalid_argument("class " + importer.Name + ": unknown parent " + importer.Parent);
  Entry e;
  // Must run before importer is moved away. MemberNames runs parallel to Members, and FindMember
  // uses an index from one in the other.
  for (const ClassMember& m : importer.Members) e.MemberNames.push_back(MemberNameOf(m.Declaration));
  e.Importer = std::move(importer);
  e.Parent = parent;
  classes_.push_back(std::move(e));
  return static_cast<ClassId>(classes_.size() - 1);
}

ClassId ClassLibrary::FindClass(std::string_view name) const {
  std::string upper = Upper(name);
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (Upper(classes_[i].Importer.Name) == upper) return static_cast<ClassId>(i);
  return NoClass;
}

// A class counts as inheriting from itself; NoClass or an id outside the table inherits from
// nothing.
bool ClassLibrary::InheritsFrom(ClassId cls, ClassId ancestor) const {
  for (ClassId c = cls; c != NoClass && c < classes_.size(); c = classes_[c].Parent)
    if (c == ancestor) return true;
  return false;
}

const ClassMember* ClassLibrary::FindMember(ClassId cls, std::string_view name) const {
  std::string upper = Upper(name);
  // Starts at the class itself, so a member declared there hides one of the same name in an
  // ancestor.
  for (ClassId c = cls; c != NoClass && c < classes_.size(); c = classes_[c].Parent) {
    const Entry& e = classes_[c];
    for (std::size_t i = 0; i < e.MemberNames.size(); ++i)
      if (e.MemberNames[i] == upper) return &e.Importer.Members[i];
  }
  return nullptr;
}

// The result points into classes_, so a later Add, which may move the entries, can invalidate it.
const std::function<void(void*)>* ClassLibrary::FindDestroy(ClassId cls) const {
  for (ClassId c = cls; c != NoClass && c < classes_.size(); c = classes_[c].Parent)
    if (classes_[c].Importer.Destroy) return &classes_[c].Importer.Destroy;
  return nullptr;
}

std::string ClassLibrary::Declarations() const {
  std::string text;
  if (classes_.size() > 1) {
    text += "type\n";
    // Forward declarations come first so that the added types and the class bodies can name any
    // class in the library, including later ones. The root at index 0 is not written.
    for (std::size_t i = 1; i < classes_.size(); ++i) text += "  " + classes_[i].Importer.Name + " = class;\n";
  }
  for (const std::string& t : typeTexts_) text += t + "\n";
  if (classes_.size() > 1) {
    text += "type\n";
    for (std::size_t i = 1; i < classes_.size(); ++i) {
      const Entry& e = classes_[i];
      text += "  " + e.Importer.Name + " = class(" + classes_[e.Parent].Importer.Name + ")\n";
      for (const ClassMember& m : e.Importer.Members) {
        std::string decl = m.Declaration;
        std::string keyword = Upper(decl.substr(0, decl.find_first_of(" \t")));
        if (keyword == "PROPERTY") {
          // Access comes from the handlers present, not from the declaration's text.
          std::string access = std::string(m.Read ? " read" : "") + (m.Write ? " write" : "");
          std::size_t semicolon = decl.find(';');
          if (semicolon == std::string::npos) {
            decl += access + ";";
          } else {
            // Goes before the first semicolon so that directives stay behind it: "property
            // Strings[Index: Integer]: String; default;" with both handlers becomes "...: String
            // read write; default;".
            decl.insert(semicolon, access);
          }
        } else if (decl.find(';') == std::string::npos) {
          decl += ";";
        }
        text += "    " + decl + "\n";
      }
      text += "  end;\n";
    }
  }
  return text;
}

}  // namespace pascal
