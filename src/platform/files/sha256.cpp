// SHA-256 on 64-byte blocks of big-endian 32-bit words.
#include "platform/files/sha256.h"

#include <algorithm>
#include <bit>

namespace quorlane {
namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Each byte is widened before its shift, because a plain byte would be promoted to a signed int,
// too narrow for 0x80 or more shifted by 24. The bytes 12 34 56 78 (hexadecimal) give 0x12345678.
constexpr std::uint32_t load_big_endian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

}  // namespace

// Mixes one block into state_. It reads exactly 64 bytes from `block` and leaves the pending bytes
// and the message size to update().
void Sha256::compress(const std::uint8_t* block) noexcept {
  std::array<std::uint32_t, 64> schedule;
  for (std::size_t t = 0; t < 16; ++t)
    schedule[t] = load_big_endian(block + 4 * t);
  // Stretches the 16 words of the block to 64, each made from words 2, 7, 15 and 16 places back.
  // Sums wrap modulo 2^32, as the hash requires.
  for (std::size_t t = 16; t < 64; ++t) {
    const std::uint32_t w15 = schedule[t - 15];
    const std::uint32_t w2 = schedule[t - 2];
    // The last term is a shift, not a third rotation; bits that fall off are lost on purpose.
    const std::uint32_t sigma0 = std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3);
    const std::uint32_t sigma1 = std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10);
    schedule[t] = schedule[t - 16] + sigma0 + schedule[t - 7] + sigma1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t big_sigma1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + big_sigma1 + choose + round_constants[t] + schedule[t];
    const std::uint32_t big_sigma0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = big_sigma0 + majority;
    // Goes from h up to a, so that each word takes its neighbour's old value. The new e needs d
    // before d is overwritten.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adding to the old state, not replacing it, chains each block to those before it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::update(std::span<const std::uint8_t> bytes) noexcept {
  // Counted before the span is cut down, since digest() needs the full length.
  message_size_ += bytes.size();
  // Tops up a started block first. With 60 bytes pending and 10 arriving, 4 complete the block, it
  // is compressed, and 6 go on to the code below.
  if (pending_size_ > 0) {
    const std::size_t taken = std::min(block_size - pending_size_, bytes.size());
    std::copy_n(bytes.begin(), taken,
                pending_.begin() + static_cast<std::ptrdiff_t>(pending_size_));
    pending_size_ += taken;
    bytes = bytes.subspan(taken);
    // Without this return the end of the function would set pending_size_ to 0 and lose the bytes
    // collected so far.
    if (pending_size_ < block_size) return;
    compress(pending_.data());
    pending_size_ = 0;
  }
  // Whole blocks are hashed where they lie, without a copy through pending_.
  while (bytes.size() >= block_size) {
    compress(bytes.data());
    bytes = bytes.subspan(block_size);
  }
  // Fewer than 64 bytes are left here, so they fit in pending_.
  std::copy(bytes.begin(), bytes.end(), pending_.begin());
  pending_size_ = bytes.size();
}

void Sha256::update(std::string_view text) noexcept {
  update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Sha256Digest Sha256::digest() const noexcept {
  // The message is closed on a copy: a 1 bit, zeros up to 8 bytes short of a block boundary,
  // then the message length in bits as a big-endian 64-bit number.
  Sha256 closing = *this;
  // Taken before the padding goes through update(), which adds to the size in `closing`.
  const std::uint64_t message_bits = message_size_ * 8;
  // Two blocks are room enough: the longest padding is 72 bytes, when 56 are pending.
  std::array<std::uint8_t, 2 * block_size> padding{};
  padding[0] = 0x80;
  // Counts the pending bytes, the 0x80 byte and the 8 length bytes. With 3 pending, 12 are used
  // and 52 zeros fill the block; with 60 pending, the 69 bytes run over into a second block,
  // leaving 5 used and 59 zeros.
  const std::size_t used = (pending_size_ + 1 + 8) % block_size;
  const std::size_t zeros = used == 0 ? 0 : block_size - used;
  std::size_t padding_size = 1 + zeros;
  for (int shift = 56; shift >= 0; shift -= 8) {
    padding[padding_size++] = static_cast<std::uint8_t>(message_bits >> shift);
  }
  closing.update(std::span(padding.data(), padding_size));

  Sha256Digest digest;
  for (std::size_t i = 0; i < closing.state_.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      // Most significant byte first, matching load_big_endian.
      digest[4 * i + j] = static_cast<std::uint8_t>(closing.state_[i] >> (24 - 8 * j));
    }
  }
  return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) noexcept {
  Sha256 hash;
  hash.update(bytes);
  return hash.digest();
}

std::string hex_digits(const Sha256Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

}  // namespace quorlane
