// quorlane: the standard streams, the comparison of reports or the host's options and display,
// then the program's own start-up.
#include "app/command_line/options.h"
#include "app/compare/compare_command.h"
#include "app/jobs/copy_lead.h"
#include "app/run/benchmark_run.h"
#include "benchmark/workload.h"
#include "machine/lifecycle/program.h"
#include "platform/display/display.h"
#include "platform/process/signals.h"
#include "platform/process/standard_streams.h"
#include "platform/process/termination.h"

int main(int argc, char** argv) {
  using namespace quorlane;
  // Before the first write: --help, --version and NO87 into a closed pipe fail as writes.
  ignore_broken_pipes();
  open_closed_standard_streams();
  if (names_compare_command(argc, argv)) end_process(run_compare_command(argc, argv));
  if (const OptionsOutcome outcome = parse_host_options(argc, argv); !outcome.run) {
    end_process(outcome.exit_status);
  }
  // With --jobs above 1 this process leads the copies and ends there; each copy goes on here.
  if (host_options.jobs > 1) lead_copies();
  choose_display(host_options.display, host_options.scale_factor, host_options.terminal_graphics);
  start_program({.reset_machine = reset_machine, .run = run_benchmark_passes});
}
