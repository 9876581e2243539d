// The lead of --jobs: the copies started by fork (so that each is this program as the options
// made it, with no way in but the options), pinned, tied to the lead's life, watched over
// pipes and a signalfd from one thread, and ended within the bound of every end.
#include "app/jobs/copy_lead.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line/options.h"
#include "app/jobs/jobs_outcome.h"
#include "app/jobs/processor_order.h"
#include "app/run/copy_result.h"
#include "app/run/copy_run.h"
#include "app/run/run_plan.h"
#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "platform/console/bounded_write.h"
#include "platform/console/closing_lines.h"
#include "platform/files/output_failures.h"
#include "platform/files/output_target.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// An end gives the copies this long to end by the signal they were sent (each bounds its own
// end too), then kills what is left and waits this much more, and then writes its line: all
// within end_deadline_ms.
constexpr int copies_end_wait_ms = 2000;
constexpr int copies_kill_wait_ms = 500;
constexpr int line_write_bound_ms = 300;
// A copy's result is a line per pass; more than this is no copy's.
constexpr std::size_t most_result_bytes = 1 << 20;
// How often the lead looks at the copies in /proc while it waits for them.
constexpr int watch_interval_ms = 200;
// A pass of a copy running with the others may take this many times the copy alone's slowest
// pass, and this much more, before the copy counts as stuck.
constexpr long pass_bound_factor = 4;
constexpr long pass_bound_margin_ms = 2000;

// The lead takes no part in a terminal's job control and is not interrupted by its keys but
// Ctrl-C, which ends the copies as the ending signals do.
constexpr int ignored_by_lead[] = {SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

long milliseconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

std::string signal_name(int signal_number) {
  const char* abbreviation = ::sigabbrev_np(signal_number);
  if (abbreviation != nullptr) return std::string("SIG") + abbreviation;
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) {
    return "SIGRTMIN+" + std::to_string(signal_number - SIGRTMIN);
  }
  return "signal " + std::to_string(signal_number);
}

// The state letter of a process as /proc/PID/stat tells it ('T': stopped by a signal, 't': by
// a tracer); none where it cannot be read.
std::optional<char> process_state(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return std::nullopt;
  // "pid (name) S ...": the name may hold blanks and parentheses, so read after the last.
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= text.size()) return std::nullopt;
  return text[name_end + 2];
}

struct Copy {
  int number = 1;
  pid_t pid = -1;
  std::optional<int> processor;
  int result_fd = -1;  // the pipe's reading end, until it ends
  std::string received;
  bool reaped = false;
  int wait_status = 0;
  int passes_begun = 0;
  long pass_begun_ms = 0;  // when its pass under way began, or the word to go was given
};

class Lead {
 public:
  Lead() {
    sigset_t watched = ending_signal_set();
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &watched, &previous_mask_);
    signal_fd_ = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    // A SIGCHLD ignored by whoever started the program would leave no copy to wait for.
    ::signal(SIGCHLD, SIG_DFL);
    for (const int signal_number : ignored_by_lead)
      ::signal(signal_number, SIG_IGN);
    lead_pid_ = ::getpid();
  }
  Lead(const Lead&) = delete;
  Lead& operator=(const Lead&) = delete;

  // Starts `count` copies on the first of `processors`, one each: the copy alone, or (with
  // `together_runs`, the passes each is to count) the copies together. False in a copy, whose
  // `options` are then set up to run as one; true in the lead.
  bool start_phase(int count, const std::vector<int>& processors, RunOptions& options,
                   std::optional<int> together_runs = std::nullopt) {
    copies_.clear();
    int go[2];
    if (::pipe2(go, O_CLOEXEC) != 0) fail_to_start("a pipe");
    go_write_fd_ = go[1];
    for (int number = 1; number <= count; ++number) {
      Copy copy;
      copy.number = number;
      if (static_cast<std::size_t>(number) <= processors.size()) {
        copy.processor = processors[static_cast<std::size_t>(number - 1)];
      }
      int result[2];
      if (::pipe2(result, O_CLOEXEC) != 0) fail_to_start("a pipe");
      const pid_t pid = ::fork();
      if (pid < 0) fail_to_start("a process");
      if (pid == 0) {
        ::close(result[0]);
        become_copy_in_child(copy, count, together_runs, result[1], go[0], options);
        return false;
      }
      ::close(result[1]);
      // Read as it comes, never waited on: a copy with nothing to say holds up no other.
      ::fcntl(result[0], F_SETFL, ::fcntl(result[0], F_GETFL) | O_NONBLOCK);
      copy.pid = pid;
      copy.result_fd = result[0];
      copies_.push_back(std::move(copy));
    }
    ::close(go[0]);
    return true;
  }

  // Waits for the phase's copies: the word to go once every one is ready, their results, their
  // ends. A copy that ends otherwise, one that is stopped, one whose pass runs past
  // `pass_bound_ms` (where given), or an ending signal, ends the run.
  std::vector<CopyOutcome> finish_phase(std::optional<long> pass_bound_ms = std::nullopt) {
    bool gone = false;
    while (true) {
      std::vector<pollfd> watched{{.fd = signal_fd_, .events = POLLIN, .revents = 0}};
      for (const Copy& copy : copies_) {
        if (copy.result_fd >= 0)
          watched.push_back({.fd = copy.result_fd, .events = POLLIN, .revents = 0});
      }
      if (watched.size() == 1 && all_reaped()) break;
      if (::poll(watched.data(), watched.size(), watch_interval_ms) < 0 && errno != EINTR) break;
      take_signals();
      for (Copy& copy : copies_)
        read_result(copy);
      if (!gone && every_copy_ready()) {
        ::close(go_write_fd_);
        go_write_fd_ = -1;
        gone = true;
        for (Copy& copy : copies_)
          copy.pass_begun_ms = milliseconds_now();
      }
      watch_copies(gone ? pass_bound_ms : std::nullopt);
    }
    std::vector<CopyOutcome> outcomes;
    for (Copy& copy : copies_) {
      std::optional<PassSeries> series;
      const std::string_view received = copy.received;
      if (received.starts_with(copy_ready_line)) {
        series = read_copy_result(received.substr(copy_ready_line.size()));
      }
      if (!series) {
        end_run(ExitStatus::own_fault, "quorlane: " + named(copy) +
                                           " ended without handing over its passes; this is a "
                                           "fault of quorlane, and the run is void\n");
      }
      if (WEXITSTATUS(copy.wait_status) != ExitStatus::complete.code()) output_failed_ = true;
      outcomes.push_back({.number = copy.number,
                          .pid = copy.pid,
                          .processor = copy.processor,
                          .series = std::move(*series)});
    }
    return outcomes;
  }

  // What the run is doing, for the line that Ctrl-C ends it with, and the report it was to write.
  void set_phase(std::string phase) { phase_ = std::move(phase); }
  void set_report(const OutputFile& report) { report_path_ = report.wanted() ? report.path() : ""; }

  // Whether a copy could not write its output file (its own line told it).
  bool output_failed() const noexcept { return output_failed_; }

  // Ends every copy that is left by `signal_number` (within the bound, then by SIGKILL), reaps
  // them all, writes `line` and ends the process with `status`.
  [[noreturn]] void end_run(ExitStatus status, const std::string& line,
                            int signal_number = SIGTERM) {
    const long begun = milliseconds_now();
    for (const Copy& copy : copies_) {
      if (copy.reaped) continue;
      ::kill(copy.pid, signal_number);
      // A stopped copy takes its signal once it runs again.
      ::kill(copy.pid, SIGCONT);
    }
    reap_until(begun + copies_end_wait_ms);
    for (const Copy& copy : copies_) {
      if (!copy.reaped) ::kill(copy.pid, SIGKILL);
    }
    reap_until(milliseconds_now() + copies_kill_wait_ms);
    write_within(STDERR_FILENO, line.data(), line.size(), line_write_bound_ms);
    end_process(status);
  }

 private:
  static std::string named(const Copy& copy, int count) {
    return "copy " + std::to_string(copy.number) + " of " + std::to_string(count) + " (pid " +
           std::to_string(copy.pid) + ")";
  }
  std::string named(const Copy& copy) const {
    return named(copy, static_cast<int>(copies_.size()));
  }

  [[noreturn]] void fail_to_start(const char* what) {
    end_run(ExitStatus::failure, std::string("quorlane: --jobs: cannot make ") + what +
                                     " for a copy: " + ::strerror(errno) + "\n");
  }

  // The child's side of the fork: the lead's signal mask and descriptors dropped, its death
  // made the copy's, a process group of its own (so that the terminal's keys reach the lead
  // alone), the processor, /dev/null for standard input and output, and the options of a copy.
  void become_copy_in_child(const Copy& copy, int count, std::optional<int> together_runs,
                            int result_fd, int go_fd, RunOptions& options) {
    ::sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
    for (const int signal_number : ignored_by_lead)
      ::signal(signal_number, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The lead is gone already: the copy ends as its death signal would have ended it.
    if (::getppid() != lead_pid_) end_process(ExitStatus::ended_by(SIGTERM));
    ::setpgid(0, 0);
    if (copy.processor) {
      cpu_set_t processor;
      CPU_ZERO(&processor);
      CPU_SET(*copy.processor, &processor);
      ::sched_setaffinity(0, sizeof processor, &processor);
    }
    ::close(signal_fd_);
    ::close(go_write_fd_);
    for (const Copy& other : copies_)
      ::close(other.result_fd);

    options.display = DisplayChoice::none;
    options.jobs = 1;
    options.report = OutputFile();
    if (together_runs) {
      // The copies together count as many passes as the copy alone did, --runs=auto or not.
      options.automatic_runs = false;
      options.runs = *together_runs;
      options.screenshot = OutputFile();
    } else if (options.screenshot.wanted()) {
      // A screenshot into the lead's standard input or output goes there, not to /dev/null.
      const Target target = look_at(options.screenshot.path());
      if (target.kind == Kind::own_stream && target.stream_fd <= STDOUT_FILENO) {
        const int kept = ::fcntl(target.stream_fd, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0) options.screenshot = OutputFile("/dev/fd/" + std::to_string(kept));
      }
    }
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(null_fd, STDOUT_FILENO);
      ::close(null_fd);
    }
    become_copy({.number = copy.number, .count = count, .result_fd = result_fd, .go_fd = go_fd});
  }

  // The copies that are stopped, or (past the word to go, with `pass_bound_ms`) whose pass
  // under way has run past it, end the run.
  void watch_copies(std::optional<long> pass_bound_ms) {
    const long now = milliseconds_now();
    for (const Copy& copy : copies_) {
      if (copy.reaped) continue;
      const std::optional<char> state = process_state(copy.pid);
      if (state == 'T' || state == 't') {
        end_run(ExitStatus::own_fault,
                "quorlane: " + named(copy) + " was stopped (state " + std::string(1, *state) +
                    " in /proc: a stop signal or a debugger); the run is void\n");
      }
      const bool handing_over = copy.received.size() > copy_ready_line.size();
      if (pass_bound_ms && !handing_over && copy.result_fd >= 0 &&
          now - copy.pass_begun_ms > *pass_bound_ms) {
        char seconds[96];
        std::snprintf(seconds, sizeof seconds, " %.1f s, past the bound of %.1f s",
                      static_cast<double>(now - copy.pass_begun_ms) / 1000,
                      static_cast<double>(*pass_bound_ms) / 1000);
        end_run(ExitStatus::own_fault, "quorlane: " + named(copy) + " has been in pass " +
                                           std::to_string(std::max(copy.passes_begun, 1)) + " for" +
                                           seconds + " (" + std::to_string(pass_bound_factor) +
                                           " \u00d7 the copy alone's slowest pass, " + "and " +
                                           std::to_string(pass_bound_margin_ms / 1000) +
                                           " s): it is stuck or starved; the run is void\n");
      }
    }
  }

  // The line that Ctrl-C ends the run with.
  std::string interrupted_line() const {
    std::string line = "quorlane: Ctrl-C ended the run while " + phase_ + ", before a figure";
    if (!report_path_.empty()) return line + "; no report was written to " + report_path_ + "\n";
    return line + "\n";
  }

  bool all_reaped() const {
    for (const Copy& copy : copies_) {
      if (!copy.reaped) return false;
    }
    return true;
  }

  bool every_copy_ready() const {
    for (const Copy& copy : copies_) {
      if (!std::string_view(copy.received).starts_with(copy_ready_line)) return false;
    }
    return true;
  }

  void read_result(Copy& copy) {
    if (copy.result_fd < 0) return;
    char chunk[4096];
    while (true) {
      const ssize_t got = ::read(copy.result_fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0 || copy.received.size() > most_result_bytes) break;
      copy.received.append(chunk, static_cast<std::size_t>(got));
      take_pass_lines(copy);
      if (static_cast<std::size_t>(got) < sizeof chunk) return;
    }
    ::close(copy.result_fd);
    copy.result_fd = -1;
  }

  // Takes out the lines that tell a pass began, which come after the ready line and before the
  // series, and notes when.
  static void take_pass_lines(Copy& copy) {
    if (!std::string_view(copy.received).starts_with(copy_ready_line)) return;
    while (std::string_view(copy.received)
               .substr(copy_ready_line.size())
               .starts_with(copy_pass_begins_line)) {
      copy.received.erase(copy_ready_line.size(), copy_pass_begins_line.size());
      copy.pass_begun_ms = milliseconds_now();
      ++copy.passes_begun;
    }
  }

  // Notes the copies that have ended; one that did not end by itself, complete or with a failed
  // output file, ends the run.
  void reap_ended() {
    for (Copy& copy : copies_) {
      if (copy.reaped || ::waitpid(copy.pid, &copy.wait_status, WNOHANG) != copy.pid) continue;
      copy.reaped = true;
      const int status = copy.wait_status;
      if (WIFSIGNALED(status)) {
        const int by = WTERMSIG(status);
        end_run(ExitStatus::ended_by(by), "quorlane: " + named(copy) + " was ended by " +
                                              signal_name(by) + " (" + ::strsignal(by) +
                                              "); the run is void\n");
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) > ExitStatus::failure.code()) {
        // A number that the program never ends with is a fault of the program's own.
        end_run(ExitStatus::of_code(WEXITSTATUS(status)).value_or(ExitStatus::own_fault),
                "quorlane: " + named(copy) + " ended with exit status " +
                    std::to_string(WEXITSTATUS(status)) + "; the run is void\n");
      }
    }
  }

  void take_signals() {
    signalfd_siginfo info{};
    while (::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      const int signal_number = static_cast<int>(info.ssi_signo);
      if (signal_number == SIGCHLD) {
        reap_ended();
      } else if (signal_number == SIGINT) {
        end_run(ExitStatus::interrupted, interrupted_line());
      } else {
        end_run(ExitStatus::ended_by(signal_number), {}, signal_number);
      }
    }
    // A SIGCHLD may stand for several ends, and one may come before its signal is read.
    reap_ended();
  }

  // Reaps the copies as they end, until all are or `deadline_ms` has come.
  void reap_until(long deadline_ms) {
    while (!all_reaped()) {
      for (Copy& copy : copies_) {
        if (!copy.reaped && ::waitpid(copy.pid, &copy.wait_status, WNOHANG) == copy.pid) {
          copy.reaped = true;
        }
      }
      const long left = deadline_ms - milliseconds_now();
      if (all_reaped() || left <= 0) return;
      pollfd child_ended{.fd = signal_fd_, .events = POLLIN, .revents = 0};
      ::poll(&child_ended, 1, static_cast<int>(std::min(left, 20L)));
      signalfd_siginfo info{};
      while (::read(signal_fd_, &info, sizeof info) > 0) {
      }
    }
  }

  int signal_fd_ = -1;
  int go_write_fd_ = -1;
  pid_t lead_pid_ = 0;
  sigset_t previous_mask_{};
  std::vector<Copy> copies_;
  bool output_failed_ = false;
  std::string phase_;
  std::string report_path_;  // empty: none was asked for
};

// Keeps the lead off the processors of the phase's copies, on those that are left, where any
// are; `all` is every processor the lead may use, which it takes back between phases.
void keep_lead_off(const std::vector<int>& all, std::size_t copies) {
  cpu_set_t rest;
  CPU_ZERO(&rest);
  for (std::size_t i = copies; i < all.size(); ++i)
    CPU_SET(all[i], &rest);
  if (CPU_COUNT(&rest) == 0) return;
  ::sched_setaffinity(0, sizeof rest, &rest);
}

void take_back(const std::vector<int>& all) {
  cpu_set_t every;
  CPU_ZERO(&every);
  for (const int processor : all)
    CPU_SET(processor, &every);
  if (CPU_COUNT(&every) > 0) ::sched_setaffinity(0, sizeof every, &every);
}

// The bound of a pass of the copies together, from the copy alone's slowest.
long pass_bound_ms(const PassSeries& alone) {
  double slowest = 0;
  for (const double span : counted_spans(alone))
    slowest = std::max(slowest, span);
  return static_cast<long>(slowest * 1000) * pass_bound_factor + pass_bound_margin_ms;
}

void write_no87_message() {
  const std::string_view message = no87_message();
  if (message.empty()) return;
  const std::string line = std::string(message) + "\r\n";
  write_within(STDOUT_FILENO, line.data(), line.size(), line_write_bound_ms);
}

}  // namespace

void lead_copies(RunOptions& options) {
  // Never destroyed: a copy returns from here with the lead's copy of it in its memory.
  static Lead& lead = *new Lead;
  write_no87_message();
  const std::vector<int> processors = copy_processors();

  lead.set_report(options.report);

  lead.set_phase("the copy alone ran");
  if (!lead.start_phase(1, processors, options)) return;
  keep_lead_off(processors, 1);
  std::vector<CopyOutcome> alone = lead.finish_phase();
  take_back(processors);
  const int alone_runs = static_cast<int>(alone.front().series.counted.size());
  lead.set_phase("the " + std::to_string(options.jobs) + " copies ran together");
  if (!lead.start_phase(options.jobs, processors, options, alone_runs)) return;
  keep_lead_off(processors, static_cast<std::size_t>(options.jobs));
  const std::vector<CopyOutcome> together = lead.finish_phase(pass_bound_ms(alone.front().series));

  // The lead tells the run as it was asked for.
  RunPlan plan = run_plan_of(std::move(options));
  const JobsEnd end = jobs_end(plan, alone.front(), together);
  write_within(STDERR_FILENO, end.lines.data(), end.lines.size(), line_write_bound_ms);
  write_closing_lines();
  const bool failed = lead.output_failed() || output_file_failed();
  end_process(end.exit_status == ExitStatus::complete && failed ? ExitStatus::failure
                                                                : end.exit_status);
}

}  // namespace quorlane
