// quorlane: the standard streams, then the command that the command line names: the run (the
// host's options and display, then the program's own start-up) or the comparison of reports.
#include "app/command_line/options.h"
#include "app/command_line/program_commands.h"
#include "app/compare/compare_command.h"
#include "app/jobs/copy_lead.h"
#include "app/run/benchmark_run.h"
#include "benchmark/workload.h"
#include "machine/lifecycle/program.h"
#include "platform/display/display.h"
#include "platform/process/signals.h"
#include "platform/process/standard_streams.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

int run_benchmark_command(int argc, char** argv);

// The commands, the run first: its help lists the others in this order.
constexpr ProgramCommand program_commands[] = {
    {.word = "", .command = nullptr, .help = "", .run = run_benchmark_command},
    {.word = "compare",
     .command = &compare_command,
     .help = "compares the reports of runs",
     .run = run_compare_command},
};

int run_benchmark_command(int argc, char** argv) {
  if (const OptionsOutcome outcome = parse_host_options(argc, argv, program_commands);
      !outcome.run) {
    return outcome.exit_status;
  }
  // With --jobs above 1 this process leads the copies and ends there; each copy goes on here.
  if (host_options.jobs > 1) lead_copies();
  choose_display(host_options.display, host_options.scale_factor, host_options.terminal_graphics);
  start_program({.reset_machine = reset_machine, .run = run_benchmark_passes});
}

}  // namespace
}  // namespace quorlane

int main(int argc, char** argv) {
  using namespace quorlane;
  // Before the first write: --help, --version and NO87 into a closed pipe fail as writes.
  ignore_broken_pipes();
  open_closed_standard_streams();
  end_process(named_command(program_commands, argc, argv).run(argc, argv));
}
