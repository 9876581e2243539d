// Decimal digits in the manner of the x87 runtime: the value scaled into [0.1, 1) by the
// powers of ten with extended-precision products, then 16 digits read off a 72-bit binary
// fraction. The products are formed with exact integer arithmetic, rounded to a 64-bit
// significand, so that every host gives the same digits.
#include "machine/text/number_format.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "machine/text/power_table.h"

namespace quorlane {
namespace {

__extension__ typedef unsigned __int128 uint128;

// The classes of a value by its bits, so that no floating-point operation touches a NaN.
enum class RealClass : std::uint8_t {
  zero,
  finite,
  infinity,
  quiet_nan,
  signalling_nan,
  indefinite,
};

struct DecodedReal {
  bool negative = false;
  RealClass kind = RealClass::zero;
  ExtendedReal magnitude;  // for a finite value
};

// Decodes an IEEE binary format with `fraction_bits` stored fraction bits and exponent bias
// `bias`; a denormal is normalised to a 64-bit significand with its leading bit on top.
template <int total_bits, int fraction_bits, int bias>
DecodedReal decode(std::uint64_t bits) noexcept {
  constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  constexpr std::uint64_t quiet_bit = std::uint64_t{1} << (fraction_bits - 1);
  constexpr int exponent_all_ones = (1 << (total_bits - 1 - fraction_bits)) - 1;

  DecodedReal decoded;
  decoded.negative = ((bits >> (total_bits - 1)) & 1u) != 0;
  const int biased_exponent = static_cast<int>((bits >> fraction_bits) & exponent_all_ones);
  const std::uint64_t fraction = bits & fraction_mask;

  if (biased_exponent == exponent_all_ones) {
    if (fraction == 0) {
      decoded.kind = RealClass::infinity;
    } else if ((fraction & quiet_bit) == 0) {
      decoded.kind = RealClass::signalling_nan;
    } else if (decoded.negative && fraction == quiet_bit) {
      decoded.kind = RealClass::indefinite;
    } else {
      decoded.kind = RealClass::quiet_nan;
    }
  } else if (biased_exponent == 0) {
    if (fraction != 0) {
      // fraction x 2^(1 - bias - fraction_bits), its leading bit shifted to the top.
      const int leading_zeros = std::countl_zero(fraction);
      decoded.kind = RealClass::finite;
      decoded.magnitude = {fraction << leading_zeros,
                           63 - leading_zeros + 1 - bias - fraction_bits};
    }
  } else {
    decoded.kind = RealClass::finite;
    decoded.magnitude = {(fraction | (fraction_mask + 1)) << (63 - fraction_bits),
                         biased_exponent - bias};
  }
  return decoded;
}

DecodedReal decode_double(double value) noexcept {
  return decode<64, 52, 1023>(std::bit_cast<std::uint64_t>(value));
}

DecodedReal decode_single(float value) noexcept {
  return decode<32, 23, 127>(std::bit_cast<std::uint32_t>(value));
}

// The product rounded to a 64-bit significand, to nearest with ties to even. The exact
// product of two significands lies in [2^126, 2^128).
ExtendedReal multiply(ExtendedReal a, ExtendedReal b) noexcept {
  const uint128 product = uint128{a.significand} * b.significand;
  int exponent = a.exponent + b.exponent;
  int shift = 63;
  if ((product >> 127) != 0) {
    shift = 64;
    ++exponent;
  }
  std::uint64_t significand = static_cast<std::uint64_t>(product >> shift);
  const uint128 rest = product & ((uint128{1} << shift) - 1);
  const uint128 half = uint128{1} << (shift - 1);
  if (rest > half || (rest == half && (significand & 1u) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {significand, exponent};
}

constexpr int extended_exponent_bias = 16383;
constexpr int digit_limit = 16;

// 922 x 2^-64 is just under half a unit of the 16th digit (10^-16 / 2 is 922.34 x 2^-64).
constexpr std::uint64_t rounding_addend = 922;
// v at or above 1 - 922 x 2^-64 would give a first "digit" of ten: as an extended real that
// is the significand 2^64 - 922 with the leading bit at 2^-1.
constexpr ExtendedReal scaling_limit = {0 - rounding_addend, -1};

constexpr int fraction_bits = 72;
constexpr uint128 fraction_mask = (uint128{1} << fraction_bits) - 1;

bool at_least(ExtendedReal a, ExtendedReal b) noexcept {
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  return a.significand >= b.significand;
}

DecimalDigits digits_of(bool negative, ExtendedReal magnitude) noexcept {
  DecimalDigits result;
  result.sign = negative ? '-' : ' ';

  // The estimate is about 65536 x log10 of the magnitude, from the exponent and the top
  // eight bits of the significand (19728 / 65536 is about log10 2); its floor in units of
  // 65536 (the right shift of the signed sum) is the exponent k that scales the magnitude
  // into [0.1, 1), or one less, which the one-tenth product below puts right.
  const int biased_exponent = magnitude.exponent + extended_exponent_bias;
  const int top_bits = static_cast<int>(magnitude.significand >> 56);
  const std::int32_t estimate =
      19728 * biased_exponent + 77 * (biased_exponent / 256) + 154 * top_bits - 323162868;
  int k = estimate >> 16;

  // v = magnitude x 10^-k, one rounded product for each non-zero octal digit of |k|,
  // lowest place first.
  ExtendedReal v = magnitude;
  const int distance = std::abs(k);
  for (int place = 0; place < PowersOfTen::places; ++place) {
    const int digit = (distance >> (3 * place)) & 7;
    if (digit == 0) continue;
    v = multiply(v,
                 k < 0 ? powers_of_ten.up[place][digit - 1] : powers_of_ten.down[place][digit - 1]);
  }
  if (at_least(v, scaling_limit)) {
    v = multiply(v, one_tenth);
    ++k;
  }
  result.exponent = k;

  // v now lies in (0.1 - 922 x 2^-64, 1 - 922 x 2^-64), so its leading bit is at 2^-1 ...
  // 2^-4 and v x 2^72 is a whole number below 2^72 - 922 x 2^8.
  uint128 fraction = uint128{v.significand} << (v.exponent + fraction_bits - 63);
  fraction += uint128{rounding_addend} << (fraction_bits - 64);
  for (int i = 0; i < digit_limit; ++i) {
    fraction *= 10;
    result.digits[i] = static_cast<char>('0' + static_cast<int>(fraction >> fraction_bits));
    fraction &= fraction_mask;
  }

  int count = digit_limit;
  while (count > 1 && result.digits[count - 1] == '0') {
    result.digits[--count] = '\0';
  }
  result.count = static_cast<std::uint8_t>(count);
  return result;
}

DecimalDigits digits_of(const DecodedReal& decoded) noexcept {
  DecimalDigits result;
  switch (decoded.kind) {
    case RealClass::zero:
      result.digits[0] = '0';
      result.count = 1;
      return result;
    case RealClass::finite:
      return digits_of(decoded.negative, decoded.magnitude);
    default:
      result.sign = decoded.negative ? '-' : ' ';
      result.digits[0] = '1';
      result.count = 1;
      result.exponent = 1;
      return result;
  }
}

struct NumberStyle {
  int precision = 0;  // significant digits, P
  char exponent_letter = 'E';
};

constexpr NumberStyle single_style = {7, 'E'};
constexpr NumberStyle double_style = {15, 'D'};

// Appends characters to a NumberText; the length is stored once, at the end, so that the
// character stores need not reload it.
class TextWriter {
 public:
  explicit TextWriter(NumberText& text) noexcept : text_(text), next_(text.text) {}

  void put(char c) noexcept { *next_++ = c; }

  void put(const char* first, int count) noexcept {
    for (int i = 0; i < count; ++i) {
      put(first[i]);
    }
  }

  void put(std::string_view s) noexcept { put(s.data(), static_cast<int>(s.size())); }

  void put_repeated(char c, int count) noexcept {
    for (int i = 0; i < count; ++i) {
      put(c);
    }
  }

  void finish() noexcept { text_.length = static_cast<std::uint8_t>(next_ - text_.text); }

 private:
  NumberText& text_;
  char* next_;
};

std::string_view non_finite_text(RealClass kind) noexcept {
  switch (kind) {
    case RealClass::infinity:
      return "1.#INF";
    case RealClass::signalling_nan:
      return "1.#SNAN";
    case RealClass::indefinite:
      return "1.#IND";
    default:
      return "1.#QNAN";
  }
}

NumberText format_decoded(const DecodedReal& decoded, NumberStyle style) noexcept {
  NumberText text;
  TextWriter out(text);
  if (decoded.kind != RealClass::zero && decoded.kind != RealClass::finite) {
    out.put(decoded.negative ? '-' : ' ');
    out.put(non_finite_text(decoded.kind));
    out.finish();
    return text;
  }

  DecimalDigits number = digits_of(decoded);
  out.put(number.sign);

  // The magnitude is N x 10^e, N the kept digits read as an integer; they are rounded in
  // place.
  char* const digits = number.digits;
  int count = number.count;
  int e = decoded.kind == RealClass::zero ? 0 : number.exponent - count;

  if (count > style.precision) {
    e += count - style.precision;
    const bool round_up = digits[style.precision] >= '5';
    count = style.precision;
    if (round_up) {
      // A nine that becomes ten is dropped and the carry moves on; all nines become "1".
      while (count > 0 && digits[count - 1] == '9') {
        --count;
        ++e;
      }
      if (count == 0) {
        digits[0] = '1';
        count = 1;
      } else {
        ++digits[count - 1];
      }
    }
  }
  while (count > 1 && digits[count - 1] == '0') {
    --count;
    ++e;
  }

  const int whole_digits = e + count;  // q: digits before the decimal point
  if (e > style.precision || e < -style.precision || whole_digits > style.precision) {
    out.put(digits[0]);
    if (count > 1) {
      out.put('.');
      out.put(digits + 1, count - 1);
    }
    const int decimal_exponent = whole_digits - 1;
    const int magnitude = std::abs(decimal_exponent);
    out.put(style.exponent_letter);
    out.put(decimal_exponent < 0 ? '-' : '+');
    if (magnitude >= 100) out.put(static_cast<char>('0' + magnitude / 100));
    out.put(static_cast<char>('0' + magnitude / 10 % 10));
    out.put(static_cast<char>('0' + magnitude % 10));
  } else if (whole_digits <= 0) {
    out.put('.');
    out.put_repeated('0', -whole_digits);
    out.put(digits, count);
  } else if (whole_digits < count) {
    out.put(digits, whole_digits);
    out.put('.');
    out.put(digits + whole_digits, count - whole_digits);
  } else {
    out.put(digits, count);
    out.put_repeated('0', whole_digits - count);
  }
  out.finish();
  return text;
}

}  // namespace

DecimalDigits decimal_digits(double value) {
  return digits_of(decode_double(value));
}

NumberText format_single(float value) {
  return format_decoded(decode_single(value), single_style);
}

NumberText format_double(double value) {
  return format_decoded(decode_double(value), double_style);
}

}  // namespace quorlane
