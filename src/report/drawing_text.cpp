// The text of a drawing's digest, pure, so that the web module, whose digest the page's own
// SHA-256 makes, writes it as the native report does.
#include "report/drawing.h"

namespace quorlane {

std::string digest_text(const DrawingDigest& digest) {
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
