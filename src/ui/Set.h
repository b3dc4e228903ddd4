// A Pascal "set of" a small enumeration: one bit per ordinal. Used for the
// shift state, border icons and owner-draw states the framework passes around.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ui {

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E element : elements) Bits |= Bit(element);
  }
  static constexpr TSet FromBits(std::uint32_t bits) {
    TSet set;
    set.Bits = bits;
    return set;
  }

  constexpr bool Contains(E element) const { return (Bits & Bit(element)) != 0; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr std::uint32_t ToBits() const { return Bits; }

  constexpr TSet& Include(E element) {
    Bits |= Bit(element);
    return *this;
  }
  constexpr TSet& Exclude(E element) {
    Bits &= ~Bit(element);
    return *this;
  }
  constexpr TSet operator+(TSet other) const { return FromBits(Bits | other.Bits); }
  constexpr TSet operator-(TSet other) const { return FromBits(Bits & ~other.Bits); }
  constexpr TSet operator*(TSet other) const { return FromBits(Bits & other.Bits); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr std::uint32_t Bit(E element) { return std::uint32_t{1} << static_cast<unsigned>(element); }
  std::uint32_t Bits = 0;
};

}  // namespace ui
