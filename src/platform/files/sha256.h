// SHA-256, the FIPS 180-4 hash: the fingerprint of the drawing in the run's report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorlane {

inline constexpr std::size_t sha256_digest_size = 32;
using Sha256Digest = std::array<std::uint8_t, sha256_digest_size>;

// Hashes a message handed over in pieces of any size. digest() may be taken at any point and
// leaves the state alone, so hashing can go on after it.
class Sha256 {
 public:
  void update(std::span<const std::uint8_t> bytes) noexcept;
  void update(std::string_view text) noexcept;
  Sha256Digest digest() const noexcept;

 private:
  static constexpr std::size_t block_size = 64;

  void compress(const std::uint8_t* block) noexcept;

  // The eight working words, from the first 32 bits of the fractional parts of the square
  // roots of the first eight primes.
  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, block_size> pending_{};  // the start of a block not yet complete
  std::size_t pending_size_ = 0;
  std::uint64_t message_size_ = 0;  // bytes hashed so far
};

Sha256Digest sha256(std::span<const std::uint8_t> bytes) noexcept;

// The 64 lower-case hexadecimal digits of a digest, first byte first.
std::string hex_digits(const Sha256Digest& digest);

}  // namespace quorlane
