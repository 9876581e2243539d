// The decimal text of a printed number: its significant digits, rounded to the precision of
// a single or a double and laid out in fixed or exponent form.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlane {

// At most 16 significant digits of a real and its decimal exponent.
struct DecimalDigits {
  char sign = ' ';         // ' ' or '-'
  char digits[16] = {};    // d1 ... dn, ASCII
  std::uint8_t count = 0;  // n, 1 ... 16
  int exponent = 0;        // k: magnitude is about 0.d1...dn x 10^k
};

// The sign, the digits without trailing zeros and the exponent of a finite value. The digits
// come from the magnitude scaled into [0.1, 1) in extended precision, plus just under half a
// unit of the 16th digit, cut after 16 digits. Zero of either sign gives " ", "0", k = 0.
// An infinity or a NaN has no digits of its own: it gives its sign, "1" and k = 1.
// Pure integer arithmetic: no floating-point exception is raised for any input.
DecimalDigits decimal_digits(double value);

// The text of a number: the sign position (a blank or "-") followed by the number, at most
// 22 characters.
struct NumberText {
  char text[24] = {};
  std::uint8_t length = 0;
  std::string_view view() const noexcept { return {text, length}; }
};

// The text with 7 significant digits and exponent letter "E"; the single is widened to a
// double first, which is exact. At most 13 characters ("-1.234568E+07").
NumberText format_single(float value);

// The text with 15 significant digits and exponent letter "D". At most 22 characters
// ("-4.94065645841247D-324").
NumberText format_double(double value);

// Both print an infinity as "1.#INF", a quiet NaN as "1.#QNAN", a signalling NaN as "1.#SNAN"
// and the negative quiet NaN with only the top fraction bit set (the result of an invalid
// operation) as "1.#IND", each after the sign position. Neither raises a floating-point
// exception.

}  // namespace quorlane
