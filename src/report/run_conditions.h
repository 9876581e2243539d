// What a report tells of how and where its run ran, beside its measurements: each fact as the
// report holds it, or none where it holds none (an older report, a host that does not know).
// Also the monotonic spans of a report's passes, all together and sitting by sitting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/run_report.h"

namespace quorlane {

struct RunConditions {
  // How the run was shown and measured.
  std::optional<std::string> display;            // "window", "terminal", "none" or "browser"
  std::optional<std::string> terminal_graphics;  // "kitty", "sixel" or "cells" on the terminal
  std::optional<int> scale;                      // the window's
  std::optional<bool> output_is_terminal;
  std::optional<int> warmup_passes;
  std::optional<int> jobs;       // --jobs: the copies that ran together (1 without "jobs")
  std::optional<bool> complete;  // false for a series stopped before its end
  // The build.
  std::optional<std::string> version;
  std::optional<std::string> revision;
  std::optional<std::string> compiler;
  std::optional<std::string> build_type;
  std::optional<std::string> compiler_flags;
  // The host.
  std::optional<std::string> label;  // --label, by default the host's name
  std::optional<std::string> processor_model;
  std::optional<std::string> kernel;
  std::optional<std::string> frequency_governor;
  // The machine's facts (host.facts) that compare names where two runs differ in them.
  std::optional<bool> boost;
  std::optional<bool> smt;
  std::optional<std::string> hypervisor;
  std::optional<std::string> affinity;   // the processors it might use ("0-14")
  std::optional<std::string> cpu_quota;  // its cgroup's quota ("none", "1.5 processors")
  // The median of the frequencies read before and after each pass, in MHz.
  std::optional<double> frequency_mhz;
  std::optional<std::string> user_agent;  // the web module's only: a browser's, or "Node.js/..."
  std::optional<std::string> started_at;
  // The codes of what the run warned of ("preempted", "outliers", ...), in the report's order.
  std::vector<std::string> warning_codes;
};

// The conditions of `report`'s run: a text that is empty or "unknown" tells nothing.
RunConditions run_conditions(const RunReport& report);

// The monotonic span of each of `report`'s passes, in order; and the same, a list for each
// sitting.
std::vector<double> pass_spans(const RunReport& report);
std::vector<std::vector<double>> sitting_spans(const RunReport& report);

}  // namespace quorlane
