// The frame as a terminal image: what the sixel and kitty forms write, decoded again by
// libsixel's decoder and by Nettle's base64 and zlib, and compared with the frame.
#include "platform/display/terminal_picture.h"

#include <gtest/gtest.h>
#include <nettle/base64.h>
#include <sixel/sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/colour.h"

namespace quorlane {
namespace {

// A frame of scattered indices in colours that all differ.
std::unique_ptr<Frame> scattered_frame(unsigned seed) {
  auto frame = std::make_unique<Frame>();
  std::mt19937 random(seed);
  for (std::uint8_t& pixel : frame->pixels)
    pixel = static_cast<std::uint8_t>(random());
  for (std::size_t i = 0; i < frame->dac.size(); ++i)
    frame->dac[i] = static_cast<std::uint8_t>((i * 7 + seed) % 64);
  return frame;
}

// The frame pixel that a picture `size` pixels across shows at `x`: the one whose span of
// size / 320 pixels holds the middle of pixel x.
int frame_index(int x, int size, int frame_length) {
  return static_cast<int>((2.0 * x + 1.0) * frame_length / (2.0 * size));
}

// Compares a decoded picture of `size`, its indices or else its colours, with the frame;
// describes the first difference.
::testing::AssertionResult shows_frame(const Frame& frame, PixelSize size,
                                       const std::uint8_t* indices, const std::uint8_t* rgb) {
  const HostPalette palette = widen_palette(frame.dac);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * size.width + x;
      const std::uint8_t expected =
          frame.pixels[static_cast<std::size_t>(frame_index(y, size.height, 200)) * 320 +
                       frame_index(x, size.width, 320)];
      const bool same = indices != nullptr ? indices[at] == expected
                                           : rgb[3 * at] == palette[expected].red &&
                                                 rgb[3 * at + 1] == palette[expected].green &&
                                                 rgb[3 * at + 2] == palette[expected].blue;
      if (!same) return ::testing::AssertionFailure() << "differs at " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalPictureTest, SixelImageHoldsTheFramesIndicesAndColours) {
  TerminalPicture picture(TerminalGraphics{"sixel"});
  // 100 x 39 cells of 6 x 13 (a terminal of 40 rows less the status row): 600 x 450 from
  // row 2.
  ASSERT_TRUE(picture.lay_out(100, 39, {6, 13}, max_pixel_picture));
  EXPECT_EQ(picture.layout(), (PixelPictureLayout{{600, 450}, 0, 2}));
  // Encoded twice, from one encoder: each frame gets a picture of its own.
  for (const unsigned seed : {1u, 2u}) {
    const auto frame = scattered_frame(seed);
    std::string out;
    ASSERT_TRUE(picture.encode(*frame, out));
    ASSERT_TRUE(out.starts_with("\x1b[3;1H\x1bP")) << out.substr(0, 20);
    ASSERT_TRUE(out.ends_with("\x1b\\"));
    const std::string image = out.substr(6);
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0, height = 0, colours = 0;
    ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(const_cast<char*>(image.data())),
                               static_cast<int>(image.size()), &pixels, &width, &height, &palette,
                               &colours, nullptr),
              SIXEL_OK);
    ASSERT_EQ(width, 600);
    ASSERT_EQ(height, 450);
    ASSERT_EQ(colours, 256);
    EXPECT_TRUE(shows_frame(*frame, {600, 450}, pixels, nullptr)) << seed;
    // Sixel colours are whole per cents: each within one per cent of the frame's.
    const HostPalette expected = widen_palette(frame->dac);
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(palette[3 * i], expected[i].red, 3) << i;
      EXPECT_NEAR(palette[3 * i + 1], expected[i].green, 3) << i;
      EXPECT_NEAR(palette[3 * i + 2], expected[i].blue, 3) << i;
    }
    std::free(pixels);
    std::free(palette);
  }
}

// The control data and payload of each kitty graphics command in `out`, in order.
struct KittyCommand {
  std::string keys;
  std::string payload;
};
std::vector<KittyCommand> kitty_commands(const std::string& out) {
  std::vector<KittyCommand> commands;
  std::size_t at = 0;
  while ((at = out.find("\x1b_G", at)) != std::string::npos) {
    const std::size_t end = out.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string body = out.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    commands.push_back({body.substr(0, semicolon),
                        semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
    at = end + 2;
  }
  return commands;
}

TEST(TerminalPictureTest, KittyImageIsTheFramesColoursInChunks) {
  TerminalPicture picture(TerminalGraphics{"kitty"});
  // 71 x 22 cells of 9 x 18: all rows, 528 x 396 from column 6.
  ASSERT_TRUE(picture.lay_out(71, 22, {9, 18}, max_pixel_picture));
  EXPECT_EQ(picture.layout(), (PixelPictureLayout{{528, 396}, 6, 0}));
  const auto frame = scattered_frame(3);
  std::string out;
  ASSERT_TRUE(picture.encode(*frame, out));
  ASSERT_TRUE(out.starts_with("\x1b[1;7H\x1b_G")) << out.substr(0, 20);
  const std::vector<KittyCommand> commands = kitty_commands(out);
  ASSERT_GE(commands.size(), 2u);
  // One image with the display's id and placement, replacing the one before, shown at the
  // cursor without moving it, with no answer whatever happens.
  EXPECT_EQ(commands.front().keys, "a=T,f=24,o=z,s=528,v=396,i=7434860,p=1,q=2,C=1,m=1");
  std::string base64;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool last = i + 1 == commands.size();
    if (i > 0) {
      EXPECT_EQ(commands[i].keys, last ? "m=0" : "m=1") << i;
    }
    EXPECT_LE(commands[i].payload.size(), 4096u) << i;
    if (!last) {
      EXPECT_EQ(commands[i].payload.size() % 4, 0u) << i;
    }
    base64 += commands[i].payload;
  }
  std::vector<std::uint8_t> compressed(BASE64_DECODE_LENGTH(base64.size()));
  base64_decode_ctx decoder;
  base64_decode_init(&decoder);
  std::size_t compressed_size = compressed.size();
  ASSERT_TRUE(base64_decode_update(&decoder, &compressed_size, compressed.data(), base64.size(),
                                   base64.data()));
  ASSERT_TRUE(base64_decode_final(&decoder));
  std::vector<std::uint8_t> rgb(528 * 396 * 3 + 1);
  uLongf rgb_size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &rgb_size, compressed.data(), compressed_size), Z_OK);
  ASSERT_EQ(rgb_size, 528u * 396u * 3u);
  EXPECT_TRUE(shows_frame(*frame, {528, 396}, nullptr, rgb.data()));

  // Taken away by its id, data and all, without an answer.
  EXPECT_EQ(picture.removal(), "\x1b_Ga=d,d=I,i=7434860,q=2\x1b\\");
  EXPECT_TRUE(picture.farewell().ends_with(picture.removal()));
}

TEST(TerminalPictureTest, NoPictureWhereTheFrameDoesNotFit) {
  TerminalPicture sixel(TerminalGraphics{"sixel"});
  // 40 x 15 cells of 8 x 16 hold 320 x 240 exactly; a row fewer does not.
  EXPECT_FALSE(sixel.lay_out(40, 14, {8, 16}, max_pixel_picture));
  EXPECT_TRUE(sixel.lay_out(40, 15, {8, 16}, max_pixel_picture));
  TerminalPicture kitty(TerminalGraphics{"kitty"});
  EXPECT_TRUE(kitty.lay_out(40, 15, {8, 16}, max_pixel_picture));
  EXPECT_FALSE(kitty.lay_out(39, 15, {8, 16}, max_pixel_picture));
  sixel.lay_out(40, 14, {8, 16}, max_pixel_picture);
  std::string out;
  EXPECT_FALSE(sixel.encode(*scattered_frame(4), out));
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace quorlane
