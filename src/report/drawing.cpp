// The drawing's digest with Nettle's SHA-256.
#include "report/drawing.h"

#include <nettle/sha2.h>

#include <array>

namespace quorlane {

std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, size, pixel_rows);
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest;
  sha256_digest(&context, digest.size(), digest.data());

  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text = "sha256:";
  text.reserve(text.size() + 2 * digest.size());
  for (const std::uint8_t byte : digest) {
    text.push_back(hex_digits[byte >> 4]);
    text.push_back(hex_digits[byte & 0x0f]);
  }
  return text;
}

}  // namespace quorlane
