// Process helpers for the tests.
#include "support/process_helpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string_view>

// Runs the built quorlane as a child process and collects what it leaves behind, along with small
// file and shell helpers. start_quorlane sends both output streams to files named by
// temporary_path and returns at once; finish_quorlane waits for the end, reads the files and
// removes them. run_quorlane is the two in a row. Since output goes to files and not pipes, a
// child that writes a lot never blocks waiting for the test to read.
extern char** environ;

namespace quorlane::testing {

// Named after the build and the running test, not the process, so that a death test's child
// (a new process that runs the same test again) arrives at the same path as its parent.
std::string temporary_path(const std::string& name) {
  static int counter = 0;
  static std::string counted_test;
  const char* base = std::getenv("TEST_TMPDIR");
  std::filesystem::path folder = base != nullptr ? base : std::filesystem::temp_directory_path();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test_name = "outside-test";
  if (test != nullptr) test_name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : test_name) {
    // Names of parameterised tests contain '/', which would otherwise split the file name into
    // folders.
    if (c == '/') c = '_';
  }
  // Counted within each test, since a death test's child runs only the one test.
  if (test_name != counted_test) {
    // The count restarts when the running test changes. In a test's first start_quorlane the files
    // end in "-1-stdout" and "-2-stderr", provided no path was asked for earlier.
    counted_test = test_name;
    counter = 0;
  }
  // The binary's path is reduced to a number below 100000, to tell apart builds that share a
  // temporary folder.
  const std::size_t build = std::hash<std::string>{}(QUORLANE_BINARY) % 100000;
  return (folder / ("quorlane-" + std::to_string(build) + "-" + test_name + "-" +
                    std::to_string(++counter) + "-" + name))
      .string();
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened gives an empty string, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::vector<int> process_ids() {
  std::vector<int> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only names made up entirely of digits are processes: "1234" is kept and "self" is skipped.
    if (name.find_first_not_of("0123456789") == std::string::npos) ids.push_back(std::stoi(name));
  }
  return ids;
}

void redirect_standard_output(const std::string& path) {
  // What the test runner printed so far belongs to the old standard output.
  std::fflush(stdout);
  // Descriptor 1 itself is replaced, so direct writes and child processes follow as well as stdio.
  // No copy of the old descriptor is kept to return to.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

// Each program started needs one finish_quorlane, which reaps the process and removes its two
// files.
RunningProgram start_quorlane(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment,
                              const std::vector<int>& closed) {
  RunningProgram program;
  program.output_path = temporary_path("stdout");
  program.error_path = temporary_path("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, program.output_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, program.error_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // These closes come after the opens above, so listing 1 here makes the program start with no
  // standard output at all.
  for (const int fd : closed)
    posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> argv_strings = {QUORLANE_BINARY};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);
  // An extra entry takes the place of the test's own of that name.
  const auto named_in_extra = [&](std::string_view entry) {
    // Only the part before '=' is compared: an extra "TERM=dumb" removes the inherited
    // "TERM=xterm", leaving the program a single TERM.
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::any_of(environment.begin(), environment.end(), [&](const std::string& extra) {
      return std::string_view(extra).substr(0, extra.find('=')) == name;
    });
  };
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!named_in_extra(*e)) env_strings.emplace_back(*e);
  }
  env_strings.insert(env_strings.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The error number is the return value, and pid is meaningful only when that is 0.
  const int failed =
      posix_spawn(&pid, QUORLANE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start quorlane");
  program.pid = pid;
  return program;
}

ProgramResult finish_quorlane(const RunningProgram& program) {
  int status = 0;
  ::waitpid(program.pid, &status, 0);
  ProgramResult result;
  // An exit code is passed on as it is, while an end by SIGABRT, signal 6, becomes 134. The files
  // are read only after the wait, when the program can add no more.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = read_file(program.output_path);
  result.standard_error = read_file(program.error_path);
  std::filesystem::remove(program.output_path);
  std::filesystem::remove(program.error_path);
  return result;
}

ProgramResult run_quorlane(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  return finish_quorlane(start_quorlane(arguments, environment));
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the string is closed, an escaped
      // quote added and the string opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string shell_output(const std::string& command) {
  std::string output;
  // popen hands the line to sh, which replaces itself with bash; the quoting carries the command
  // through sh unchanged. Only standard output is captured, and the exit status is not reported.
  std::FILE* pipe = ::popen(("exec bash -c " + shell_quote(command)).c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, count);
  ::pclose(pipe);
  return output;
}

std::string without_warnings(const std::string& standard_error) {
  std::string kept;
  std::size_t start = 0;
  while (start < standard_error.size()) {
    std::size_t end = standard_error.find('\n', start);
    // The end is moved past the newline so that kept lines retain theirs; a last line without one
    // runs to the end of the text. In "quorlane: warning: x\nfoo" the first line ends at 21 and is
    // dropped, leaving "foo".
    end = end == std::string::npos ? standard_error.size() : end + 1;
    const std::string line = standard_error.substr(start, end - start);
    if (!line.starts_with("quorlane: warning: ")) kept += line;
    start = end;
  }
  return kept;
}

}  // namespace quorlane::testing
