// quorlane.wasm: the program's own start-up on the web host; the page or Node has set up
// everything else.
#include "benchmark/workload.h"
#include "machine/lifecycle/program.h"
#include "platform/web/web_run.h"

int main() {
  using namespace quorlane;
  start_program({.reset_machine = reset_machine, .run = run_web_benchmark});
}
