// The powers of ten of the decimal conversion, as extended reals (64-bit significand), worked
// out at compile time from exact integer arithmetic.
#pragma once

#include <cstdint>

namespace quorlane {

// A positive real with a 64-bit significand whose top bit is set: the value is
// significand x 2^(exponent - 63), so `exponent` is the power of two of the leading bit.
struct ExtendedReal {
  std::uint64_t significand = 0;
  int exponent = 0;

  friend constexpr bool operator==(const ExtendedReal&, const ExtendedReal&) = default;
};

// 10^(j x 8^i) and 10^-(j x 8^i) for the octal digit j = 1 ... 7 at place i = 0, 1, 2: row i,
// element j - 1. Place 2 only reaches j = 5 (10^320); a double's decimal exponent stays
// within 323 = octal 503, and the last two elements of that row stay empty.
struct PowersOfTen {
  static constexpr int places = 3;
  static constexpr int digits_per_place = 7;
  static constexpr int highest_top_digit = 5;

  ExtendedReal up[places][digits_per_place] = {};
  ExtendedReal down[places][digits_per_place] = {};
};

namespace power_table_detail {

// A natural number of fixed capacity, enough for 2 x 5^320 (745 bits), with just the steps
// the table needs. Limbs are 32 bits wide, lowest first.
class BigNatural {
 public:
  static constexpr int limb_count = 24;

  constexpr explicit BigNatural(std::uint32_t value) noexcept { limbs_[0] = value; }

  static constexpr BigNatural power_of_two(int exponent) noexcept {
    BigNatural result(0);
    result.limbs_[exponent / 32] = std::uint32_t{1} << (exponent % 32);
    return result;
  }

  constexpr void multiply(std::uint32_t factor) noexcept {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  constexpr void double_in_place() noexcept {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next_carry = limb >> 31;
      limb = (limb << 1) | carry;
      carry = next_carry;
    }
  }

  // Subtracts `other`, which must not be greater.
  constexpr void subtract(const BigNatural& other) noexcept {
    std::uint32_t borrow = 0;
    for (int i = 0; i < limb_count; ++i) {
      const std::uint64_t difference =
          std::uint64_t{limbs_[i]} - other.limbs_[i] - std::uint64_t{borrow};
      limbs_[i] = static_cast<std::uint32_t>(difference);
      borrow = static_cast<std::uint32_t>(difference >> 63);
    }
  }

  constexpr bool at_least(const BigNatural& other) const noexcept {
    for (int i = limb_count - 1; i >= 0; --i) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
    }
    return true;
  }

  constexpr bool is_zero() const noexcept {
    for (std::uint32_t limb : limbs_) {
      if (limb != 0) return false;
    }
    return true;
  }

  constexpr bool bit(int position) const noexcept {
    return ((limbs_[position / 32] >> (position % 32)) & 1u) != 0;
  }

  constexpr bool any_bit_below(int position) const noexcept {
    for (int i = 0; i < position; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

  // The number of binary digits (0 for zero).
  constexpr int bit_length() const noexcept {
    for (int position = limb_count * 32 - 1; position >= 0; --position) {
      if (bit(position)) return position + 1;
    }
    return 0;
  }

 private:
  std::uint32_t limbs_[limb_count] = {};
};

constexpr BigNatural power_of_five(int n) noexcept {
  BigNatural result(1);
  for (int i = 0; i < n; ++i) {
    result.multiply(5);
  }
  return result;
}

// Rounds a significand cut after 64 bits to nearest, ties to even, from the first bit cut
// off (`half`) and whether any later bit was set (`sticky`).
constexpr ExtendedReal round_significand(std::uint64_t cut, bool half, bool sticky,
                                         int exponent) noexcept {
  if (half && (sticky || (cut & 1u) != 0)) {
    ++cut;
    if (cut == 0) {
      cut = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {cut, exponent};
}

// 10^n = 5^n x 2^n: the top 64 bits of 5^n, rounded on the bits below.
constexpr ExtendedReal ten_to_the(int n) noexcept {
  const BigNatural five_power = power_of_five(n);
  const int length = five_power.bit_length();
  std::uint64_t cut = 0;
  const int lowest_kept = length > 64 ? length - 64 : 0;
  for (int position = length - 1; position >= lowest_kept; --position) {
    cut = (cut << 1) | (five_power.bit(position) ? 1u : 0u);
  }
  cut <<= 64 - (length - lowest_kept);
  const bool half = lowest_kept > 0 && five_power.bit(lowest_kept - 1);
  const bool sticky = lowest_kept > 1 && five_power.any_bit_below(lowest_kept - 1);
  return round_significand(cut, half, sticky, n + length - 1);
}

// 10^-n = 5^-n x 2^-n. With 2^(L-1) < 5^n < 2^L (5^n is odd and above 1), long division of
// 2^(L-1) by 5^n gives the binary digits of 2^(L-1) / 5^n, which lies in (1/2, 1): the first
// 64 are the significand, the 65th and the remainder decide the rounding.
constexpr ExtendedReal ten_to_the_minus(int n) noexcept {
  const BigNatural divisor = power_of_five(n);
  const int length = divisor.bit_length();
  BigNatural remainder = BigNatural::power_of_two(length - 1);
  std::uint64_t quotient = 0;
  bool half = false;
  for (int step = 0; step < 65; ++step) {
    remainder.double_in_place();
    const bool digit = remainder.at_least(divisor);
    if (digit) remainder.subtract(divisor);
    if (step < 64) {
      quotient = (quotient << 1) | (digit ? 1u : 0u);
    } else {
      half = digit;
    }
  }
  return round_significand(quotient, half, !remainder.is_zero(), -length - n);
}

consteval PowersOfTen make_powers_of_ten() {
  PowersOfTen table;
  int place_value = 1;
  for (int place = 0; place < PowersOfTen::places; ++place) {
    const int top_digit = place + 1 < PowersOfTen::places ? PowersOfTen::digits_per_place
                                                          : PowersOfTen::highest_top_digit;
    for (int digit = 1; digit <= top_digit; ++digit) {
      table.up[place][digit - 1] = ten_to_the(digit * place_value);
      table.down[place][digit - 1] = ten_to_the_minus(digit * place_value);
    }
    place_value *= 8;
  }
  return table;
}

}  // namespace power_table_detail

inline constexpr PowersOfTen powers_of_ten = power_table_detail::make_powers_of_ten();

// The extended real nearest to 0.1, the table's 10^-1.
inline constexpr ExtendedReal one_tenth = powers_of_ten.down[0][0];

static_assert(powers_of_ten.up[0][0] == ExtendedReal{0xA000000000000000u, 3});
static_assert(one_tenth == ExtendedReal{0xCCCCCCCCCCCCCCCDu, -4});

}  // namespace quorlane
