// MulDiv with Windows' rounding (half away from zero).
#include "ui/graphics/MulDiv.h"

#include <cstdint>
#include <limits>

namespace ui {

// Divides magnitudes and puts the sign back last, so both signs round alike.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t magnitude = product < 0 ? -product : product;
  std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
  // Half the divisor turns truncation into rounding: 8 * 96 / 72 is (768 + 36) / 72 = 11, and -5 /
  // 2 gives -3.
  std::int64_t quotient = (magnitude + divisor / 2) / divisor;
  if ((product < 0) != (denominator < 0)) quotient = -quotient;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(quotient);
}

}  // namespace ui
