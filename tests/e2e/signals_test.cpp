// Signals sent to a run by another process, held to the manual's lists of them: what the manual
// calls ignored leaves the run to its end, what it says ends a run ends it at once with
// 128 + the signal's number, and every signal is in one list or told of apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/exit_status.h"
#include "support/process_helpers.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

// The whole workload, even in a sanitizer's build on a slow machine.
constexpr auto workload_timeout = 600s;

// The run that every signal is sent to: one long enough that an end at once and the normal end
// are told apart by what it wrote, and a series, which Ctrl-C stops after the pass under way.
const std::vector<std::string> series_of_two = {"--display=none", "--runs=2"};

// Waits until `done` holds, while the run is running, within the workload's bound.
bool wait_while_running(testing::WatchedProgram& run, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + workload_timeout;
  while (!done()) {
    if (!run.running() || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Progress lines already written show that the run has started its workload, its signals
// taken over.
bool wait_until_running(testing::WatchedProgram& run) {
  return wait_while_running(
      run, [&] { return run.standard_output().find("Progress:") != std::string::npos; });
}

int result_lines(const std::string& transcript) {
  int count = 0;
  for (std::size_t at = transcript.find("Result: "); at != std::string::npos;
       at = transcript.find("Result: ", at + 1)) {
    ++count;
  }
  return count;
}

// A signal's number from the name the manual gives it; 0 for a name that is no signal.
int signal_number(const std::string& name) {
  if (name == "SIGRTMIN") return SIGRTMIN;
  if (name == "SIGRTMAX") return SIGRTMAX;
  if (name == "SIGIO") return SIGIO;  // the C library's abbreviation is POLL
  for (int number = 1; number < SIGRTMIN; ++number) {
    const char* abbreviation = ::sigabbrev_np(number);
    if (abbreviation != nullptr && name == std::string("SIG") + abbreviation) return number;
  }
  return 0;
}

// The manual's section on keys and signals.
std::string signals_section() {
  const std::string manual =
      testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/doc/quorlane.1.scd");
  const std::size_t start = manual.find("\n# KEYS AND SIGNALS\n");
  if (start == std::string::npos) return "";
  return manual.substr(start, manual.find("\n# ", start + 1) - start);
}

std::vector<std::string> signal_names_in(const std::string& text) {
  static const std::regex bold_name(R"(\*(SIG[A-Z0-9]+)\*)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), bold_name), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

// The section's definition list: each term (an underlined line) and the signals that its
// indented text names.
std::map<std::string, std::vector<std::string>> manual_signal_lists() {
  std::map<std::string, std::vector<std::string>> lists;
  std::istringstream section(signals_section());
  std::string term;
  for (std::string line; std::getline(section, line);) {
    if (line.size() > 2 && line.front() == '_' && line.back() == '_') {
      term = line.substr(1, line.size() - 2);
      lists[term];
    } else if (!line.starts_with('\t')) {
      term.clear();
    } else if (!term.empty()) {
      for (const std::string& name : signal_names_in(line))
        lists[term].push_back(name);
    }
  }
  return lists;
}

const std::string ignored = "Ignored";
const std::string stopping_a_series = "Stopping a series";
const std::string ending_at_once = "Ending the run at once";
const std::string crashing = "Crashing";

TEST(SignalsTest, TheManualPutsEverySignalInOneList) {
  const auto lists = manual_signal_lists();
  std::set<std::string> terms;
  for (const auto& [term, names] : lists)
    terms.insert(term);
  EXPECT_EQ(terms, (std::set<std::string>{ignored, stopping_a_series, ending_at_once, crashing}));
  std::map<int, int> times_listed;
  for (const auto& [term, names] : lists) {
    for (const std::string& name : names) {
      EXPECT_NE(signal_number(name), 0) << name << " in " << term;
      ++times_listed[signal_number(name)];
    }
  }
  // Those that cannot be caught, and the one that continues, are told of apart.
  const std::vector<std::string> section_names = signal_names_in(signals_section());
  const std::set<int> told_apart = {SIGKILL, SIGSTOP, SIGCONT};
  // The standard signals: those with a name (the C library keeps the first real-time ones).
  for (int number = 1; number < SIGRTMIN; ++number) {
    if (::sigabbrev_np(number) == nullptr) continue;
    const std::string name = std::string("SIG") + ::sigabbrev_np(number);
    if (told_apart.contains(number)) {
      EXPECT_EQ(times_listed[number], 0) << name;
      EXPECT_TRUE(std::ranges::any_of(
          section_names, [&](const std::string& n) { return signal_number(n) == number; }))
          << name << " is not told of";
    } else {
      EXPECT_EQ(times_listed[number], 1) << name;
    }
  }
  EXPECT_EQ(times_listed[SIGRTMIN], 1);
  EXPECT_EQ(times_listed[SIGRTMAX], 1);
}

TEST(SignalsTest, IgnoredSignalsLeaveTheRunToItsEnd) {
  const std::vector<std::string> names = manual_signal_lists()[ignored];
  ASSERT_FALSE(names.empty());
  testing::WatchedProgram run(series_of_two);
  ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
  for (const std::string& name : names)
    ASSERT_EQ(::kill(run.pid(), signal_number(name)), 0) << name;
  // An ignored signal is dropped as it is sent: whatever the run writes from here, it wrote
  // after every one of them.
  const std::uintmax_t written = run.output_size();
  ASSERT_TRUE(run.wait_for_end(workload_timeout)) << "the run did not end";
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code()) << run.standard_error();
  EXPECT_GT(run.output_size(), written);
  EXPECT_EQ(result_lines(run.standard_output()), 2);
}

TEST(SignalsTest, SignalsThatStopASeriesEndItAfterThePassUnderWay) {
  const std::vector<std::string> names = manual_signal_lists()[stopping_a_series];
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    testing::WatchedProgram run(series_of_two);
    ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
    ASSERT_EQ(::kill(run.pid(), signal_number(name)), 0) << name;
    ASSERT_TRUE(run.wait_for_end(workload_timeout)) << name;
    EXPECT_EQ(run.exit_status(), ExitStatus::interrupted.code()) << name;
    EXPECT_EQ(result_lines(run.standard_output()), 1) << name;
  }
}

// Each ends the run within its first pass: before that pass's result.
TEST(SignalsTest, SignalsThatEndARunEndItAtOnce) {
  // No core files from the crashes.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  auto lists = manual_signal_lists();
  std::vector<std::string> names = lists[ending_at_once];
  names.insert(names.end(), lists[crashing].begin(), lists[crashing].end());
  ASSERT_FALSE(lists[ending_at_once].empty() || lists[crashing].empty());
  for (const std::string& name : names) {
    testing::WatchedProgram run(series_of_two);
    ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
    ASSERT_EQ(::kill(run.pid(), signal_number(name)), 0) << name;
    ASSERT_TRUE(run.wait_for_end(workload_timeout)) << name;
    EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(signal_number(name)).code()) << name;
    EXPECT_EQ(result_lines(run.standard_output()), 0) << name;
  }
}

TEST(SignalsTest, ClosedOutputDoesNotEndTheRun) {
  // head takes the first line and goes; the run goes on to its normal end regardless.
  const std::string output = testing::shell_output(
      testing::shell_quote(QUORLANE_BINARY) +
      " --display=none </dev/null 2>/dev/null | head -c 26; echo \" status=${PIPESTATUS[0]}\"");
  EXPECT_EQ(output, "Quorlane [Advanced] [ZR]\r\n status=0\n");
}

}  // namespace
}  // namespace quorlane
