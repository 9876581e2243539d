// Series of passes on the built program: a headless run on a terminal measures no terminal, its
// progress line, Ctrl-C stopping a series, --runs=auto within its bounds, and a pass pinned
// beside a busy processor warned of.
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/exit_status.h"
#include "support/frame_text.h"
#include "support/pane_run.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"
#include "support/tmux_session.h"

extern char** environ;

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::TmuxSession;

// The report at `path`, which must conform to the schema.
json conforming_report(const std::string& path) {
  const json report = json::parse(testing::read_file(path));
  EXPECT_EQ(testing::report_schema_problems(report), std::vector<std::string>{});
  return report;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The pane's environment for a run that finds no display server.
constexpr const char* no_display_server = "env -u DISPLAY -u WAYLAND_DISPLAY";

class SeriesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& path : paths_)
      std::filesystem::remove(path);
  }

  std::string path(const std::string& name) {
    paths_.push_back(testing::temporary_path(name));
    return paths_.back();
  }

 private:
  std::vector<std::string> paths_;
};

// With no display and standard output a terminal, the text goes into the frame, as on a shown
// screen: the terminal gets the result line alone, the screenshot holds the banner and the
// result, and the drawing is that of a run whose output went to a file.
TEST_F(SeriesTest, AHeadlessRunOnATerminalLeavesItTheResultLineAlone) {
  const TmuxSession session(100, 30);
  ASSERT_TRUE(session.started());
  const std::string screenshot = path("headless.png");
  const std::string report = path("headless.json");
  const testing::PaneRun run(session, no_display_server,
                             "--display=none --screenshot=" + screenshot + " --report=" + report);
  ASSERT_TRUE(run.wait_for_exit(600s)) << session.capture();
  const std::string pane = session.capture();
  EXPECT_NE(pane.find(testing::shown_exit(ExitStatus::complete)), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Progress:"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Quorlane [Advanced]"), std::string::npos) << pane;
  EXPECT_EQ(count_of(pane, "Result: "), 1u) << pane;
  EXPECT_NE(pane.find(" (monotonic clock: "), std::string::npos) << pane;
  EXPECT_TRUE(run.terminal_as_found());

  const testing::IndexedImage frame = testing::read_png(screenshot);
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 1, 24, 2), "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 4, 8, 15), "Result: ");
  const json shown = conforming_report(report);
  EXPECT_EQ(shown["run"]["output_is_terminal"], true);
  EXPECT_EQ(shown["run"]["display"], "none");

  const std::string redirected = path("redirected.json");
  const testing::ProgramResult file_run =
      testing::run_quorlane({"--display=none", "--report=" + redirected});
  ASSERT_EQ(file_run.exit_status, ExitStatus::complete.code()) << file_run.standard_error;
  EXPECT_NE(file_run.standard_output.find("Progress:  2499 \r\n"), std::string::npos);
  EXPECT_EQ(shown["drawing"], conforming_report(redirected)["drawing"]);
  EXPECT_EQ(shown["totals"], conforming_report(redirected)["totals"]);
}

// A headless series tells its progress on standard error where that is a terminal: one line,
// rewritten in place and gone at the end. Where standard error is a file, nothing of it.
TEST_F(SeriesTest, AHeadlessSeriesShowsItsProgressOnOneLineAndTakesItAway) {
  const TmuxSession session(120, 30);
  ASSERT_TRUE(session.started());
  std::optional<testing::PaneRun> run;
  run.emplace(session, no_display_server, "--display=none --runs=3");
  ASSERT_TRUE(session.wait_for_text("quorlane: pass 2 of 3, median ", 600s)) << session.capture();
  const std::string during = session.capture();
  EXPECT_EQ(count_of(during, "quorlane: pass "), 1u) << during;
  EXPECT_NE(during.find(" left"), std::string::npos) << during;
  ASSERT_TRUE(run->wait_for_exit(600s)) << session.capture();
  const std::string after = session.capture();
  EXPECT_NE(after.find(testing::shown_exit(ExitStatus::complete)), std::string::npos) << after;
  EXPECT_EQ(after.find("quorlane: pass "), std::string::npos) << after;
  EXPECT_NE(after.find(" s, 3 runs"), std::string::npos) << after;
  EXPECT_TRUE(run->terminal_as_found());

  session.type("clear", true);
  const std::string errors = path("errors.txt");
  run.emplace(session, no_display_server, "--display=none --runs=2 2> " + errors);
  ASSERT_TRUE(run->wait_for_exit(600s)) << session.capture();
  const std::string pane = session.capture();
  EXPECT_EQ(pane.find("quorlane: pass "), std::string::npos) << pane;
  const std::string written = testing::read_file(errors);
  EXPECT_EQ(written.find("quorlane: pass "), std::string::npos) << written;
  EXPECT_EQ(written.find('\r'), std::string::npos) << written;
  EXPECT_NE(written.find(" s, 2 runs\n"), std::string::npos) << written;
}

// The transcript's passes: its "Result: " lines, and whether it ends with a whole pass.
struct TranscriptPasses {
  std::size_t results = 0;
  bool ends_whole = false;
};

TranscriptPasses passes_of(const std::string& transcript) {
  const std::string last_line_start = "Result: ";
  const std::size_t last_line = transcript.rfind("\r\n", transcript.size() - 3);
  return {.results = count_of(transcript, "\r\nResult: "),
          .ends_whole =
              last_line != std::string::npos &&
              transcript.compare(last_line + 2, last_line_start.size(), last_line_start) == 0 &&
              transcript.ends_with("\r\n")};
}

// SIGINT in a series of passes ends it once the pass under way is done: that pass whole, the
// report of the passes done marked not complete, the summary, status 130. A single pass it
// leaves alone.
TEST_F(SeriesTest, SigintStopsASeriesAfterThePassUnderWay) {
  const std::string report = path("stopped.json");
  const testing::RunningProgram series =
      testing::start_quorlane({"--display=none", "--runs=20", "--report=" + report});
  // Once the first pass's result is out, the second is under way.
  for (int waited = 0; waited < 6000; ++waited) {
    if (testing::read_file(series.output_path).find("\r\nResult: ") != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(::kill(series.pid, SIGINT), 0);
  const testing::ProgramResult stopped = testing::finish_quorlane(series);
  EXPECT_EQ(stopped.exit_status, ExitStatus::interrupted.code()) << stopped.standard_error;
  const TranscriptPasses transcript = passes_of(stopped.standard_output);
  EXPECT_TRUE(transcript.ends_whole) << "the pass under way was cut";
  const json written = conforming_report(report);
  EXPECT_EQ(written["run"]["complete"], false);
  const std::size_t done = written["passes"].size();
  EXPECT_GE(done, 2u);
  EXPECT_LT(done, 20u);
  EXPECT_EQ(written["run"]["passes"], done);
  EXPECT_EQ(transcript.results, done);
  EXPECT_NE(stopped.standard_error.find(std::to_string(done) + " of 20 runs (stopped by Ctrl-C)\n"),
            std::string::npos)
      << stopped.standard_error;

  const std::string single_report = path("single.json");
  const testing::RunningProgram single =
      testing::start_quorlane({"--display=none", "--report=" + single_report});
  // Once its progress is out, the pass is under way.
  for (int waited = 0; waited < 6000; ++waited) {
    if (testing::read_file(single.output_path).find("Progress:") != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(::kill(single.pid, SIGINT), 0);
  const testing::ProgramResult whole = testing::finish_quorlane(single);
  EXPECT_EQ(whole.exit_status, ExitStatus::complete.code()) << whole.standard_error;
  EXPECT_EQ(conforming_report(single_report)["run"]["complete"], true);
}

// Ctrl-C typed on the terminal display, which reads keys as bytes, stops the series too, and
// the terminal is given back as it was found.
TEST_F(SeriesTest, CtrlCOnTheTerminalDisplayStopsTheSeries) {
  const TmuxSession session(120, 40);
  ASSERT_TRUE(session.started());
  const std::string report = path("terminal.json");
  const testing::PaneRun run(session, no_display_server,
                             "--display=terminal --runs=10 --report=" + report);
  ASSERT_TRUE(session.wait_for_text("running pass 2 of 10", 600s)) << session.capture();
  session.key("C-c");
  ASSERT_TRUE(run.wait_for_exit(600s)) << session.capture();
  EXPECT_NE(session.capture().find(testing::shown_exit(ExitStatus::interrupted)), std::string::npos)
      << session.capture();
  EXPECT_TRUE(run.terminal_as_found());
  const json written = conforming_report(report);
  EXPECT_EQ(written["run"]["complete"], false);
  EXPECT_GE(written["passes"].size(), 2u);
  EXPECT_LT(written["passes"].size(), 10u);
}

// With a wide precision the interval of the fewest passes that have one (6) is narrow enough,
// and it holds at 7 and 8: an automatic series never stops before 8.
TEST_F(SeriesTest, RunsAutoStopsWithinItsBounds) {
  const std::string report = path("auto.json");
  const testing::ProgramResult run = testing::run_quorlane(
      {"--display=none", "--runs=auto", "--precision=50", "--report=" + report});
  ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
  const json written = conforming_report(report);
  EXPECT_EQ(written["run"]["automatic"], true);
  EXPECT_EQ(written["run"]["precision"], 0.5);
  // Six passes are the fewest that have an interval, and on a quiet machine they lie within
  // ±50 % of their median, as do seven and eight; a busy one may take a few more, never past
  // the most.
  const std::size_t passes = written["passes"].size();
  EXPECT_GE(passes, 8u);
  EXPECT_LE(passes, 100u);
  ASSERT_TRUE(written["run"]["precision_reached"].is_number());
  EXPECT_LE(written["run"]["precision_reached"].get<double>(), 0.5);
  if (passes == 8) {
    const json& interval = written["statistics"]["monotonic_seconds"]["median_interval"];
    EXPECT_EQ(interval["low"], written["statistics"]["monotonic_seconds"]["minimum"]);
    EXPECT_EQ(interval["high"], written["statistics"]["monotonic_seconds"]["maximum"]);
  }
  EXPECT_NE(
      run.standard_error.find(" " + std::to_string(passes) + " runs, automatic: within \u00b1"),
      std::string::npos)
      << run.standard_error;
}

// The last processor that the test may run on.
std::optional<int> last_allowed_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (CPU_ISSET(cpu, &allowed)) return cpu;
  }
  return std::nullopt;
}

// A busy loop on one processor, ended by its id.
class ProcessorHog {
 public:
  explicit ProcessorHog(int cpu) {
    const std::string processor = std::to_string(cpu);
    const char* const arguments[] = {
        "taskset", "-c", processor.c_str(), "sh", "-c", "while :; do :; done", nullptr};
    if (::posix_spawnp(&pid_, "taskset", nullptr, nullptr, const_cast<char* const*>(arguments),
                       environ) != 0) {
      pid_ = -1;
    }
  }
  ~ProcessorHog() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProcessorHog(const ProcessorHog&) = delete;
  ProcessorHog& operator=(const ProcessorHog&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// The CPU time of the children that have ended and been waited for, in seconds.
double ended_children_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A pass pinned to the processor of a busy loop gets at most about half of its span (less where
// other work shares that processor too): it is warned of on standard error and in the report,
// whose passes hold their CPU time, which is the run's own, and the run still ends with status
// 0.
TEST_F(SeriesTest, APassBesideABusyProcessorIsWarnedOfAsPreempted) {
  const std::optional<int> cpu = last_allowed_processor();
  ASSERT_TRUE(cpu.has_value());
  const ProcessorHog hog(*cpu);
  ASSERT_TRUE(hog.started());
  const std::string report = path("preempted.json");
  const std::string errors = path("preempted.txt");
  const double children_before = ended_children_cpu_seconds();
  const std::string status = testing::shell_output(
      "taskset -c " + std::to_string(*cpu) + " " + testing::shell_quote(QUORLANE_BINARY) +
      " --display=none --runs=2 --report=" + report + " > /dev/null 2> " + errors + "; echo $?");
  // The shell and the run, both waited for by now; the busy loop lives on.
  const double run_cpu_seconds = ended_children_cpu_seconds() - children_before;
  EXPECT_EQ(status, "0\n");
  const std::string written_errors = testing::read_file(errors);
  EXPECT_NE(written_errors.find("quorlane: warning: 2 of 2 counted passes were pre-empted"),
            std::string::npos)
      << written_errors;
  const json written = conforming_report(report);
  const auto warning = std::find_if(written["warnings"].begin(), written["warnings"].end(),
                                    [](const json& w) { return w["code"] == "preempted"; });
  ASSERT_NE(warning, written["warnings"].end()) << written["warnings"];
  double passes_cpu_seconds = 0;
  for (const json& pass : written["passes"]) {
    const double cpu_seconds =
        pass["cpu_seconds"]["user"].get<double>() + pass["cpu_seconds"]["system"].get<double>();
    const double span = pass["monotonic_seconds"].get<double>();
    EXPECT_LT(cpu_seconds, 0.8 * span) << pass;
    EXPECT_GT(pass["involuntary_context_switches"].get<int>(), 10) << pass;
    passes_cpu_seconds += cpu_seconds;
  }
  // However busy the machine, the passes' CPU time is the run's: nearly all of what the
  // process used (its start-up and end are short), and never more.
  EXPECT_GT(passes_cpu_seconds, 0.8 * run_cpu_seconds) << written["passes"];
  EXPECT_LT(passes_cpu_seconds, run_cpu_seconds + 0.01) << written["passes"];
}

}  // namespace
}  // namespace quorlane
