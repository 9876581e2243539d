// What one frame of the terminal's images costs the display thread: the scaling and the
// encoding of a frame of scattered points, as the workload leaves it, in the sixel and the
// kitty form, at the sizes of a small and a large terminal.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "machine/screen/palette.h"
#include "platform/display/terminal_picture.h"

namespace quorlane {
namespace {

// The banner's rows black, the rest scattered points in every colour, the default palette.
std::unique_ptr<Frame> workload_like_frame() {
  auto frame = std::make_unique<Frame>();
  std::mt19937 random(7);
  for (std::size_t i = 40 * 320; i < frame->pixels.size(); ++i)
    frame->pixels[i] = static_cast<std::uint8_t>(random());
  for (std::size_t i = 0; i < default_palette.size(); ++i) {
    frame->dac[3 * i] = default_palette[i].red;
    frame->dac[3 * i + 1] = default_palette[i].green;
    frame->dac[3 * i + 2] = default_palette[i].blue;
  }
  return frame;
}

// state.range(0): the terminal's columns, in cells of 8 x 16, 40 rows for each 100 columns.
void encode_frames(benchmark::State& state, TerminalGraphics form) {
  const int columns = static_cast<int>(state.range(0));
  TerminalPicture picture(form);
  if (!picture.lay_out(columns, columns * 2 / 5, {8, 16}, max_pixel_picture)) {
    state.SkipWithError("no picture fits");
    return;
  }
  const auto frame = workload_like_frame();
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture.encode(*frame, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["pixels"] = picture.layout().picture.width * picture.layout().picture.height;
}

void BM_SixelFrame(benchmark::State& state) {
  encode_frames(state, TerminalGraphics{"sixel"});
}
BENCHMARK(BM_SixelFrame)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_KittyFrame(benchmark::State& state) {
  encode_frames(state, TerminalGraphics{"kitty"});
}
BENCHMARK(BM_KittyFrame)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane
