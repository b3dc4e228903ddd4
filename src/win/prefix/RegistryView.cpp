/*
 * Resolves a list of key names one at a time, applying the 32-bit view and following links on the
 * way. WalkPath hands the keys it passes to FollowLink, which walks a link's target path from
 * RegistryRoot and calls itself for links met there, without applying the view. Nothing is
 * created: a missing name ends the walk at the deepest key reached.
 */
#include "win/prefix/RegistryView.h"

#include "win/prefix/RegistryCase.h"

namespace win::prefix {

namespace {

constexpr std::u16string_view Wow6432NodeName = u"wow6432node";
constexpr std::u16string_view LinkTargetValue = u"SymbolicLinkValue";
constexpr std::u16string_view RegistryPrefix = u"\\registry\\";
constexpr int LongestLinkChain = 16;

}  // namespace

RegistryKey& RegistryView::Wow6432Node(RegistryKey& key) {
  // A key already of that name stands for itself, so a second call changes nothing.
  if (key.FoldedName() == Wow6432NodeName) return key;
  RegistryKey* node = key.FindFoldedSubkey(Wow6432NodeName);
  return node ? *node : key;
}

bool RegistryView::IsSharedClassesNode(const RegistryKey& key) const {
  const RegistryKey* classes = key.Parent();
  const RegistryKey* software = classes ? classes->Parent() : nullptr;
  // The address check limits this to Software\Classes directly under MachineRoot; the same path in
  // another hive has no fallback.
  return key.FoldedName() == Wow6432NodeName && software && classes->FoldedName() == u"classes" &&
         software->FoldedName() == u"software" && software->Parent() == &MachineRoot;
}

RegistryKey* RegistryView::FollowLink(RegistryKey& key) const { return FollowLink(key, 0); }

RegistryKey* RegistryView::FollowLink(RegistryKey& key, int depth) const {
  if (!key.IsLink) return &key;
  // Ends link cycles: depth starts at 0, so a link met at depth 17 gives null.
  if (depth > LongestLinkChain) return nullptr;
  const RegistryValue* target = key.FindValue(LinkTargetValue);
  if (!target) return nullptr;
  std::u16string path(target->Data.size() / 2, u'\0');
  for (std::size_t i = 0; i < path.size(); ++i)
    path[i] = static_cast<char16_t>(target->Data[2 * i] | (target->Data[2 * i + 1] << 8));
  if (path.size() <= RegistryPrefix.size() ||
      FoldRegistryName(path.substr(0, RegistryPrefix.size())) != RegistryPrefix || path[RegistryPrefix.size()] == u'\\')
    return nullptr;

  RegistryKey* current = &RegistryRoot;
  std::size_t start = RegistryPrefix.size();
  while (start < path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    // Empty names, from doubled or trailing backslashes, are skipped.
    if (end > start) {
      current = current->FindSubkey(std::u16string_view(path).substr(start, end - start));
      if (!current || !(current = FollowLink(*current, depth + 1))) return nullptr;
    }
    start = end + 1;
  }
  return current;
}

RegistryView::Walk RegistryView::WalkPath(RegistryKey& start, const std::vector<std::u16string>& names, bool view32,
                                          bool openLink) const {
  std::vector<std::u16string> folded;
  folded.reserve(names.size());
  for (const std::u16string& name : names) folded.push_back(FoldRegistryName(name));
  // A key stands for its Wow6432Node in the 32-bit view, except where the
  // path goes on to name Wow6432Node itself: then it means the same key in
  // either view.
  auto view = [&](RegistryKey& key, std::size_t next) -> RegistryKey& {
    // For Software, Wow6432Node, Foo the walk stays at Software, as switching there would look for
    // a second Wow6432Node inside the first.
    return view32 && (next == names.size() || folded[next] != Wow6432NodeName) ? Wow6432Node(key) : key;
  };

  RegistryKey* key = &view(start, 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    RegistryKey* subkey = key->FindFoldedSubkey(folded[i]);
    // When the fallback finds nothing either, key is still the Wow6432Node, so the rest would be
    // created there.
    if (!subkey && view32 && IsSharedClassesNode(*key)) subkey = key->Parent()->FindFoldedSubkey(folded[i]);
    if (!subkey) return Walk{key, i};
    key = subkey;
    // The last key leaves the loop with its link unfollowed, since openLink decides that below.
    if (i + 1 == names.size()) break;
    key = &view(*key, i + 1);
    if (!(key = FollowLink(*key))) return Walk{nullptr, i + 1};
  }
  key = &view(*key, names.size());
  if (!openLink && !(key = FollowLink(*key))) return Walk{nullptr, names.size()};
  return Walk{key, names.size()};
}

}  // namespace win::prefix
