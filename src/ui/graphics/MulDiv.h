// MulDiv as Windows computes it: the product in 64 bits, the quotient rounded
// half away from zero; -1 for a zero divisor or a result beyond 32 bits.
// Font heights and the background gradient depend on its rounding.
#pragma once

namespace ui {

int MulDiv(int number, int numerator, int denominator);

}  // namespace ui
