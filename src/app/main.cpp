// quorlane: the standard streams, then the command that the command line names: the run (the
// host's options and display, then the program's own start-up) or the comparison of reports.
#include <utility>

#include "app/command_line/options.h"
#include "app/command_line/program_commands.h"
#include "app/compare/compare_command.h"
#include "app/compare/export/comparison_formats.h"
#include "app/jobs/copy_lead.h"
#include "app/run/benchmark_run.h"
#include "app/run/run_plan.h"
#include "platform/display/display.h"
#include "platform/process/signals.h"
#include "platform/process/standard_streams.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

ExitStatus run_benchmark_command(int argc, char** argv);

// The commands, the run first: its help lists the others in this order.
constexpr ProgramCommand program_commands[] = {
    {.word = "", .command = nullptr, .help = "", .run = run_benchmark_command},
    {.word = "compare",
     .command = &compare_command,
     .help = "compares the reports of runs",
     .run = [](int argc,
               char** argv) { return run_compare_command(argc, argv, comparison_formats); }},
};

ExitStatus run_benchmark_command(int argc, char** argv) {
  OptionsOutcome outcome = parse_run_options(argc, argv, program_commands);
  if (!outcome.run) return outcome.exit_status;
  RunOptions& options = outcome.options;
  // With --jobs above 1 this process leads the copies and ends there; each copy goes on here.
  if (options.jobs > 1) lead_copies(options);
  choose_display(options.display, options.scale_factor, options.terminal_graphics);
  start_run(run_plan_of(std::move(options)));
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
