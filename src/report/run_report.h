// The report of a run, as plain data: its passes, the run's shape, the build and the host
// that ran it, the warnings and the copies of --jobs. report_file.h writes it as JSON, and
// report_reader.h reads it back; what an older format did not record is empty or none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/host_fact.h"
#include "benchmark/jobs_figures.h"
#include "benchmark/named_totals.h"
#include "benchmark/pass_readings.h"
#include "benchmark/pass_usage.h"
#include "benchmark/run_result.h"

namespace quorlane {

// The format written: that of the layout in report_file.h, raised by hand when a key changes
// meaning or goes away, or the newer one that a total entered in (named_totals.h).
inline constexpr int report_layout_format = 3;
inline constexpr int report_format = std::max(report_layout_format, newest_total_format());

// What the report says about the machine that ran it.
struct HostInfo {
  std::string processor_model;   // as the kernel names it, "unknown" where it does not
  unsigned processor_count = 0;  // processors online (at least 1)
  std::string operating_system;  // the distribution's PRETTY_NAME, "Linux" without one
  std::string kernel;            // release, version and machine, as `uname -rvm` prints them
  std::optional<double> processor_max_mhz;        // the first processor's highest frequency
  std::optional<std::string> frequency_governor;  // its frequency governor, e.g. "performance"
  std::optional<std::uint64_t> memory_bytes;      // the memory the kernel manages
  // What only a browser can tell of itself (or Node.js of its version): the web module's
  // alone, and no key in a native report.
  std::optional<std::string> user_agent{};
  // How the kernel runs the processors (platform/facts), each with its source or the reason
  // it is untold; none in the web module, which writes no "facts".
  std::vector<NamedFact> facts{};
  friend bool operator==(const HostInfo&, const HostInfo&) = default;
};

// The build that ran, as build_info.h tells it.
struct ReportedBuild {
  std::string version;
  std::optional<std::string> revision;  // the source revision, where the build knew it
  std::string compiler;                 // e.g. "GCC 12.2.0"
  std::string build_type;               // the CMake build type, e.g. "Release"
  std::string compiler_flags;
  friend bool operator==(const ReportedBuild&, const ReportedBuild&) = default;
};

// How the run was made: the options that shape it, and where it was shown.
struct ReportedRun {
  int passes = 1;                                // counted
  std::optional<int> warmup_passes = 0;          // before them, not counted
  std::string display;                           // "window", "terminal", "none" or "browser"
  std::optional<std::string> terminal_graphics;  // on the terminal: "kitty", "sixel" or "cells"
  std::optional<int> scale;                      // on the window
  std::optional<bool> output_is_terminal = false;
  // The run's name: --label, or the host's; none (and no key) where the host has no name to
  // give, as in the web module.
  std::optional<std::string> label{};
  std::optional<bool> complete = true;        // false: stopped before its planned passes
  bool automatic = false;                     // --runs=auto
  std::optional<double> precision{};          // what --runs=auto asked for, a fraction
  std::optional<double> precision_reached{};  // the median interval's relative half-width
  std::optional<double> load_average{};       // at the start
  // What the display told of itself as it came up (platform/display): none, and no key, for
  // a display that shows nothing.
  std::vector<NamedFact> display_facts{};
  friend bool operator==(const ReportedRun&, const ReportedRun&) = default;
};

struct ReportedPass {
  RunResult result;
  // What its thread used; none where the host reads no such thing (the web module): the pass
  // then has no CPU time or context switches in the report, and its steal is null.
  std::optional<PassUsage> usage;
  // The processor's frequency at its start and end; none (and no key) in the web module.
  std::optional<PassReadings> readings{};
  friend bool operator==(const ReportedPass&, const ReportedPass&) = default;
};

// A sitting: one process's series of passes, of those a run of --sittings ran one after
// another (a run of one sitting is one). Its passes are the next `passes` of the report's.
struct ReportedSitting {
  std::string started_at;  // utc_timestamp of its first pass's start
  std::optional<double> load_average;
  int passes = 0;  // counted
  // What its process used by its end; none where the host reads no such thing (the web module).
  std::optional<ProcessUsage> usage;
  friend bool operator==(const ReportedSitting&, const ReportedSitting&) = default;
};

// Something the run noticed that makes its numbers less trustworthy: a short code and a
// sentence (app/run/run_warnings.h holds them all).
struct ReportedWarning {
  std::string code;
  std::string message;
  friend bool operator==(const ReportedWarning&, const ReportedWarning&) = default;
};

// A copy of a run of --jobs among those that ran together.
struct ReportedCopy {
  int copy = 1;                           // from 1
  std::optional<int> processor;           // where it was pinned; none where it was not
  std::vector<double> monotonic_seconds;  // its counted passes' spans, in order
  // Where its processor sits: the package and core (none where unknown), and its rank among the
  // copies' threads of that core (0: the first, 1: a second thread).
  std::optional<int> package;
  std::optional<int> core;
  int thread = 0;
  // Summed over its counted passes: the CPU time of the thread that ran them, the involuntary
  // context switches, and the steal (none where it was not known for every pass).
  double user_seconds = 0;
  double system_seconds = 0;
  std::int64_t involuntary_context_switches = 0;
  std::optional<double> steal_seconds;
  RunTotals totals;            // of one pass, as the copy counted them
  std::string drawing_digest;  // of its frame
  friend bool operator==(const ReportedCopy&, const ReportedCopy&) = default;
};

// The copies of a run of --jobs: the report's passes are the copy alone's.
struct ReportedJobs {
  std::optional<int> alone_processor;
  int cores = 1;  // the distinct cores the copies together ran on
  std::vector<ReportedCopy> together;
  JobsFigures figures;
  friend bool operator==(const ReportedJobs&, const ReportedJobs&) = default;
};

struct RunReport {
  // The layout it is in: report_format for one being written, the older one a report read
  // back may have been written in.
  int format = report_format;
  std::string version;     // the program's version
  std::string started_at;  // utc_timestamp of the first pass's start
  ReportedRun run;
  std::vector<ReportedPass> passes;       // the counted passes, in order, of every sitting
  std::vector<ReportedSitting> sittings;  // in order; their passes add up to `passes`
  RunTotals totals;                       // of one pass
  std::string drawing_digest;  // of one pass: "sha256:" and 64 lower-case hexadecimal digits
  ReportedBuild build;
  HostInfo host;
  std::vector<ReportedWarning> warnings;
  std::optional<ReportedJobs> jobs;  // none: one copy, and no "jobs" key
  friend bool operator==(const RunReport&, const RunReport&) = default;
};

}  // namespace quorlane
