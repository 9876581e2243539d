// quorlane.wasm: the program's own start-up on the web host; the page or Node has set up
// everything else.
#include "benchmark/workload.h"
#include "machine/lifecycle/program.h"

int main() {
  using namespace quorlane;
  start_program({.reset_variables = reset_program_variables, .run = run_benchmark});
}
