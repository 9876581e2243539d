// quorlane compare REPORT.json...: the reports of runs side by side, fastest first.
// It runs no benchmark and leaves the terminal alone.
#pragma once

#include <span>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/compare/comparison_format.h"
#include "machine/exit_status.h"

namespace quorlane {

// The comparison's help: its name, its operands and what it does.
extern const Command compare_command;

// Reads the comparison's command line and reports and writes the table in the form of
// `formats` that --format names (the first where none is named). The exit status:
// complete when the table was written; failure when it could not be (one line on standard
// error); refused, with one line on standard error, for a refused command line, a report that
// cannot be read or is not one this build reads, and a report that did other work than the
// first.
ExitStatus run_compare_command(int argc, char** argv, std::span<const ComparisonFormat> formats);

// The comparison's options with `formats` for --format, as the completions are written from
// them; what they read is never looked at.
std::vector<Option> compare_option_rows(std::span<const ComparisonFormat> formats);

}  // namespace quorlane
