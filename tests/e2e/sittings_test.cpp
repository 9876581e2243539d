// Sittings on the built program: each a process of its own that the lead starts afresh and
// reaps, their lines and report, Ctrl-C and the ending signals in the middle of them, and the
// values refused.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/exit_status.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string proc_text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The children of process `pid`, as its main thread's /proc entry lists them.
std::vector<int> children_of(int pid) {
  std::istringstream list(
      proc_text("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  std::vector<int> children;
  for (int child = 0; list >> child;)
    children.push_back(child);
  return children;
}

// The arguments a process was started with.
std::vector<std::string> arguments_of(int pid) {
  const std::string text = proc_text("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  std::istringstream parts(text);
  for (std::string part; std::getline(parts, part, '\0');)
    arguments.push_back(part);
  return arguments;
}

// Whether process `pid` catches SIGINT now (its status's SigCgt mask holds it).
bool catches_interrupts(int pid) {
  std::istringstream status(proc_text("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGINT - 1) & 1) != 0;
  }
  return false;
}

// Waits, within the patience, until `happened` holds.
bool wait_until(const std::function<bool()>& happened) {
  const auto end = std::chrono::steady_clock::now() + testing::patience;
  while (!happened()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The processes whose parent is this test: where a lead's sittings go once it has ended without
// reaping them, this test being their subreaper.
std::vector<int> orphans_here() {
  std::vector<int> orphans;
  for (const int pid : testing::process_ids()) {
    std::istringstream status(proc_text("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("PPid:") && std::stoi(line.substr(5)) == ::getpid()) {
        orphans.push_back(pid);
      }
    }
  }
  return orphans;
}

class SittingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A sitting left behind by its lead comes to this test, which then sees it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    // What a failed run left behind is ended here, by its id.
    for (const int orphan : orphans_here()) {
      ::kill(orphan, SIGKILL);
      ::waitpid(orphan, nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    for (const std::string& path : paths_)
      std::filesystem::remove(path);
  }

  std::string path(const std::string& name) {
    paths_.push_back(testing::temporary_path(name));
    return paths_.back();
  }

  // The report at `path`, which must conform to the schema and be read back.
  json report_at(const std::string& path, std::optional<RunReport>& read) {
    const std::string text = testing::read_file(path);
    const json report = json::parse(text);
    EXPECT_EQ(testing::report_schema_problems(report), std::vector<std::string>{});
    std::string reason;
    read = read_report(text, reason);
    EXPECT_TRUE(read.has_value()) << reason;
    return report;
  }

 private:
  std::vector<std::string> paths_;
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Three sittings of two passes: each a fresh process of this program given the lead's options
// behind its role, a line each and the summary on standard output, and a report of the three,
// read back as three lists of two; one sitting is the run as it always was, in one process.
TEST_F(SittingsTest, EachSittingIsAFreshProcessAndTheReportHoldsThemAll) {
  const std::string report = path("sittings.json");
  const std::vector<std::string> options = {"--sittings=3", "--runs=2", "--warmup=0",
                                            "--display=none", "--report=" + report};
  testing::WatchedProgram run(options);
  std::vector<int> seen;
  std::vector<std::vector<std::string>> their_arguments;
  // Each sitting is watched while it runs: a child of the lead, the program itself.
  while (run.running() && seen.size() < 3) {
    for (const int child : children_of(run.pid())) {
      if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
      const std::vector<std::string> arguments = arguments_of(child);
      // A child just forked is still the lead's image; the sitting is the program started again.
      if (arguments.size() < 2 || !arguments[1].starts_with("--sitting-role=")) continue;
      seen.push_back(child);
      their_arguments.push_back(arguments);
    }
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(run.wait_for_end(testing::patience));
  ASSERT_EQ(run.exit_status(), ExitStatus::complete.code()) << run.standard_error();
  EXPECT_EQ(orphans_here(), std::vector<int>{});
  // Whether the watch saw every sitting depends on the machine's pace; those it saw were right.
  for (std::size_t i = 0; i < their_arguments.size(); ++i) {
    const std::vector<std::string>& arguments = their_arguments[i];
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 2, arguments.end()), options);
    EXPECT_NE(seen[i], run.pid());
  }
  ASSERT_FALSE(seen.empty()) << "no sitting was seen as a process of its own";

  const std::string out = run.standard_output();
  for (int sitting = 1; sitting <= 3; ++sitting) {
    EXPECT_EQ(count_of(out, "Sitting " + std::to_string(sitting) + " of 3: "), 1u) << out;
  }
  EXPECT_EQ(count_of(out, ", 2 runs\n"), 3u) << out;
  EXPECT_EQ(count_of(out, "\n3 sittings: "), 1u) << out;
  EXPECT_EQ(count_of(out, "Result:"), 0u) << "a sitting's transcript reached standard output";

  std::optional<RunReport> read;
  const json written = report_at(report, read);
  EXPECT_EQ(written["format"], 3);
  EXPECT_EQ(written["run"]["passes"], 6);
  EXPECT_EQ(written["run"]["complete"], true);
  ASSERT_EQ(written["sittings"].size(), 3u);
  for (const json& sitting : written["sittings"]) {
    EXPECT_EQ(sitting["passes"], 2);
    EXPECT_GT(sitting["cpu_seconds"]["user"].get<double>(), 0) << sitting;
    EXPECT_GT(sitting["max_resident_bytes"].get<std::uint64_t>(), 0u) << sitting;
  }
  ASSERT_TRUE(read.has_value());
  const std::vector<std::vector<double>> lists = sitting_spans(*read);
  ASSERT_EQ(lists.size(), 3u);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_EQ(lists[i].size(), 2u);
    EXPECT_EQ(lists[i][0], written["passes"][2 * i]["monotonic_seconds"].get<double>());
  }

  const std::string single = path("single.json");
  testing::WatchedProgram one({"--sittings=1", "--runs=2", "--display=none", "--report=" + single});
  bool forked = false;
  while (one.running()) {
    forked = forked || !children_of(one.pid()).empty();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(one.wait_for_end(testing::patience));
  EXPECT_EQ(one.exit_status(), ExitStatus::complete.code()) << one.standard_error();
  EXPECT_FALSE(forked) << "one sitting started a process";
  EXPECT_EQ(count_of(one.standard_output(), "Sitting"), 0u);
  EXPECT_EQ(count_of(one.standard_output(), "\r\nResult: "), 2u) << one.standard_output();
  const json alone = report_at(single, read);
  ASSERT_EQ(alone["sittings"].size(), 1u);
  EXPECT_EQ(alone["sittings"][0]["passes"], 2);
  EXPECT_EQ(alone["sittings"][0]["started_at"], alone["started_at"]);
}

// In the middle of the second sitting: Ctrl-C stops it after its pass under way and no sitting
// follows, its report holding what was counted; an ending signal ends it and the run by that
// signal; a sitting killed from outside voids the run with a line that names it. None leaves a
// sitting behind.
TEST_F(SittingsTest, CtrlCAndTheEndingSignalsInTheSecondSitting) {
  const struct {
    const char* name;
    int signal_number;
    bool to_the_sitting;
    ExitStatus status;
    bool report;
  } cases[] = {
      {"ctrl_c", SIGINT, false, ExitStatus::interrupted, true},
      {"sigterm", SIGTERM, false, ExitStatus::ended_by(SIGTERM), false},
      {"sitting_killed", SIGKILL, true, ExitStatus::ended_by(SIGKILL), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string report = path(std::string(c.name) + ".json");
    testing::WatchedProgram run(
        {"--sittings=3", "--runs=6", "--display=none", "--report=" + report});
    // The second sitting under way, its Ctrl-C taken as a stop from now on.
    int second = -1;
    ASSERT_TRUE(wait_until([&] {
      for (const int child : children_of(run.pid())) {
        const std::vector<std::string> arguments = arguments_of(child);
        if (arguments.size() > 1 && arguments[1].starts_with("--sitting-role=2/3,") &&
            catches_interrupts(child)) {
          second = child;
        }
      }
      return second > 0 || !run.running();
    }));
    ASSERT_GT(second, 0) << run.standard_error();
    ASSERT_EQ(::kill(c.to_the_sitting ? second : run.pid(), c.signal_number), 0);
    ASSERT_TRUE(run.wait_for_end(testing::patience));
    EXPECT_EQ(run.exit_status(), c.status.code()) << run.standard_error();
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(second)))
        << "the second sitting outlived the run";
    EXPECT_EQ(orphans_here(), std::vector<int>{});
    const std::string out = run.standard_output();
    EXPECT_EQ(count_of(out, "Sitting 1 of 3: "), 1u) << out;
    EXPECT_EQ(count_of(out, "Sitting 3 of 3: "), 0u) << out;
    EXPECT_EQ(std::filesystem::exists(report), c.report);
    if (c.to_the_sitting) {
      EXPECT_NE(
          run.standard_error().find("quorlane: sitting 2 of 3 (pid " + std::to_string(second) +
                                    ") was ended by SIGKILL (Killed); the run is void\n"),
          std::string::npos)
          << run.standard_error();
    }
    if (!c.report) continue;
    EXPECT_NE(out.find("2 of 3 sittings (stopped by Ctrl-C): "), std::string::npos) << out;
    std::optional<RunReport> read;
    const json written = report_at(report, read);
    EXPECT_EQ(written["run"]["complete"], false);
    ASSERT_EQ(written["sittings"].size(), 2u);
    EXPECT_EQ(written["sittings"][0]["passes"], 6);
    // The stop came long before the sitting's last pass.
    EXPECT_GE(written["sittings"][1]["passes"].get<int>(), 1);
    EXPECT_LT(written["sittings"][1]["passes"].get<int>(), 6);
  }
}

// A value out of range or not a number, and what sittings cannot go with, are refused with one
// line and the status of every refused option, before anything runs; so is the sittings' own
// role given by hand without the pipe it names.
TEST_F(SittingsTest, RefusedValuesAndCombinations) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;  // the line, or its beginning where it goes on to list the options
  } cases[] = {
      {{"--sittings=0"},
       "quorlane: --sittings: '0' is not a number of sittings; use a whole number from 1 to 20 "
       "(see 'quorlane --help')\n"},
      {{"--sittings=21"},
       "quorlane: --sittings: '21' is not a number of sittings; use a whole number from 1 to 20 "
       "(see 'quorlane --help')\n"},
      {{"--sittings", "x"},
       "quorlane: --sittings: 'x' is not a number of sittings; use a whole number from 1 to 20 "
       "(see 'quorlane --help')\n"},
      {{"--sittings=3", "--runs=334"},
       "quorlane: --sittings=3 of --runs=334 each would count 1002 passes, and a run counts at "
       "most 1000; give fewer (see 'quorlane --help')\n"},
      {{"--sittings=2", "--jobs=2"},
       "quorlane: --sittings and --jobs each run processes of their own; give one of them (see "
       "'quorlane --help')\n"},
      {{"--sittings=2", "--display=terminal"},
       "quorlane: --sittings runs each sitting without a display, and --display=terminal shows "
       "one; leave --display out or give --display=none (see 'quorlane --help')\n"},
      {{"--sittings=2", "--screenshot=/dev/stdout"},
       "quorlane: --screenshot: '/dev/stdout' is this program's own stream, which a sitting of "
       "--sittings has not; give a file"},
      {{"--sitting-role=1/2,99", "--display=none"},
       "quorlane: '--sitting-role=1/2,99' is not an option; the options are "},
  };
  for (const auto& c : cases) {
    const testing::ProgramResult result = testing::run_quorlane(c.arguments);
    EXPECT_EQ(result.exit_status, ExitStatus::refused.code()) << c.arguments.front();
    EXPECT_TRUE(result.standard_error.starts_with(c.line)) << result.standard_error;
    EXPECT_EQ(count_of(result.standard_error, "\n"), 1u) << result.standard_error;
    EXPECT_TRUE(result.standard_error.ends_with(" (see 'quorlane --help')\n"));
    EXPECT_EQ(result.standard_output, "") << c.arguments.front();
  }
}

}  // namespace
}  // namespace quorlane
