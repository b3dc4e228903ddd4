// A fixed-size set of numbered elements, indexed by the enumerators of one
// option list (shMakeUninstaller, foCountAsShared, ...). The set keeps every
// element, named or not, so that elements without an enumerator survive a
// read and a write unchanged.
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace package {

template <class Element, std::size_t Size>
class TOptionSet {
 public:
  static constexpr std::size_t Count = Size;

  constexpr TOptionSet() = default;
  TOptionSet(std::initializer_list<Element> elements) {
    for (Element element : elements) Include(element);
  }

  bool Contains(Element element) const { return Bits.test(Index(element)); }
  void Include(Element element) { Bits.set(Index(element)); }
  void Exclude(Element element) { Bits.reset(Index(element)); }
  bool Empty() const { return Bits.none(); }

  // By number, for the stored form: element n is bit n.
  bool TestBit(std::size_t n) const { return Bits.test(n); }
  void SetBit(std::size_t n, bool value) { Bits.set(n, value); }

  friend bool operator==(const TOptionSet&, const TOptionSet&) = default;

 private:
  static constexpr std::size_t Index(Element element) { return static_cast<std::size_t>(element); }

  std::bitset<Size> Bits;
};

}  // namespace package
