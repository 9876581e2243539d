// The tight loop. The generator's state s is a 24-bit integer and a draw is s / 2^24, so:
//   floor(draw x c) for a whole c is (s x c) >> 24, exactly;
//   draw x 100 rounded to the nearest single is float(s x 100) x 2^-24, exactly (s x 100 is
//   below 2^31, so the conversion is the one rounding, and the scaling by 2^-24 is exact).
// A point's offsets round to 0 ... 100, never below the viewport's corner, so the clip is two
// comparisons against the viewport's width and height; a point outside is stored into the
// spare byte instead, so that the clip takes no branch.
#include "tight_loop.h"

#include <bit>

namespace quorlane::bench {
namespace {

// The nearest integer to x, ties to even, for 0 <= x < 2^22: adding 1.5 x 2^23 rounds x as the
// processor rounds (to nearest) into a sum from 1.5 x 2^23 to 2^24, where the singles are the
// integers and their bit patterns count up by one: the integer is read from the sum's bits.
inline std::uint32_t round_offset(float x) {
  return std::bit_cast<std::uint32_t>(x + 0x1.8p23f) - std::bit_cast<std::uint32_t>(0x1.8p23f);
}

// `offset` for a point inside, the spare byte's for one outside, chosen by a mask: GCC compiles
// a conditional expression here into a jump around the offset's sum, which the points, about
// 37 % of them inside in no pattern, would mispredict.
inline std::uint32_t offset_or_sink(bool in_viewport, std::uint32_t offset) {
  const std::uint32_t keep = 0u - std::uint32_t{in_viewport};
  return tight_sink_offset ^ ((offset ^ tight_sink_offset) & keep);
}

}  // namespace

TightTotals run_tight_workload(std::uint8_t* frame, void (*before_viewport)(int shown)) {
  std::uint32_t s = 327680;
  std::uint64_t attempts = 0;
  std::uint64_t draws = 0;
  std::uint64_t inside = 0;
  const auto draw = [&s] { s = (s * 16598013u + 12820163u) & 0xFFFFFFu; };
  for (int outer = 1; outer <= 3; ++outer) {
    for (int middle = 15; middle >= 0; --middle) {
      for (int viewport = 1; viewport <= 1500; ++viewport) {
        if (before_viewport != nullptr) before_viewport(2500 - viewport);
        // The ten tests of an attempt are taken in their order, together and without short
        // cuts, into one branch, which nearly every attempt takes (1 in 190 is accepted), and
        // so is predicted.
        std::uint32_t x1, x2, y1, y2;
        do {
          ++attempts;
          draw();
          x1 = static_cast<std::uint32_t>((std::uint64_t{s} * 700) >> 24);
          draw();
          x2 = static_cast<std::uint32_t>((std::uint64_t{s} * 700) >> 24);
          draw();
          y1 = static_cast<std::uint32_t>((std::uint64_t{s} * 500) >> 24);
          draw();
          y2 = static_cast<std::uint32_t>((std::uint64_t{s} * 500) >> 24);
        } while (!((x1 <= 319) & (x2 <= 319) & (y1 <= 199) & (y2 <= 199) & (y1 >= 40) & (y2 >= 40) &
                   (y1 <= y2) & (x1 <= x2) & (y1 != y2) & (x1 != x2)));
        const std::uint32_t width = x2 - x1;
        const std::uint32_t height = y2 - y1;
        const std::uint32_t corner = y1 * tight_frame_width + x1;
        for (int point = 1; point <= 1000; ++point) {
          std::uint32_t colour;
          do {
            draw();
            ++draws;
            colour = static_cast<std::uint32_t>((std::uint64_t{s} * 1000) >> 24);
          } while (colour > 256);
          draw();
          const float x = static_cast<float>(static_cast<std::int32_t>(s * 100)) * 0x1p-24f;
          draw();
          const float y = static_cast<float>(static_cast<std::int32_t>(s * 100)) * 0x1p-24f;
          const std::uint32_t dx = round_offset(x);
          const std::uint32_t dy = round_offset(y);
          const bool in_viewport = (dx <= width) & (dy <= height);
          const std::uint32_t offset = corner + dy * tight_frame_width + dx;
          frame[offset_or_sink(in_viewport, offset)] = static_cast<std::uint8_t>(colour);
          inside += in_viewport;
        }
        draws += 2 * 1000;
      }
    }
  }
  return {attempts, draws + 4 * attempts, inside};
}

}  // namespace quorlane::bench
