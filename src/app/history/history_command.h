// quorlane history: the runs recorded in the history listed, a report shown, reports imported
// and runs removed. It runs no benchmark and leaves the terminal alone.
#pragma once

#include <vector>

#include "app/command_line/command_line.h"
#include "machine/exit_status.h"

namespace quorlane {

// Its help: its name, its operands and what it does.
extern const Command history_command;

// Its options, one row each, in --help's order, for the documents written from them (the
// completions). Their fields are of no listing.
std::vector<Option> history_option_rows();

// Reads the command line and does what it asks. The exit status: complete when it was done;
// failure, with one line on standard error, when the history cannot be read or written, or
// the text cannot be written; refused, with one line on standard error for each, for a refused
// command line, an id that names no run, and a file that is not a report this build reads
// (the other files are imported all the same).
ExitStatus run_history_command(int argc, char** argv);

}  // namespace quorlane
