// The decimal text of singles and doubles: the 16-digit stage, the rounding to 7 or 15
// digits, both layouts and the texts of infinities and NaNs.
#include "machine/text/number_format.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "machine/text/power_table.h"

namespace quorlane {
namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int fp_faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string digits_text(const DecimalDigits& d) {
  return std::string(d.digits, d.count);
}

// 10^n for |n| <= 330 as the x87 holds them: strtold rounds correctly.
long double reference_power(int n) {
  static const auto powers = [] {
    std::array<long double, 661> table{};
    for (int i = -330; i <= 330; ++i) {
      const std::string text = "1e" + std::to_string(i);
      table[static_cast<std::size_t>(i + 330)] = std::strtold(text.c_str(), nullptr);
    }
    return table;
  }();
  return powers.at(static_cast<std::size_t>(n + 330));
}

TEST(FormatSingleTest, WritesTheTextOfEachValue) {
  struct Case {
    float value;
    std::string_view text;
  };
  const Case cases[] = {
      {2499, " 2499"},
      {1000, " 1000"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {-1, "-1"},
      {0.5f, " .5"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {123456.75f, " 123456.8"},
      {1e-4f, " .0001"},  // 9.999999747E-5: every kept digit carries
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {-12345678, "-1.234568E+07"},  // the longest text of a single
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {1e-8f, " 1E-08"},
      {FLT_MAX, " 3.402823E+38"},
      // Denormal singles are widened exactly like any other.
      {-FLT_TRUE_MIN, "-1.401298E-45"},
      {1e-40f, " 9.999946E-41"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_single(c.value).view(), c.text) << c.text;
  }
}

TEST(FormatSingleTest, ProgressValuesAreABlankAndFourDigits) {
  for (int progress = 1000; progress <= 2499; ++progress) {
    ASSERT_EQ(format_single(static_cast<float>(progress)).view(), " " + std::to_string(progress));
  }
}

TEST(FormatDoubleTest, WritesTheTextOfEachValue) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {12.33984375, " 12.33984375"},
      {97.33984375, " 97.33984375"},
      {-86380, "-86380"},
      {100, " 100"},
      {0.1, " .1"},
      {-0.0, " 0"},
      {1.0 / 3.0, " .333333333333333"},
      {2.0 / 3.0, " .666666666666667"},
      {999999999999999, " 999999999999999"},
      {1e15, " 1D+15"},
      {1234567890123456, " 1.23456789012346D+15"},
      {1e-15, " .000000000000001"},
      {1.5e-15, " 1.5D-15"},
      {1e100, " 1D+100"},
      {DBL_TRUE_MIN, " 4.94065645841247D-324"},
      {-DBL_TRUE_MIN, "-4.94065645841247D-324"},  // the longest text of a double
      {-DBL_MAX, "-1.79769313486232D+308"},
      {1.234567890123455, " 1.23456789012346"},  // 1234567890123455 rounds up again
      {1.0 - 0x1p-53, " 1"},                     // 9999999999999999: every digit carries
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_double(c.value).view(), c.text) << c.text;
  }
}

TEST(FormatDoubleTest, ElapsedTimesAreDifferencesOfTwoSingleReadings) {
  // Seconds since midnight are read as singles; their difference is taken in double.
  const double at_ten = static_cast<double>(36012.89f) - static_cast<double>(36000.55f);
  EXPECT_EQ(at_ten, 12.33984375);
  EXPECT_EQ(format_double(at_ten).view(), " 12.33984375");

  const double after_midnight = static_cast<double>(12.89f) - static_cast<double>(0.55f);
  EXPECT_EQ(after_midnight, 12.340000331401824951171875);
  EXPECT_EQ(format_double(after_midnight).view(), " 12.3400003314018");
}

TEST(FormatTest, InfinitiesAndNaNsHaveTheirOwnTexts) {
  struct DoubleCase {
    std::uint64_t bits;
    std::string_view text;
  };
  constexpr DoubleCase doubles[] = {
      {0x7FF0000000000000u, " 1.#INF"},  {0xFFF0000000000000u, "-1.#INF"},
      {0x7FF8000000000000u, " 1.#QNAN"}, {0xFFF8000000000001u, "-1.#QNAN"},
      {0x7FFFFFFFFFFFFFFFu, " 1.#QNAN"}, {0xFFF8000000000000u, "-1.#IND"},
      {0x7FF0000000000001u, " 1.#SNAN"}, {0xFFF4000000000000u, "-1.#SNAN"},
  };
  struct SingleCase {
    std::uint32_t bits;
    std::string_view text;
  };
  constexpr SingleCase singles[] = {
      {0x7F800000u, " 1.#INF"},  {0xFF800000u, "-1.#INF"},  {0x7FC00000u, " 1.#QNAN"},
      {0xFFC00001u, "-1.#QNAN"}, {0xFFC00000u, "-1.#IND"},  {0x7FA00000u, " 1.#SNAN"},
      {0xFF800001u, "-1.#SNAN"}, {0x7FC00000u, " 1.#QNAN"},
  };
  for (const DoubleCase& c : doubles) {
    EXPECT_EQ(format_double(std::bit_cast<double>(c.bits)).view(), c.text) << std::hex << c.bits;
  }
  for (const SingleCase& c : singles) {
    EXPECT_EQ(format_single(std::bit_cast<float>(c.bits)).view(), c.text) << std::hex << c.bits;
  }
}

TEST(FormatTest, RaisesNoFloatingPointException) {
  // The program runs with invalid operation, division by zero and overflow trapping.
  constexpr std::uint64_t double_bits[] = {
      0x7FF0000000000000u, 0xFFF8000000000000u, 0x7FF0000000000001u, 0x7FF8000000000001u,
      0x7FEFFFFFFFFFFFFFu, 0x0000000000000001u, 0x800FFFFFFFFFFFFFu, 0x8000000000000000u};
  constexpr std::uint32_t single_bits[] = {0x7F800000u, 0xFFC00000u, 0x7F800001u, 0x7FC00001u,
                                           0x7F7FFFFFu, 0x00000001u, 0x807FFFFFu, 0x80000000u};
  for (std::uint64_t bits : double_bits) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double value = std::bit_cast<double>(bits);
    const DecimalDigits digits = decimal_digits(value);
    const NumberText text = format_double(value);
    EXPECT_EQ(std::fetestexcept(fp_faults), 0) << std::hex << bits << " " << text.view();
    EXPECT_GE(digits.count, 1);
  }
  for (std::uint32_t bits : single_bits) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const NumberText text = format_single(std::bit_cast<float>(bits));
    EXPECT_EQ(std::fetestexcept(fp_faults), 0) << std::hex << bits << " " << text.view();
  }
}

TEST(DecimalDigitsTest, CutsAfterSixteenDigits) {
  struct Case {
    double value;
    char sign;
    std::string_view digits;
    int exponent;
  };
  const Case cases[] = {
      {0.0, ' ', "0", 0},
      {-0.0, ' ', "0", 0},
      {-2.5, '-', "25", 1},
      {1.234567890123455, ' ', "1234567890123455", 1},
      // 2^-3 + 2^-17 = 0.12500762939453125 lies halfway between two 16-digit results: the
      // addend falls short of half a unit and the cut takes the lower one; the next double
      // up, 2^-55 higher, goes to the upper one.
      {0.12500762939453125, ' ', "1250076293945312", 0},
      {0.12500762939453125 + 0x1p-55, ' ', "1250076293945313", 0},
      // Exact products with 10^6 and with 10^8 that lie halfway between two extended
      // reals: ties go to the even one, the lower in the first case, the upper in the second.
      {0x1.a900e68d2da74p-21, ' ', "7916307410902693", -6},
      {0x1.0e8b1493951c0p-28, ' ', "3936922915780179", -8},
      // 10^-305 x 10^305 comes out 68 units of the 64th bit below 1, at the scaling limit:
      // one more product with one tenth.
      {1e-305, ' ', "1", -304},
      {DBL_TRUE_MIN, ' ', "4940656458412465", -323},
      {DBL_MAX, ' ', "1797693134862316", 309},
  };
  for (const Case& c : cases) {
    const DecimalDigits d = decimal_digits(c.value);
    EXPECT_EQ(d.sign, c.sign) << c.digits;
    EXPECT_EQ(digits_text(d), c.digits);
    EXPECT_EQ(d.exponent, c.exponent) << c.digits;
  }
}

// Every binade of the doubles, normal and denormal, at both ends of each run of values that
// share the top eight significand bits (the exponent estimate depends on nothing else, and
// the rounded products grow with the value): the first digit is never 0 and never ten.
TEST(DecimalDigitsTest, ExponentEstimateScalesEveryBinadeIntoRange) {
  auto check = [](std::uint64_t bits) {
    const DecimalDigits d = decimal_digits(std::bit_cast<double>(bits));
    const std::string text = digits_text(d);
    if (d.count < 1 || d.count > 16 || d.digits[0] < '1' || d.digits[0] > '9' ||
        text.find_first_not_of("0123456789") != std::string::npos || text.back() == '0') {
      return ::testing::AssertionFailure()
             << std::hex << bits << ": " << text << " " << std::dec << d.exponent;
    }
    return ::testing::AssertionSuccess();
  };
  for (std::uint64_t exponent_field = 1; exponent_field < 0x7FF; ++exponent_field) {
    for (std::uint64_t top = 0; top < 128; ++top) {
      const std::uint64_t low = (exponent_field << 52) | (top << 45);
      ASSERT_TRUE(check(low));
      ASSERT_TRUE(check(low | ((std::uint64_t{1} << 45) - 1)));
    }
  }
  for (int leading = 0; leading < 52; ++leading) {
    const std::uint64_t first = std::uint64_t{1} << leading;
    if (leading < 8) {
      for (std::uint64_t fraction = first; fraction < 2 * first; ++fraction) {
        ASSERT_TRUE(check(fraction));
      }
      continue;
    }
    for (std::uint64_t top = 0; top < 128; ++top) {
      const std::uint64_t low = first | (top << (leading - 7));
      ASSERT_TRUE(check(low));
      ASSERT_TRUE(check(low | ((std::uint64_t{1} << (leading - 7)) - 1)));
    }
  }
}

TEST(NumberFormatPowerTableTest, EveryEntryIsTheNearestExtendedReal) {
  if (LDBL_MANT_DIG != 64) {
    GTEST_SKIP() << "long double is not the x87 80-bit format on this host";
  }
  auto as_extended = [](long double x) {
    int exponent = 0;
    const long double fraction = std::frexp(x, &exponent);
    return ExtendedReal{static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 1};
  };
  int place_value = 1;
  for (int place = 0; place < PowersOfTen::places; ++place) {
    const int top = place == 2 ? PowersOfTen::highest_top_digit : PowersOfTen::digits_per_place;
    for (int digit = 1; digit <= top; ++digit) {
      const int n = digit * place_value;
      EXPECT_EQ(powers_of_ten.up[place][digit - 1], as_extended(reference_power(n))) << n;
      EXPECT_EQ(powers_of_ten.down[place][digit - 1], as_extended(reference_power(-n))) << -n;
    }
    place_value *= 8;
  }
}

// ---- The same digit stage on x87 extended arithmetic, and the text read back. ----------

struct ReferenceDigits {
  char sign = ' ';
  std::string digits;
  int exponent = 0;
};

ReferenceDigits reference_digits(double x) {
  if (x == 0) return {' ', "0", 0};
  ReferenceDigits result;
  result.sign = std::signbit(x) ? '-' : ' ';
  const long double a = std::fabs(static_cast<long double>(x));

  int binary_exponent = 0;
  const long double fraction = std::frexp(a, &binary_exponent);  // in [0.5, 1)
  const int e = binary_exponent - 1 + 16383;
  const int t = static_cast<int>(fraction * 256);
  const int s = 19728 * e + 77 * (e / 256) + 154 * t - 323162868;
  int k = s >= 0 ? s / 65536 : -((-s + 65535) / 65536);

  long double v = a;
  int place_value = 1;
  for (int rest = std::abs(k); rest != 0; rest /= 8, place_value *= 8) {
    if (rest % 8 != 0) v *= reference_power((k < 0 ? 1 : -1) * (rest % 8) * place_value);
  }
  if (v >= 1.0L - std::ldexp(922.0L, -64)) {
    v *= reference_power(-1);
    ++k;
  }
  result.exponent = k;

  // Sixteen digits of the 72-bit fraction are the integer part of fraction x 10^16 / 2^72.
  const uint128 scaled = static_cast<uint128>(std::ldexp(v, 72)) + 922 * 256;
  const auto sixteen = static_cast<std::uint64_t>((scaled * 10'000'000'000'000'000u) >> 72);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%016llu", static_cast<unsigned long long>(sixteen));
  result.digits = buffer;
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

// The digits rounded to `precision` as an integer with its power of ten, trailing zeros
// taken into the exponent.
struct ScaledInteger {
  std::uint64_t digits = 0;
  int exponent = 0;
  friend bool operator==(const ScaledInteger&, const ScaledInteger&) = default;
};

ScaledInteger round_reference(const ReferenceDigits& r, int precision) {
  const int n = static_cast<int>(r.digits.size());
  ScaledInteger result{std::stoull(r.digits), r.digits == "0" ? 0 : r.exponent - n};
  if (n > precision) {
    std::uint64_t cut = 1;
    for (int i = precision; i < n; ++i)
      cut *= 10;
    const bool round_up = result.digits / (cut / 10) % 10 >= 5;
    result.digits = result.digits / cut + (round_up ? 1 : 0);
    result.exponent += n - precision;
  }
  while (result.digits != 0 && result.digits % 10 == 0) {
    result.digits /= 10;
    ++result.exponent;
  }
  return result;
}

// Reads a text back and checks its form: the sign position, no zero before the point, the
// exponent form exactly where the fixed form would need more than `precision` digits or
// places, and the exponent with two digits or three.
::testing::AssertionResult text_reads_as(std::string_view text, char sign,
                                         const ScaledInteger& expected, int precision,
                                         char letter) {
  auto failure = [&] { return ::testing::AssertionFailure() << '"' << text << '"'; };
  if (text.size() < 2 || text[0] != sign || (text[1] == '0' && text.size() > 2)) return failure();
  ScaledInteger read;
  int digit_count = 0;
  int places = 0;
  bool after_point = false;
  std::size_t i = 1;
  for (; i < text.size() && text[i] != letter; ++i) {
    if (text[i] == '.') {
      if (after_point) return failure();
      after_point = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return failure();
    read.digits = read.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++digit_count;
    if (after_point) ++places;
  }
  const bool exponent_form = i < text.size();
  if (exponent_form) {
    const std::string_view tail = text.substr(i + 1);
    if (tail.size() < 3 || tail.size() > 4 || (tail[0] != '+' && tail[0] != '-') ||
        tail.find_first_not_of("0123456789", 1) != std::string_view::npos) {
      return failure();
    }
    const int magnitude = std::stoi(std::string(tail.substr(1)));
    if ((tail.size() == 4) != (magnitude >= 100)) return failure();
    if (digit_count > 1 && text[2] != '.') return failure();
    read.exponent = (tail[0] == '-' ? -magnitude : magnitude) - places;
  } else {
    read.exponent = -places;
  }
  while (read.digits != 0 && read.digits % 10 == 0) {
    read.digits /= 10;
    ++read.exponent;
  }
  if (!(read == expected)) return failure() << " reads as " << read.digits << "E" << read.exponent;

  int m = 0;
  for (std::uint64_t rest = expected.digits; rest != 0; rest /= 10)
    ++m;
  const bool wants_exponent_form =
      expected.digits != 0 &&
      (std::abs(expected.exponent) > precision || expected.exponent + m > precision);
  if (exponent_form != wants_exponent_form) return failure() << " in the wrong form";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult agrees_with_reference(double x, std::string_view text, int precision,
                                                 char letter) {
  const ReferenceDigits expected = reference_digits(x);
  const DecimalDigits actual = decimal_digits(x);
  if (actual.sign != expected.sign || digits_text(actual) != expected.digits ||
      actual.exponent != expected.exponent) {
    return ::testing::AssertionFailure()
           << std::hexfloat << x << ": " << actual.sign << digits_text(actual) << " k "
           << actual.exponent << ", x87 " << expected.sign << expected.digits << " k "
           << expected.exponent;
  }
  return text_reads_as(text, expected.sign, round_reference(expected, precision), precision, letter)
         << " for " << std::hexfloat << x;
}

constexpr int cross_check_count = 150'000;

// Random bit patterns spread the values evenly over the binades; every eighth one is made
// denormal, with its leading bit anywhere in the fraction.
template <typename Bits>
Bits random_finite_bits(std::mt19937_64& generator, int fraction_bits, int index) {
  constexpr int total_bits = sizeof(Bits) * 8;
  const Bits exponent_mask =
      static_cast<Bits>(((Bits{1} << (total_bits - 1 - fraction_bits)) - 1) << fraction_bits);
  for (;;) {
    Bits bits = static_cast<Bits>(generator());
    if (index % 8 == 0) {
      const Bits sign = bits & static_cast<Bits>(Bits{1} << (total_bits - 1));
      const Bits fraction = bits & static_cast<Bits>((Bits{1} << fraction_bits) - 1);
      bits = sign | static_cast<Bits>(fraction >> (generator() % fraction_bits));
    }
    if ((bits & exponent_mask) != exponent_mask) return bits;
  }
}

TEST(DecimalDigitsTest, DoublesAgreeWithX87Arithmetic) {
  if (LDBL_MANT_DIG != 64) {
    GTEST_SKIP() << "long double is not the x87 80-bit format on this host";
  }
  std::mt19937_64 generator(0x5157'4C41'4E45'0001u);
  for (int i = 0; i < cross_check_count; ++i) {
    const double x = std::bit_cast<double>(random_finite_bits<std::uint64_t>(generator, 52, i));
    ASSERT_TRUE(agrees_with_reference(x, format_double(x).view(), 15, 'D'));
  }
}

TEST(DecimalDigitsTest, SinglesAgreeWithX87Arithmetic) {
  if (LDBL_MANT_DIG != 64) {
    GTEST_SKIP() << "long double is not the x87 80-bit format on this host";
  }
  std::mt19937_64 generator(0x5157'4C41'4E45'0002u);
  for (int i = 0; i < cross_check_count; ++i) {
    const float x = std::bit_cast<float>(random_finite_bits<std::uint32_t>(generator, 23, i));
    ASSERT_TRUE(agrees_with_reference(x, format_single(x).view(), 7, 'E'));
  }
}

}  // namespace
}  // namespace quorlane
