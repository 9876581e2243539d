// quorlane.wasm: the program's own start-up on the web host; the page or Node has set up
// everything else. The module runs one pass, as `quorlane --display=none` does, and takes no
// options: an argument is refused before anything runs, never ignored.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "benchmark/workload.h"
#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "platform/console/shown_text.h"
#include "platform/display/colour.h"
#include "platform/web/web_run.h"

namespace {

// The page shows the colours that the native display shows.
constexpr quorlane::WidenedComponents widened_components = [] {
  quorlane::WidenedComponents widened{};
  for (std::size_t component = 0; component < widened.size(); ++component)
    widened[component] = quorlane::widen_component(static_cast<std::uint8_t>(component));
  return widened;
}();

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlane;
  if (argc > 1) {
    std::fprintf(stderr,
                 "quorlane: '%s' is refused: the web module runs one pass, as 'quorlane "
                 "--display=none' does, and takes no options (--runs, --warmup and the others "
                 "are the native program's)\n",
                 shown_escaped(argv[1]).c_str());
    return ExitStatus::refused.code();
  }
  // The page takes no screenshot, and its run needs no context: the colours are a constant.
  start_program({.reset_machine = reset_machine,
                 .run = [](void*) { run_web_benchmark(widened_components); }});
}
