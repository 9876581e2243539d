// --jobs on the built program: copies that all draw what the copy alone drew, their figures
// and report, and ends (a signal, a copy killed from outside, a lead that dies) that leave no
// process behind, as /proc shows, within the bound of every end.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/exit_status.h"
#include "report/report_file.h"
#include "support/patience.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr auto workload_timeout = 600s;
// Every end is bounded by 3 s; the test allows for a busy machine besides.
constexpr auto end_bound = 3500ms;

// The state letter and parent of a process as /proc/PID/stat tells them; none once it is gone.
struct ProcessState {
  char state = '?';
  int parent = 0;
};

std::optional<ProcessState> process_state(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return std::nullopt;
  // "pid (comm) S ppid ...": the name may hold blanks and parentheses, so read after the last.
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 4 > text.size()) return std::nullopt;
  ProcessState state;
  state.state = text[name_end + 2];
  state.parent = std::atoi(text.c_str() + name_end + 4);
  return state;
}

// The processes whose parent is `pid`.
std::set<int> children_of(int pid) {
  std::set<int> children;
  for (const int child : testing::process_ids()) {
    if (const std::optional<ProcessState> state = process_state(child);
        state && state->parent == pid) {
      children.insert(child);
    }
  }
  return children;
}

// Waits until `lead` has `count` copies running, and gives them.
std::set<int> wait_for_copies(testing::WatchedProgram& lead, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (lead.running() && std::chrono::steady_clock::now() < end) {
    const std::set<int> copies = children_of(lead.pid());
    if (copies.size() == count) return copies;
    std::this_thread::sleep_for(5ms);
  }
  return {};
}

// Whether every one of `pids` is gone within `bound` (not even a zombie left).
bool all_gone_within(const std::set<int>& pids, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (true) {
    bool any = false;
    for (const int pid : pids)
      any = any || process_state(pid).has_value();
    if (!any) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// The inodes of the pipes that `pid` holds open at descriptors from 3 up, each with whether it
// holds it for reading only (as /proc/PID/fdinfo tells the descriptor's flags).
std::vector<std::pair<std::string, bool>> pipes_of(int pid) {
  std::vector<std::pair<std::string, bool>> pipes;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
    const std::string fd = entry.path().filename();
    if (std::atoi(fd.c_str()) < 3) continue;
    std::error_code unread;
    const std::string target = std::filesystem::read_symlink(entry.path(), unread);
    if (unread || !target.starts_with("pipe:")) continue;
    const std::string info = testing::read_file(proc + "/fdinfo/" + fd);
    const std::size_t flags = info.find("flags:");
    if (flags == std::string::npos) continue;
    const long mode = std::strtol(info.c_str() + flags + 6, nullptr, 8) & O_ACCMODE;
    pipes.emplace_back(target, mode == O_RDONLY);
  }
  return pipes;
}

// Whether the copy `copy` still waits for its lead's word to go: it holds a pipe for reading
// whose other end the lead holds for writing. It closes that pipe once the word has come, just
// before its first pass.
bool waits_for_the_word_to_go(int copy, int lead) {
  const auto lead_pipes = pipes_of(lead);
  for (const auto& [pipe, reading] : pipes_of(copy)) {
    if (!reading) continue;
    for (const auto& [held, lead_reading] : lead_pipes) {
      if (held == pipe && !lead_reading) return true;
    }
  }
  return false;
}

// A freezer cgroup of its own (of cgroup v1's freezer hierarchy, else of cgroup v2), which keeps
// the processes moved into it off every processor while it is frozen: they stay in the state
// they were (never 'T'), and take no signal, not even SIGKILL, until it is thawed. Thawed and
// removed at its end, once what was in it is gone.
class Freezer {
 public:
  Freezer() {
    const std::string name = "quorlane_jobs_test_" + std::to_string(::getpid());
    if (std::filesystem::exists("/sys/fs/cgroup/freezer/freezer.state") ||
        std::filesystem::exists("/sys/fs/cgroup/freezer/tasks")) {
      folder_ = "/sys/fs/cgroup/freezer/" + name;
      state_file_ = "freezer.state", frozen_ = "FROZEN", thawed_ = "THAWED";
    } else {
      for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
        if (std::filesystem::exists(std::string(root) + "/cgroup.controllers")) {
          folder_ = std::string(root) + "/" + name;
          state_file_ = "cgroup.freeze", frozen_ = "1", thawed_ = "0";
          break;
        }
      }
    }
    std::error_code error;
    if (folder_.empty() || !std::filesystem::create_directory(folder_, error)) {
      problem_ = folder_.empty() ? "no freezer cgroup hierarchy is mounted"
                                 : "cannot make " + folder_ + ": " + error.message();
      folder_.clear();
    }
  }
  ~Freezer() {
    if (folder_.empty()) return;
    write(state_file_, thawed_);
    const auto end = std::chrono::steady_clock::now() + testing::patience;
    while (std::filesystem::exists(folder_) && ::rmdir(folder_.c_str()) != 0 &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(5ms);
    }
  }
  Freezer(const Freezer&) = delete;
  Freezer& operator=(const Freezer&) = delete;

  // Empty where the freezer is made; else why not.
  const std::string& problem() const { return problem_; }

  // Moves `pid` into the cgroup and freezes it.
  bool hold(int pid) const {
    return write("cgroup.procs", std::to_string(pid)) && write(state_file_, frozen_);
  }
  bool thaw() const { return write(state_file_, thawed_); }

 private:
  bool write(const std::string& file, const std::string& text) const {
    std::ofstream out(folder_ + "/" + file);
    out << text << std::flush;
    return static_cast<bool>(out);
  }

  std::string folder_, state_file_, frozen_, thawed_, problem_;
};

class JobsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::filesystem::remove(report_path_);
    std::filesystem::remove(screenshot_path_);
  }
  const std::string report_path_ = testing::temporary_path("jobs.json");
  const std::string screenshot_path_ = testing::temporary_path("jobs.png");
};

TEST_F(JobsTest, EveryCopyDrawsWhatTheCopyAloneDrewAndTheReportHoldsThem) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  // "all" is the processors that the run may use.
  const int processors = CPU_COUNT(&mine);
  ASSERT_GE(processors, 2) << "--jobs needs two processors to show anything";
  for (const std::string jobs : {"2", "all"}) {
    const testing::ProgramResult run =
        testing::run_quorlane({"--display=none", "--jobs=" + jobs, "--report=" + report_path_,
                               "--screenshot=" + screenshot_path_});
    ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
    const int copies = jobs == "all" ? processors : 2;
    // Nothing of the copies' texts, and one summary line for them.
    EXPECT_EQ(run.standard_output, "");
    const std::string errors = testing::without_warnings(run.standard_error);
    EXPECT_THAT(errors, ::testing::MatchesRegex(
                            std::to_string(copies) +
                            " copies: [0-9.]+ × the copy alone \\([^)]*\\), [0-9.]+ % of "
                            "linear; [0-9.]+ million points/s, each copy's own summed; [0-9.]+ s "
                            "a pass alone; the slowest, copy [0-9]+, [0-9.]+ s a pass"
                            "(; [0-9]+ copies on [0-9]+ cores, [0-9]+ sharing one: [0-9.]+ % of "
                            "linear against the cores)?\n"));

    const nlohmann::json report = nlohmann::json::parse(testing::read_file(report_path_));
    EXPECT_THAT(testing::report_schema_problems(report), ::testing::IsEmpty());
    EXPECT_EQ(report.at("run").at("display"), "none");
    EXPECT_EQ(report.at("passes").size(), 1u);
    const nlohmann::json& together = report.at("jobs").at("together");
    EXPECT_EQ(report.at("jobs").at("copies"), copies);
    ASSERT_EQ(together.at("copies").size(), static_cast<std::size_t>(copies));
    // Each copy on a processor of its own, the copy alone on the first of them.
    std::set<int> processors_taken;
    for (const nlohmann::json& copy : together.at("copies")) {
      ASSERT_TRUE(copy.at("processor").is_number()) << copy;
      processors_taken.insert(copy.at("processor").get<int>());
      EXPECT_EQ(copy.at("monotonic_seconds").size(), 1u);
      // Each copy's own drawing, totals and the time its thread ran.
      EXPECT_EQ(copy.at("digest"), report.at("drawing").at("digest"));
      EXPECT_EQ(copy.at("totals"), report.at("totals"));
      EXPECT_GT(copy.at("cpu_seconds").at("user").get<double>(), 0);
      EXPECT_LE(copy.at("cpu_seconds").at("user").get<double>(),
                copy.at("monotonic_seconds").at(0).get<double>() * 1.01);
    }
    EXPECT_EQ(processors_taken.size(), static_cast<std::size_t>(copies));
    EXPECT_EQ(report.at("jobs").at("alone").at("processor"),
              together.at("copies").at(0).at("processor"));
    // The figures follow from the spans: each copy's rate, summed.
    const double alone = report.at("passes").at(0).at("monotonic_seconds");
    double rate = 0;
    for (const nlohmann::json& copy : together.at("copies"))
      rate += 1 / copy.at("monotonic_seconds").at(0).get<double>();
    EXPECT_DOUBLE_EQ(report.at("jobs").at("scaling").at("multiple").get<double>(), alone * rate);
    EXPECT_DOUBLE_EQ(together.at("points_per_second").get<double>(), 72e6 * rate);

    // The frame of the copy alone is the drawing every copy was checked against.
    const std::vector<std::uint8_t> pixels = testing::read_png(screenshot_path_).pixels;
    ASSERT_EQ(pixels.size(), video_size);
    EXPECT_EQ(report.at("drawing").at("digest"),
              drawing_digest(pixels.data() + drawing_offset, drawing_size));
    EXPECT_EQ(report.at("totals").at("random_draws"), 478'638'398);
  }
}

// Runs `arguments` with this thread (and so the program) allowed only `processors`.
testing::ProgramResult run_on(const std::vector<int>& processors,
                              const std::vector<std::string>& arguments) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ::sched_getaffinity(0, sizeof before, &before);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  for (const int processor : processors)
    CPU_SET(processor, &allowed);
  ::sched_setaffinity(0, sizeof allowed, &allowed);
  testing::ProgramResult result = testing::run_quorlane(arguments);
  ::sched_setaffinity(0, sizeof before, &before);
  return result;
}

TEST_F(JobsTest, AllAndTheBoundAreTheProcessorsTheRunMayUse) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  std::vector<int> two;
  for (int processor = CPU_SETSIZE - 1; processor >= 0 && two.size() < 2; --processor) {
    if (CPU_ISSET(processor, &mine)) two.insert(two.begin(), processor);
  }
  ASSERT_EQ(two.size(), 2u) << "needs two processors";
  const testing::ProgramResult all =
      run_on(two, {"--display=none", "--jobs=all", "--report=" + report_path_});
  ASSERT_EQ(all.exit_status, ExitStatus::complete.code()) << all.standard_error;
  EXPECT_THAT(all.standard_error, ::testing::StartsWith("2 copies: "));
  const nlohmann::json report = nlohmann::json::parse(testing::read_file(report_path_));
  std::set<int> taken;
  for (const nlohmann::json& copy : report.at("jobs").at("together").at("copies"))
    taken.insert(copy.at("processor").get<int>());
  EXPECT_EQ(taken, std::set<int>(two.begin(), two.end()));
  EXPECT_EQ(report.at("jobs").at("alone").at("processor"), two.front());

  const testing::ProgramResult three = run_on(two, {"--display=none", "--jobs=3"});
  EXPECT_EQ(three.exit_status, ExitStatus::refused.code());
  EXPECT_EQ(three.standard_error,
            "quorlane: --jobs: '3' is not a number of copies; use a whole number from 1 to 2, or "
            "all (see 'quorlane --help')\n");
}

// A process that keeps `processor` busy until it is killed.
class BusyProcess {
 public:
  explicit BusyProcess(int processor) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ::sched_setaffinity(0, sizeof one, &one);
    while (true)
      asm volatile("");
  }
  ~BusyProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  BusyProcess(const BusyProcess&) = delete;
  BusyProcess& operator=(const BusyProcess&) = delete;

 private:
  pid_t pid_ = -1;
};

TEST_F(JobsTest, ABusyFirstProcessorNeverPassesForMoreThanLinear) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  ASSERT_GE(CPU_COUNT(&mine), 4) << "four copies need four processors";
  const testing::ProgramResult run = [&] {
    // The copies' first processor: the copy alone's.
    int first = 0;
    while (!CPU_ISSET(first, &mine))
      ++first;
    BusyProcess busy(first);
    return testing::run_quorlane(
        {"--display=none", "--jobs=4", "--runs=6", "--report=" + report_path_});
  }();
  ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
  const nlohmann::json report = nlohmann::json::parse(testing::read_file(report_path_));
  const nlohmann::json& jobs = report.at("jobs");
  std::set<std::string> codes;
  for (const nlohmann::json& warning : report.at("warnings"))
    codes.insert(warning.at("code").get<std::string>());
  // The copy alone shared its processor: what it lost shows, and a scaling beyond linear is
  // never told without saying so.
  EXPECT_TRUE(codes.contains("preempted")) << run.standard_error;
  if (jobs.at("scaling").at("multiple").get<double>() > 4) {
    EXPECT_TRUE(codes.contains("above_linear")) << run.standard_error;
    EXPECT_THAT(run.standard_error, HasSubstr("more than linear"));
  }
  // The headline is every copy's own rate summed, not the slowest copy's taken four times.
  double rate = 0;
  for (const nlohmann::json& copy : jobs.at("together").at("copies")) {
    std::vector<double> spans = copy.at("monotonic_seconds").get<std::vector<double>>();
    std::sort(spans.begin(), spans.end());
    rate += 2 / (spans[2] + spans[3]);
  }
  EXPECT_NEAR(jobs.at("together").at("points_per_second").get<double>(), 72e6 * rate, 1e-6 * rate);
  EXPECT_GT(jobs.at("together").at("points_per_second").get<double>(),
            4 * 72e6 / jobs.at("together").at("median_seconds").get<double>());
}

TEST_F(JobsTest, OneJobIsTheRunAsItWasAndCompareTellsItFromMore) {
  const testing::ProgramResult one =
      testing::run_quorlane({"--display=none", "--jobs=1", "--report=" + report_path_});
  ASSERT_EQ(one.exit_status, ExitStatus::complete.code()) << one.standard_error;
  EXPECT_THAT(one.standard_output, HasSubstr("Progress:  1000 \r\nResult: "));
  EXPECT_THAT(one.standard_error, ::testing::Not(HasSubstr("copies")));
  const nlohmann::json report = nlohmann::json::parse(testing::read_file(report_path_));
  EXPECT_FALSE(report.contains("jobs"));

  const std::string two_path = testing::temporary_path("two.json");
  const testing::ProgramResult two = testing::run_quorlane(
      {"--display=none", "--jobs=2", "--report=" + two_path}, {"NO87=  no coprocessor"});
  ASSERT_EQ(two.exit_status, ExitStatus::complete.code()) << two.standard_error;
  // The lead writes NO87's message, and the copies nothing.
  EXPECT_EQ(two.standard_output, "no coprocessor\r\n");
  const testing::ProgramResult compared =
      testing::run_quorlane({"compare", report_path_, two_path});
  EXPECT_EQ(compared.exit_status, ExitStatus::complete.code()) << compared.standard_error;
  EXPECT_THAT(compared.standard_output,
              ::testing::ContainsRegex("copies at once \\(--jobs\\): (2 copies, not 1 copy|1 copy, "
                                       "not 2 copies)"));
  // The run of two copies shows its throughput and scaling beside its single-copy figures, as
  // its report holds them; the run of one shows none.
  const nlohmann::json two_report = nlohmann::json::parse(testing::read_file(two_path));
  char throughput[64];
  std::snprintf(throughput, sizeof throughput, "2: %.3f million points/s",
                two_report.at("jobs").at("together").at("points_per_second").get<double>() / 1e6);
  char scaling[32];
  std::snprintf(scaling, sizeof scaling, "%.3f \u00d7",
                two_report.at("jobs").at("scaling").at("multiple").get<double>());
  EXPECT_THAT(compared.standard_output, ::testing::ContainsRegex("copies at once +scaling\n"));
  EXPECT_THAT(compared.standard_output, HasSubstr(throughput));
  EXPECT_THAT(compared.standard_output, HasSubstr(scaling));
  const testing::ProgramResult as_json =
      testing::run_quorlane({"compare", "--format=json", report_path_, two_path});
  std::filesystem::remove(two_path);
  ASSERT_EQ(as_json.exit_status, ExitStatus::complete.code()) << as_json.standard_error;
  const nlohmann::json comparison = nlohmann::json::parse(as_json.standard_output);
  for (const nlohmann::json& row : comparison.at("reports")) {
    EXPECT_EQ(row.at("jobs_scaling").is_null(), row.at("jobs_copies").is_null()) << row;
    if (!row.at("jobs_copies").is_null()) {
      EXPECT_EQ(row.at("jobs_scaling"), two_report.at("jobs").at("scaling").at("multiple"));
    }
  }
}

TEST_F(JobsTest, EndingSignalsEndEveryCopyWithinTheBound) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
    testing::WatchedProgram lead(
        {"--display=none", "--jobs=2", "--runs=2", "--report=" + report_path_});
    // Once the copies run together.
    const std::set<int> copies = wait_for_copies(lead, 2);
    ASSERT_EQ(copies.size(), 2u) << lead.standard_error();
    const auto sent = std::chrono::steady_clock::now();
    ::kill(lead.pid(), signal_number);
    ASSERT_TRUE(lead.wait_for_end(10s)) << signal_number;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, end_bound) << signal_number;
    EXPECT_EQ(lead.exit_status(), ExitStatus::ended_by(signal_number).code());
    EXPECT_TRUE(all_gone_within(copies, 0ms)) << signal_number;
    EXPECT_EQ(lead.standard_output(), "");
    // Ctrl-C says what it ended, as a single run does; the other signals end it silently.
    EXPECT_EQ(lead.standard_error(), signal_number == SIGINT
                                         ? "quorlane: Ctrl-C ended the run while the 2 copies ran "
                                           "together, before a figure; no report was written to " +
                                               report_path_ + "\n"
                                         : "")
        << signal_number;
    EXPECT_FALSE(std::filesystem::exists(report_path_));
  }
}

TEST_F(JobsTest, ACopyStoppedEndsTheRunNamingIt) {
  testing::WatchedProgram lead({"--display=none", "--jobs=3", "--runs=2"});
  const std::set<int> copies = wait_for_copies(lead, 3);
  ASSERT_EQ(copies.size(), 3u) << lead.standard_error();
  const int stopped = *std::next(copies.begin());
  const auto sent = std::chrono::steady_clock::now();
  ::kill(stopped, SIGSTOP);
  ASSERT_TRUE(lead.wait_for_end(testing::patience)) << "a stopped copy held the run up";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
  EXPECT_EQ(lead.exit_status(), ExitStatus::own_fault.code());
  EXPECT_THAT(
      lead.standard_error(),
      ::testing::MatchesRegex("quorlane: copy [123] of 3 \\(pid " + std::to_string(stopped) +
                              "\\) was stopped \\(state T in /proc: a stop signal or a "
                              "debugger\\); the run is void\n"));
  // Every copy reaped, the stopped one too.
  EXPECT_TRUE(all_gone_within(copies, 0ms));
}

// A copy kept off the processor in its pass (frozen, which /proc shows as no stop) is noticed
// once its pass has run past the bound that the copy alone's passes set, and ends the run.
TEST_F(JobsTest, ACopyKeptOffTheProcessorPastTheBoundEndsTheRunAsStuck) {
  const Freezer freezer;
  if (!freezer.problem().empty()) GTEST_SKIP() << "no copy can be frozen: " << freezer.problem();
  testing::WatchedProgram lead({"--display=none", "--jobs=2", "--runs=2"});
  const std::set<int> copies = wait_for_copies(lead, 2);
  ASSERT_EQ(copies.size(), 2u) << lead.standard_error();
  const int kept = *copies.rbegin();
  const auto end = std::chrono::steady_clock::now() + testing::patience;
  while (lead.running() && waits_for_the_word_to_go(kept, lead.pid()) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(lead.running()) << lead.standard_error();
  ASSERT_FALSE(waits_for_the_word_to_go(kept, lead.pid()));
  ASSERT_TRUE(freezer.hold(kept));
  const bool ended = lead.wait_for_end(testing::patience);
  const std::optional<ProcessState> state = process_state(kept);
  EXPECT_TRUE(freezer.thaw());
  ASSERT_TRUE(ended) << "a frozen copy held the run up";
  EXPECT_EQ(lead.exit_status(), ExitStatus::own_fault.code());
  // Frozen, not stopped: still there after the lead's SIGKILL, which it takes once thawed.
  ASSERT_TRUE(state.has_value());
  EXPECT_NE(state->state, 'T');
  const std::string said = lead.standard_error();
  const std::regex line(
      "quorlane: copy [12] of 2 \\(pid " + std::to_string(kept) +
      "\\) has been in pass [12] for ([0-9.]+) s, past the bound of ([0-9.]+) s \\(4 \u00d7 the "
      "copy alone's slowest pass, and 2 s\\): it is stuck or starved; the run is void\n");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(said, parts, line)) << said;
  const double in_pass = std::stod(parts[1]), bound = std::stod(parts[2]);
  EXPECT_GE(in_pass, bound);
  // The copy alone's slowest pass, four times, and two seconds.
  EXPECT_GT(bound, 2.0);
  EXPECT_TRUE(all_gone_within(copies, testing::patience));
}

TEST_F(JobsTest, ACopyKilledFromOutsideEndsTheRunNamingIt) {
  for (const int signal_number : {SIGKILL, SIGTERM}) {
    testing::WatchedProgram lead({"--display=none", "--jobs=3", "--runs=2"});
    const std::set<int> copies = wait_for_copies(lead, 3);
    ASSERT_EQ(copies.size(), 3u) << lead.standard_error();
    const int killed = *std::next(copies.begin());
    const auto sent = std::chrono::steady_clock::now();
    ::kill(killed, signal_number);
    ASSERT_TRUE(lead.wait_for_end(10s));
    // Within the bound of every end, not once another copy has something to say (the end of
    // its pass, some seconds on; ThreadSanitizer's copies notice their parent within a second).
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
    EXPECT_EQ(lead.exit_status(), ExitStatus::ended_by(signal_number).code());
    EXPECT_TRUE(all_gone_within(copies, 0ms));
    // SIGKILL ends it by itself. SIGTERM a copy takes as a run does, and ends with 128 + 15,
    // once its run has begun: a copy still starting (forked from a lead that only blocks its
    // ending signals) is ended by the signal itself, which a busy machine may show.
    const std::string ended =
        signal_number == SIGKILL
            ? "was ended by SIGKILL \\(Killed\\)"
            : "(ended with exit status 143|was ended by SIGTERM \\(Terminated\\))";
    EXPECT_THAT(lead.standard_error(), ::testing::MatchesRegex("quorlane: copy [123] of 3 \\(pid " +
                                                               std::to_string(killed) + "\\) " +
                                                               ended + "; the run is void\n"));
  }
}

TEST_F(JobsTest, CopiesEndWhenTheirLeadDies) {
  testing::WatchedProgram lead({"--display=none", "--jobs=2", "--runs=2"});
  const std::set<int> copies = wait_for_copies(lead, 2);
  ASSERT_EQ(copies.size(), 2u) << lead.standard_error();
  ::kill(lead.pid(), SIGKILL);
  ASSERT_TRUE(lead.wait_for_end(10s));
  // Each ends by the signal its lead's death sends it; init reaps it.
  EXPECT_TRUE(all_gone_within(copies, end_bound));
}

}  // namespace
}  // namespace quorlane
