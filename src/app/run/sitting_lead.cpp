// The lead of --sittings: each sitting started by fork and exec of this program, tied to the
// lead's life, watched over its pipe and a signalfd, and reaped before the next starts.
#include "app/run/sitting_lead.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/run/benchmark_run.h"
#include "app/run/copy_result.h"
#include "app/run/run_history.h"
#include "app/run/run_plan.h"
#include "app/run/run_warnings.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "app/run/sitting_run.h"
#include "benchmark/statistics.h"
#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "platform/console/bounded_write.h"
#include "platform/console/closing_lines.h"
#include "platform/files/output_failures.h"
#include "platform/process/arithmetic.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"
#include "platform/process/thread_usage.h"

namespace quorlane {
namespace {

// An end gives the sitting this long to end by the signal it was sent, then kills it and waits
// this much more, all within end_deadline_ms.
constexpr int sitting_end_wait_ms = 2000;
constexpr int sitting_kill_wait_ms = 500;
constexpr int line_write_bound_ms = 300;
// A sitting's result is a line per pass; more than this is no sitting's.
constexpr std::size_t most_result_bytes = 1 << 20;

// Like a run, the lead takes no part in the terminal's job control.
constexpr int ignored_by_lead[] = {SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

long milliseconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

std::string signal_name(int signal_number) {
  const char* abbreviation = ::sigabbrev_np(signal_number);
  if (abbreviation != nullptr) return std::string("SIG") + abbreviation;
  return "signal " + std::to_string(signal_number);
}

void write_line(int fd, const std::string& line) {
  write_within(fd, line.data(), line.size(), line_write_bound_ms);
}

// A sitting that handed its passes over, and what its process used.
struct SittingOutcome {
  PassSeries series;
  ProcessUsage usage;
  bool output_failed = false;  // its screenshot could not be written (its own line told it)
};

class SittingsLead {
 public:
  SittingsLead(int argc, char** argv) : argc_(argc), argv_(argv) {
    sigset_t watched = ending_signal_set();
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &watched, &previous_mask_);
    signal_fd_ = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    // A SIGCHLD ignored by whoever started the program would leave no sitting to wait for.
    ::signal(SIGCHLD, SIG_DFL);
    for (const int signal_number : ignored_by_lead)
      ::signal(signal_number, SIG_IGN);
    lead_pid_ = ::getpid();
  }
  SittingsLead(const SittingsLead&) = delete;
  SittingsLead& operator=(const SittingsLead&) = delete;

  // Whether Ctrl-C has stopped the sittings: the one under way hands over what it counted, and
  // none starts after it.
  bool interrupted() const noexcept { return interrupted_; }

  // Runs sitting `number` of `count` to its end.
  SittingOutcome run(int number, int count) {
    start(number, count);
    while (result_fd_ >= 0 || !reaped_) {
      std::vector<pollfd> watched{{.fd = signal_fd_, .events = POLLIN, .revents = 0}};
      if (result_fd_ >= 0) watched.push_back({.fd = result_fd_, .events = POLLIN, .revents = 0});
      if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
      take_signals();
      read_result();
    }
    return outcome();
  }

  // Ends the sitting under way, if any, by `signal_number` (within the bound, then by SIGKILL),
  // reaps it, writes `line` and ends the process with `status`.
  [[noreturn]] void end_run(ExitStatus status, const std::string& line,
                            int signal_number = SIGTERM) {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, signal_number);
      if (!reap_until(milliseconds_now() + sitting_end_wait_ms)) {
        ::kill(pid_, SIGKILL);
        reap_until(milliseconds_now() + sitting_kill_wait_ms);
      }
    }
    if (!line.empty()) write_line(STDERR_FILENO, line);
    end_process(status);
  }

  std::string named() const {
    return "sitting " + std::to_string(number_) + " of " + std::to_string(count_) + " (pid " +
           std::to_string(pid_) + ")";
  }

 private:
  [[noreturn]] void fail_to_start(const char* what) {
    end_run(ExitStatus::failure, std::string("quorlane: --sittings: cannot make ") + what +
                                     " for a sitting: " + ::strerror(errno) + "\n");
  }

  void start(int number, int count) {
    number_ = number;
    count_ = count;
    received_.clear();
    reaped_ = false;
    wait_status_ = 0;
    usage_ = {};
    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0) fail_to_start("a pipe");
    // Made before the fork: the child only calls what is safe between fork and exec.
    const std::string role =
        sitting_role_argument({.number = number, .count = count, .result_fd = result[1]});
    std::vector<char*> arguments{argv_[0], const_cast<char*>(role.c_str())};
    for (int i = 1; i < argc_; ++i)
      arguments.push_back(argv_[i]);
    arguments.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) fail_to_start("a process");
    if (pid == 0) become_sitting(result[1], arguments.data());
    ::close(result[1]);
    ::fcntl(result[0], F_SETFL, ::fcntl(result[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    result_fd_ = result[0];
  }

  // The child's side of the fork: the lead's mask and ignored signals given back, its death
  // made the sitting's, a process group of its own (so that the terminal's keys reach the lead
  // alone, which forwards them), /dev/null for standard input and output, and this program
  // again. Nothing here allocates.
  [[noreturn]] void become_sitting(int result_fd, char** arguments) {
    ::sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
    for (const int signal_number : ignored_by_lead)
      ::signal(signal_number, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The lead is gone already: the sitting ends as its death signal would have ended it.
    if (::getppid() != lead_pid_) end_forked_child(ExitStatus::ended_by(SIGTERM));
    ::setpgid(0, 0);
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(null_fd, STDOUT_FILENO);
    }
    ::fcntl(result_fd, F_SETFD, 0);
    ::execv("/proc/self/exe", arguments);
    static constexpr char line[] = "quorlane: --sittings: cannot start this program again\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    end_forked_child(ExitStatus::failure);
  }

  void read_result() {
    if (result_fd_ < 0) return;
    char chunk[4096];
    while (true) {
      const ssize_t got = ::read(result_fd_, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0 || received_.size() > most_result_bytes) break;
      received_.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(result_fd_);
    result_fd_ = -1;
  }

  bool reap() {
    if (reaped_) return true;
    rusage usage{};
    if (::wait4(pid_, &wait_status_, WNOHANG, &usage) != pid_) return false;
    reaped_ = true;
    usage_ = process_usage_of(usage);
    return true;
  }

  // Reaps the sitting as it ends, until it is or `deadline_ms` has come.
  bool reap_until(long deadline_ms) {
    while (!reap()) {
      const long left = deadline_ms - milliseconds_now();
      if (left <= 0) return false;
      pollfd child_ended{.fd = signal_fd_, .events = POLLIN, .revents = 0};
      ::poll(&child_ended, 1, static_cast<int>(std::min(left, 20L)));
      signalfd_siginfo info{};
      while (::read(signal_fd_, &info, sizeof info) > 0) {
      }
    }
    return true;
  }

  void take_signals() {
    signalfd_siginfo info{};
    while (::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      const int signal_number = static_cast<int>(info.ssi_signo);
      if (signal_number == SIGINT) {
        interrupted_ = true;
        if (!reaped_) ::kill(pid_, SIGINT);
      } else if (signal_number != SIGCHLD) {
        end_run(ExitStatus::ended_by(signal_number), {}, signal_number);
      }
    }
    // A SIGCHLD may come before its signal is read.
    reap();
  }

  // What the ended sitting comes to; one that did not end whole ends the run.
  SittingOutcome outcome() {
    const int status = wait_status_;
    if (WIFSIGNALED(status)) {
      const int by = WTERMSIG(status);
      end_run(ExitStatus::ended_by(by), "quorlane: " + named() + " was ended by " +
                                            signal_name(by) + " (" + ::strsignal(by) +
                                            "); the run is void\n");
    }
    const int code = WEXITSTATUS(status);
    const bool whole = code == ExitStatus::complete.code() || code == ExitStatus::failure.code() ||
                       (interrupted_ && code == ExitStatus::interrupted.code());
    std::optional<PassSeries> series;
    if (whole) series = read_copy_result(received_);
    if (!series) {
      // A pass that drew otherwise has told so itself, as a start that failed has.
      if (code == ExitStatus::own_fault.code()) end_run(ExitStatus::own_fault, {});
      if (!whole || code == ExitStatus::complete.code()) {
        end_run(ExitStatus::of_code(code).value_or(ExitStatus::own_fault),
                "quorlane: " + named() + " ended with exit status " + std::to_string(code) +
                    " without handing over its passes; the run is void\n");
      }
      if (interrupted_) {
        PassSeries stopped;
        stopped.complete = false;
        return {.series = std::move(stopped), .usage = usage_, .output_failed = false};
      }
      end_run(ExitStatus::failure, {});
    }
    return {.series = std::move(*series),
            .usage = usage_,
            .output_failed = code == ExitStatus::failure.code()};
  }

  int argc_;
  char** argv_;
  int signal_fd_ = -1;
  pid_t lead_pid_ = 0;
  sigset_t previous_mask_{};
  bool interrupted_ = false;
  // The sitting under way, or the last one.
  int number_ = 0;
  int count_ = 0;
  pid_t pid_ = -1;
  int result_fd_ = -1;
  std::string received_;
  bool reaped_ = true;
  int wait_status_ = 0;
  ProcessUsage usage_;
};

}  // namespace

void lead_sittings(int argc, char** argv, RunOptions& options) {
  SittingsLead lead(argc, argv);
  // Each sitting writes its standard output into /dev/null: the lead says what they would all say.
  if (const std::string_view message = no87_message(); !message.empty()) {
    write_line(STDOUT_FILENO, std::string(message) + "\r\n");
  }
  const int count = options.sittings;
  RunPlan plan = run_plan_of(std::move(options));
  PassSeries all;
  std::vector<ReportedSitting> sittings;
  std::vector<double> medians;
  std::optional<MeasuredPass> first;
  bool output_failed = false;
  for (int number = 1; number <= count && !lead.interrupted(); ++number) {
    SittingOutcome sitting = lead.run(number, count);
    output_failed = output_failed || sitting.output_failed;
    const PassSeries& series = sitting.series;
    if (series.counted.empty()) break;
    if (!first) {
      first = series.counted.front();
      all.started_at = series.started_at;
      all.load_average = series.load_average;
    } else if (const std::string what = what_differs(*first, series.counted.front());
               !what.empty()) {
      lead.end_run(ExitStatus::own_fault,
                   "quorlane: sitting " + std::to_string(number) +
                       " did not draw what sitting 1 drew: " + what +
                       "; this is a fault of quorlane, and the run is void\n");
    }
    ArithmeticTrapsMasked masked;
    const std::vector<double> spans = counted_spans(series);
    write_line(STDOUT_FILENO, "Sitting " + std::to_string(number) + " of " + std::to_string(count) +
                                  ": " +
                                  series_summary_line(spans, {.planned_passes = plan.passes.runs,
                                                              .automatic = plan.passes.automatic,
                                                              .precision = plan.passes.precision,
                                                              .complete = series.complete}));
    medians.push_back(span_statistics(spans)->median);
    sittings.push_back({.started_at = series.started_at,
                        .load_average = series.load_average,
                        .passes = static_cast<int>(series.counted.size()),
                        .usage = sitting.usage});
    all.counted.insert(all.counted.end(), series.counted.begin(), series.counted.end());
  }
  all.complete = !lead.interrupted();

  {
    ArithmeticTrapsMasked masked;
    if (!medians.empty()) {
      write_line(STDOUT_FILENO, sittings_summary_line(medians, count, all.complete));
    }
    const std::vector<Warning> warnings = series_warnings(plan, all);
    for (const Warning& warning : warnings)
      write_line(STDERR_FILENO, warning_line(warning));
    if (all.counted.empty()) {
      write_line(STDERR_FILENO, "quorlane: Ctrl-C stopped the series before a pass was counted\n");
      if (plan.report.wanted()) {
        note_output_failure("report", plan.report.path(), "no pass was counted");
      }
    }
    const std::optional<std::string> report =
        write_series_report(plan, all, warnings, std::nullopt, sittings);
    if (report) record_in_history(*report);
  }
  write_closing_lines();
  if (lead.interrupted()) end_process(ExitStatus::interrupted);
  end_process(output_failed || output_file_failed() ? ExitStatus::failure : ExitStatus::complete);
}

}  // namespace quorlane
