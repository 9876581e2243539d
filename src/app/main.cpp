// quorlane: the standard streams, the comparison of reports or the host's options and display,
// then the program's own start-up.
#include <utility>

#include "app/command_line/options.h"
#include "app/compare/compare_command.h"
#include "app/jobs/copy_lead.h"
#include "app/run/benchmark_run.h"
#include "app/run/run_plan.h"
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
  OptionsOutcome outcome = parse_host_options(argc, argv);
  if (!outcome.run) end_process(outcome.exit_status);
  HostOptions& options = outcome.options;
  // With --jobs above 1 this process leads the copies and ends there; each copy goes on here.
  if (options.jobs > 1) lead_copies(options);
  choose_display(options.display, options.scale_factor, options.terminal_graphics);
  start_run(run_plan_of(std::move(options)));
}
