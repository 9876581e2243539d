// The drawing's digest with Nettle's SHA-256.
#include "report/drawing.h"

#include <nettle/sha2.h>

#include <tuple>

namespace quorlane {

// sha256_digest writes digest.size() bytes, so the array type in drawing.h, which does not include
// Nettle, must be exactly as long as a whole SHA-256 digest.
static_assert(SHA256_DIGEST_SIZE == std::tuple_size_v<DrawingDigest>);

std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, size, pixel_rows);
  DrawingDigest digest;
  sha256_digest(&context, digest.size(), digest.data());
  return digest_text(digest);
}

}  // namespace quorlane
