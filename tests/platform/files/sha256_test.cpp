// SHA-256 against the FIPS 180 test vectors and the padding at every block boundary, whole and
// fed in pieces.
#include "platform/files/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quorlane {
namespace {

std::string hash_text(std::string_view message) {
  Sha256 hash;
  hash.update(message);
  return hex_digits(hash.digest());
}

struct Vector {
  std::string_view name;
  std::string message;
  std::string_view digest;
};

// The published vectors, and runs of 'a' whose length puts the end of the message on each
// side of the points where the padding needs a block of its own (55/56 and 119/120 bytes) and
// on the block boundary itself.
const std::vector<Vector>& vectors() {
  static const std::vector<Vector> table = {
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a_55", std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"a_56", std::string(56, 'a'),
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {"a_63", std::string(63, 'a'),
       "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {"a_64", std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"a_65", std::string(65, 'a'),
       "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {"a_119", std::string(119, 'a'),
       "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {"a_120", std::string(120, 'a'),
       "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {"a_million", std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return table;
}

TEST(Sha256Test, HashesTheWholeMessage) {
  for (const Vector& v : vectors()) {
    EXPECT_EQ(hash_text(v.message), v.digest) << v.name;
  }
}

// Pieces of every size that straddle, fill or skip a partly filled block.
TEST(Sha256Test, HashesTheMessageFedInPieces) {
  for (const std::size_t piece_size : {1u, 7u, 63u, 64u, 65u, 1000u}) {
    for (const Vector& v : vectors()) {
      Sha256 hash;
      const std::string_view message = v.message;
      for (std::size_t at = 0; at < message.size(); at += piece_size) {
        hash.update(message.substr(at, piece_size));
      }
      EXPECT_EQ(hex_digits(hash.digest()), v.digest) << v.name << " in pieces of " << piece_size;
    }
  }
}

TEST(Sha256Test, TakingTheDigestLeavesTheHashGoingOn) {
  Sha256 hash;
  hash.update("ab");
  EXPECT_EQ(hex_digits(hash.digest()),
            "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
  hash.update("c");
  EXPECT_EQ(hex_digits(hash.digest()), vectors()[0].digest);
}

}  // namespace
}  // namespace quorlane
