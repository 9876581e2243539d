// The table of commands: the run (the host's options and display, then the program's own
// start-up) and the comparison of reports.
#include "app/commands.h"

#include <utility>

#include "app/command_line/options.h"
#include "app/compare/compare_command.h"
#include "app/compare/export/comparison_formats.h"
#include "app/jobs/copy_lead.h"
#include "app/run/benchmark_run.h"
#include "app/run/run_plan.h"
#include "platform/display/display.h"

namespace quorlane {
namespace {

ExitStatus run_benchmark_command(int argc, char** argv);

// Its help lists the others in this order.
constexpr ProgramCommand commands[] = {
    {.word = "", .command = nullptr, .help = "", .run = run_benchmark_command, .options = nullptr},
    {.word = "compare",
     .command = &compare_command,
     .help = "compares the reports of runs",
     .run = [](int argc,
               char** argv) { return run_compare_command(argc, argv, comparison_formats); },
     .options = [] { return compare_option_rows(comparison_formats); }},
};

ExitStatus run_benchmark_command(int argc, char** argv) {
  OptionsOutcome outcome = parse_run_options(argc, argv, commands);
  if (!outcome.run) return outcome.exit_status;
  RunOptions& options = outcome.options;
  // With --jobs above 1 this process leads the copies and ends there; each copy goes on here.
  if (options.jobs > 1) lead_copies(options);
  choose_display(options.display, options.scale_factor, options.terminal_graphics);
  start_run(run_plan_of(std::move(options)));
}

}  // namespace

std::span<const ProgramCommand> program_commands() noexcept {
  return commands;
}

}  // namespace quorlane
