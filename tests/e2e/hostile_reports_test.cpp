// quorlane compare on the built program against reports made to hurt it: files that would keep
// it waiting, texts that would take all memory, and values that would give a misleading
// table. Each is refused on one line with exit status 2, in bounded memory (what would keep it
// waiting within a second); a pipe whose writer is slow is waited for.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/compare/report_input.h"
#include "machine/exit_status.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/pseudo_terminal.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The address space each run may take: the heaviest text below within the size that compare
// reads (max_report_bytes of "{},") takes some 1.7 GiB of it. A sanitizer's shadow memory takes
// the address space that such a limit bounds, so under one there is none.
constexpr rlim_t address_space_bytes = rlim_t{3} << 30;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool address_space_limited = false;
#else
constexpr bool address_space_limited = true;
#endif

// ThreadSanitizer sleeps a second of its own at the exit (its atexit_sleep_ms).
#if defined(__SANITIZE_THREAD__)
constexpr auto exit_allowance = 1000ms;
#else
constexpr auto exit_allowance = 0ms;
#endif
// How soon a text that would keep it waiting is given up on.
constexpr auto refusal_bound = 1000ms + exit_allowance;

struct BoundedResult {
  int exit_status = -1;  // the exit code, or 128 + signal number
  std::string standard_output;
  std::string standard_error;
  std::chrono::steady_clock::duration took{};
};

// Runs the built quorlane with `arguments` and standard input from /dev/null, its address space
// limited to `limit` bytes where a limit can hold; one that has not ended within the tests'
// patience is ended (by its id) and reported as killed.
BoundedResult run_bounded(const std::vector<std::string>& arguments,
                          rlim_t limit = address_space_bytes) {
  const std::string output_path = testing::temporary_path("hostile_stdout");
  const std::string error_path = testing::temporary_path("hostile_stderr");
  std::vector<std::string> strings = {QUORLANE_BINARY};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec in a process with threads.
    if (address_space_limited) {
      const rlimit bound{limit, limit};
      if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(125);
    }
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0) ::_exit(125);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(126);
  }
  BoundedResult result;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - started > testing::patience) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(2ms);
  }
  result.took = std::chrono::steady_clock::now() - started;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = testing::read_file(output_path);
  result.standard_error = testing::read_file(error_path);
  std::filesystem::remove(output_path);
  std::filesystem::remove(error_path);
  return result;
}

std::string fixture(const std::string& name) {
  return std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name + ".json";
}

// What a refusal must be: status 2, nothing on standard output, exactly `line` on standard
// error, and, for a text that would keep it waiting (`given_up`), within refusal_bound. Empty
// when it is.
std::string refusal_problems(const BoundedResult& result, const std::string& line,
                             bool given_up = false) {
  std::string problems;
  if (result.exit_status != ExitStatus::refused.code())
    problems += " status " + std::to_string(result.exit_status) + ";";
  if (!result.standard_output.empty()) problems += " wrote '" + result.standard_output + "';";
  if (result.standard_error != line + "\n") problems += " said '" + result.standard_error + "';";
  const auto took_ms = std::chrono::duration_cast<std::chrono::milliseconds>(result.took);
  if (given_up && result.took >= refusal_bound)
    problems += " took " + std::to_string(took_ms.count()) + " ms;";
  return problems;
}

class HostileReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = folder_ + "/" + name + ".json";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The fast fixture, changed.
  std::string written(const std::string& name, const std::function<void(Json&)>& change) const {
    Json report = Json::parse(testing::read_file(fixture("fast")));
    change(report);
    return write(name, report.dump(2));
  }

  const std::string folder_ = testing::temporary_path("hostile_reports");
};

TEST_F(HostileReportsTest, EachIsRefusedOnOneLineInBoundedTimeAndMemory) {
  if (!address_space_limited) {
    std::printf(
        "No address-space limit: a sanitizer's shadow memory takes the address space "
        "that the limit would bound.\n");
  }
  const std::string fifo = folder_ + "/fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fast = Json::parse(testing::read_file(fixture("fast"))).dump();
  // As many empty objects as the bound holds, and as many brackets, and more brackets than it.
  std::string objects = "[{}";
  objects.reserve(max_report_bytes);
  while (objects.size() + 4 <= max_report_bytes)
    objects += ",{}";
  objects += "]";
  const std::string brackets(max_report_bytes, '[');
  const std::string too_many_brackets(max_report_bytes + 1, '[');

  const std::string not_a_whole_report = "is not a whole report of format 2: ";
  const std::string out_of_range =
      ".monotonic_seconds is not a number of seconds from 0.001 to 86400";
  const std::string too_large = "cannot be read: it is larger than a report can be (over " +
                                std::to_string(max_report_bytes >> 20) + " MiB)";
  const struct {
    const char* name;
    std::string path;
    std::string reason;
    rlim_t limit = address_space_bytes;
    bool given_up = false;
  } cases[] = {
      {"fifo_without_a_writer", fifo, "cannot be read: nothing opened it for writing within 500 ms",
       address_space_bytes, true},
      {"endless_device", "/dev/zero", too_large},
      {"a_byte_more_than_the_bound", write("brackets", too_many_brackets), too_large},
      {"the_bound_of_brackets", write("bound", brackets),
       "is not JSON that can be read (nested more than 16 deep)"},
      {"the_bound_of_objects", write("objects", objects), "is not a quorlane report"},
      {"objects_beyond_the_memory", write("memory", objects),
       "cannot be read: there is not memory enough to read it", rlim_t{20} << 20},
      {"a_pass_of_1e100",
       written("huge", [](Json& r) { r["passes"][0]["monotonic_seconds"] = 1e100; }),
       not_a_whole_report + "passes[0]" + out_of_range},
      {"two_passes_of_1.7e308",
       written("overflow",
               [](Json& r) {
                 r["passes"][0]["monotonic_seconds"] = 1.7e308;
                 r["passes"][1]["monotonic_seconds"] = 1.7e308;
               }),
       not_a_whole_report + "passes[0]" + out_of_range},
      {"a_pass_of_5e-324",
       written("tiny", [](Json& r) { r["passes"][3]["monotonic_seconds"] = 5e-324; }),
       not_a_whole_report + "passes[3]" + out_of_range},
      {"nul_and_garbage", write("garbage", fast + std::string("\0garbage", 8)),
       "is not JSON (at byte " + std::to_string(fast.size() + 1) + ")"},
      {"a_key_twice",
       write("twice", fast.substr(0, fast.find("\"monotonic_seconds\":")) +
                          "\"monotonic_seconds\": 1.0, " +
                          fast.substr(fast.find("\"monotonic_seconds\":"))),
       "is not JSON that can be read (an object gives a key twice)"},
      {"passes_miscounted", written("miscounted", [](Json& r) { r["run"]["passes"] = 7; }),
       not_a_whole_report + "run.passes is not 5, the number of passes"},
  };
  for (const auto& c : cases) {
    if (c.limit != address_space_bytes && !address_space_limited) {
      std::printf("%s left out: it needs an address-space limit.\n", c.name);
      continue;
    }
    const BoundedResult result = run_bounded({"compare", fixture("fast"), c.path}, c.limit);
    EXPECT_EQ(
        refusal_problems(result, "quorlane compare: '" + c.path + "' " + c.reason, c.given_up), "")
        << c.name;
  }
}

// Two reports whose passes are one double apart, 1 s and 1.0000000000000002 s, on an axis
// whose ticks once came to a step that no longer moved them, and grew until memory ran out:
// the picture is drawn whole within a gigabyte, its axis at the least step that the doubles
// there tell apart.
TEST_F(HostileReportsTest, PassesOneDoubleApartAreDrawn) {
  const auto with_passes = [](const std::vector<double>& seconds) {
    return [seconds](Json& report) {
      const Json pass = report["passes"][0];
      report["passes"] = Json::array();
      for (const double value : seconds) {
        report["passes"].push_back(pass);
        report["passes"].back()["monotonic_seconds"] = value;
      }
      report["run"]["passes"] = seconds.size();
    };
  };
  const double apart = std::nextafter(1.0, 2.0);
  const std::string ones = written("ones", with_passes({1, 1, 1, 1, 1, 1}));
  const std::string next = written("next", with_passes({1, apart, 1, apart, 1, apart}));
  const BoundedResult result =
      run_bounded({"compare", "--format=svg", ones, next}, rlim_t{1} << 30);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");

  const std::string picture = folder_ + "/picture.svg";
  std::ofstream(picture) << result.standard_output;
  const auto xpath = [&](const std::string& expression) {
    return testing::shell_output("xmllint --xpath " + testing::shell_quote(expression) + " " +
                                 testing::shell_quote(picture) + " 2>&1");
  };
  EXPECT_EQ(testing::shell_output("xmllint --noout " + testing::shell_quote(picture) +
                                  " 2>&1 && echo well-formed"),
            "well-formed\n");
  EXPECT_EQ(xpath("count(//*[@class='pass'])"), "12\n");
  EXPECT_EQ(xpath("concat(//*[@class='tick'][1], ' ', //*[@class='tick'][2], ' ', "
                  "count(//*[@class='tick']))"),
            "1.000000000000000 1.000000000000001 2\n");
}

// A terminal, as /dev/tty, with a line typed at it that is not the end: nothing ends it.
TEST_F(HostileReportsTest, TheTerminalIsRefusedInBoundedTime) {
  const std::string verdict = testing::run_on_pseudo_terminal([](int master) {
    const std::string typed = "{\"format\": 2,\n";
    if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
      return std::string("the line could not be typed");
    const BoundedResult result = run_bounded({"compare", fixture("fast"), "/dev/tty"});
    return refusal_problems(
        result,
        "quorlane compare: '/dev/tty' cannot be read: it did not come to its end within 500 ms",
        true);
  });
  EXPECT_EQ(verdict, "");
}

// Whether the process `pid` is blocked in read() on the pipe of inode `pipe_inode`, as
// /proc/PID/syscall and /proc/PID/fd tell (its descriptor for the pipe is its own).
bool blocked_reading(int pid, ino_t pipe_inode) {
  const std::string proc = "/proc/" + std::to_string(pid);
  long number = -1;
  unsigned long fd = 0;
  if (std::sscanf(testing::read_file(proc + "/syscall").c_str(), "%ld 0x%lx", &number, &fd) != 2 ||
      number != SYS_read) {
    return false;
  }
  std::error_code error;
  const std::filesystem::path link =
      std::filesystem::read_symlink(proc + "/fd/" + std::to_string(fd), error);
  return !error && link == "pipe:[" + std::to_string(pipe_inode) + "]";
}

// A pipe whose writer takes its time (ssh, zcat, a run of the benchmark) is waited for: the
// report comes only once compare is seen to wait in read() for it, far past any bound of its
// own, and is compared.
TEST_F(HostileReportsTest, APipeWhoseWriterIsSlowIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const int inherited = ::fcntl(ends[0], F_DUPFD, 10);  // without close-on-exec
  ASSERT_GE(inherited, 0);
  ::close(ends[0]);
  struct stat pipe {};
  ASSERT_EQ(::fstat(ends[1], &pipe), 0);
  testing::WatchedProgram program(
      {"compare", fixture("fast"), "/dev/fd/" + std::to_string(inherited)});
  ::close(inherited);
  const auto started = std::chrono::steady_clock::now();
  while (program.running() && !blocked_reading(program.pid(), pipe.st_ino) &&
         std::chrono::steady_clock::now() - started < testing::patience) {
    std::this_thread::sleep_for(1ms);
  }
  const bool waiting = program.running() && blocked_reading(program.pid(), pipe.st_ino);
  bool written = false;
  if (waiting) {
    const std::string report = testing::read_file(fixture("slow"));
    written = ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
  }
  ::close(ends[1]);
  ASSERT_TRUE(program.wait_for_end(testing::patience));
  ASSERT_TRUE(waiting) << "status " << program.exit_status() << ": " << program.standard_error();
  EXPECT_TRUE(written);
  EXPECT_EQ(program.exit_status(), 0) << program.standard_error();
  EXPECT_NE(
      program.standard_output().find(
          "  1.250 (too few passes for an interval)  inconclusive: too few passes  Slow Machine "
          "100\n"),
      std::string::npos)
      << program.standard_output();
}

// A pipe that compare itself holds open for writing, as its own standard output, would never
// come to its end: it is refused at once.
TEST_F(HostileReportsTest, APipeThatItWritesToItselfIsRefused) {
  const std::string output = testing::shell_output(
      "timeout " + std::to_string(testing::patience.count()) + " " +
      testing::shell_quote(QUORLANE_BINARY) + " compare " + testing::shell_quote(fixture("fast")) +
      " /dev/stdout 2>&1 | cat; echo \"status ${PIPESTATUS[0]}\"");
  EXPECT_EQ(output,
            "quorlane compare: '/dev/stdout' cannot be read: this command holds it open for "
            "writing itself (descriptor 1), so it would never end\nstatus 2\n");
}

// A pipe with a writer, as bash's process substitution gives one, is read as a file is.
TEST_F(HostileReportsTest, AReportFromAPipeIsRead) {
  const std::string output = testing::shell_output(
      testing::shell_quote(QUORLANE_BINARY) + " compare " + testing::shell_quote(fixture("fast")) +
      " <(cat " + testing::shell_quote(fixture("slow")) + "); echo \"status $?\"");
  EXPECT_NE(
      output.find(
          "  1.250 (too few passes for an interval)  inconclusive: too few passes  Slow Machine "
          "100\n"),
      std::string::npos)
      << output;
  EXPECT_TRUE(output.ends_with("status 0\n")) << output;
}

}  // namespace
}  // namespace quorlane
