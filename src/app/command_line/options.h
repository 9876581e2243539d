// The command line: options that choose how the host shows and records a run. None of them
// changes the workload.
#pragma once

#include <sched.h>

#include <span>
#include <string>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/command_line/program_commands.h"
#include "machine/exit_status.h"
#include "platform/display/display.h"
#include "platform/files/output_file.h"

namespace quorlane {

struct RunOptions {
  DisplayChoice display = DisplayChoice::automatic;
  int scale_factor = 3;   // window only, 1 ... 8
  OutputFile screenshot;  // not wanted: no screenshot
  OutputFile report;      // not wanted: no report
  // The terminal display's form.
  TerminalGraphics terminal_graphics = TerminalGraphics::automatic;
  int runs = 1;         // counted passes, 1 ... 1000
  int warmup_runs = 0;  // passes before them, not counted, 0 ... 100
  // --runs=auto: counted passes until the median's 95 % interval has lain within +-precision
  // of the median (a fraction of it) at successive counts of at least min_automatic_runs
  // (precision_has_held), at most max_automatic_runs.
  bool automatic_runs = false;
  double precision = 0.01;
  std::string label;  // --label: the run's name in its report; empty: the host's name
  // Copies of the headless run at once, 1 ... the processors this process may use (at most
  // max_jobs); above 1 the run is led by this process (copies.h).
  int jobs = 1;
  bool no_history = false;  // --no-history: the run is not recorded in the history
  // Sittings: the series run this many times, each in a fresh process of this program, one
  // after another; above 1 the run is led by this process (sitting_lead.h).
  int sittings = 1;
};

inline constexpr int min_scale_factor = 1;
inline constexpr int max_scale_factor = 8;
inline constexpr int min_runs = 1;
inline constexpr int max_runs = 1000;
inline constexpr int min_warmup_runs = 0;
inline constexpr int max_warmup_runs = 100;
inline constexpr int min_automatic_runs = 6;
inline constexpr int max_automatic_runs = 100;
inline constexpr double min_precision_per_cent = 0.1;
inline constexpr double max_precision_per_cent = 50;
inline constexpr int min_sittings = 1;
inline constexpr int max_sittings = 20;
// The copies of --jobs are pinned through a cpu_set_t, which holds this many processors.
inline constexpr int max_jobs = CPU_SETSIZE;

// What the command line asks for: a run with `options`, or an end with `exit_status`: after
// --help or --version, ExitStatus::complete with their text written (ExitStatus::failure,
// with one line on standard error, when it cannot be); after a refused option,
// ExitStatus::refused with one line on standard error that names the option and the value as
// given, and says what is accepted.
struct OptionsOutcome {
  bool run = true;
  ExitStatus exit_status = ExitStatus::complete;
  RunOptions options;
};

// The run's options, one row each, in --help's order, for the documents written from them (the
// completions, the manual page). Their fields are of no run.
std::vector<Option> run_option_rows();

// Parses the command line into the outcome's options, accepting only the spellings that --help
// shows (each option one row of a table, see command_line.h), and checks the output files.
// Nothing else has happened by then. --help lists the program's other `commands` after the
// options.
OptionsOutcome parse_run_options(int argc, char** argv, std::span<const ProgramCommand> commands);

}  // namespace quorlane
