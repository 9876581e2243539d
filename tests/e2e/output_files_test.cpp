// The output files of the built program: each kind of target, refused before the run or
// written after it, the failures found only then, and device nodes (in a /dev of the test's
// own).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "support/folder_fixture.h"
#include "support/private_dev.h"
#include "support/process_helpers.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto workload_timeout = 600s;

int line_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class OutputFilesTest : public testing::FolderFixture {
 protected:
  // The names in the folder, a trailing "/" on a folder's, "|" on a FIFO's, "@" on a link's.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (entry.is_symlink()) {
        name += "@";
      } else if (entry.is_directory()) {
        name += "/";
      } else if (entry.is_fifo()) {
        name += "|";
      }
      found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_F(OutputFilesTest, RefusesWhatCannotBeWrittenBeforeTheRun) {
  const struct {
    const char* name;
    std::function<void(const fs::path& folder)> prepare;
    std::vector<std::string> arguments;  // of names in the folder
    std::string why;
  } cases[] = {
      {"a folder",
       [](const fs::path& f) { fs::create_directory(f / "x"); },
       {"--report=x"},
       "Is a directory"},
      {"a socket",
       [](const fs::path& f) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         (f / "x").string().copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(fd);
       },
       {"--screenshot=x"},
       "it is a socket"},
      {"a FIFO with no reader",
       [](const fs::path& f) { ::mkfifo((f / "x").c_str(), 0600); },
       {"--report=x"},
       "it is a FIFO with no reader"},
      {"one new file twice",
       [](const fs::path&) {},
       {"--screenshot=x", "--report=./x"},
       "the same file"},
      {"one file through a link",
       [](const fs::path& f) {
         std::ofstream(f / "x") << "kept";
         fs::create_symlink("x", f / "link");
       },
       {"--screenshot=link", "--report=x"},
       "the same file"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    c.prepare(folder_);
    const auto before = names();
    std::vector<std::string> arguments = {"--display=none"};
    for (const std::string& argument : c.arguments) {
      const std::size_t equals = argument.find('=');
      arguments.push_back(argument.substr(0, equals + 1) + in_folder(argument.substr(equals + 1)));
    }
    const testing::ProgramResult run = testing::run_quorlane(arguments);
    EXPECT_EQ(run.exit_status, 2) << c.name;
    EXPECT_EQ(run.standard_output, "") << c.name;
    EXPECT_EQ(line_count(run.standard_error), 1) << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.why), std::string::npos) << run.standard_error;
    EXPECT_EQ(names(), before) << c.name;
  }
}

// A FIFO with a reader is written into, a link is followed, and the temporary of a name as
// long as the folder allows fits beside it.
TEST_F(OutputFilesTest, WritesIntoAFifoAndThroughALinkToTheLongestName) {
  const std::string long_name(255, 'r');
  ASSERT_EQ(::mkfifo(in_folder("fifo").c_str(), 0600), 0);
  fs::create_symlink(long_name, folder_ / "link");
  // The reader is there before the run looks for one. Until a writer has come, the FIFO shows
  // the reader neither data nor a hang-up.
  const int reader_end = ::open(in_folder("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader_end, 0);
  std::string received;
  std::thread reader([&] {
    pollfd written{.fd = reader_end, .events = POLLIN, .revents = 0};
    if (::poll(&written, 1, -1) != 1 || ::fcntl(reader_end, F_SETFL, 0) != 0) return;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader_end, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(got));
  });
  const testing::ProgramResult run = testing::run_quorlane(
      {"--display=none", "--screenshot=" + in_folder("fifo"), "--report=" + in_folder("link")});
  // A run that never opened the FIFO leaves the reader waiting for a writer: one that opens it
  // and goes lets the reader end, and the checks below tell what the run did instead.
  if (const int writer = ::open(in_folder("fifo").c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
    ::close(writer);
  }
  reader.join();
  ::close(reader_end);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(testing::without_warnings(run.standard_error), "");
  EXPECT_TRUE(received.starts_with("\x89PNG\r\n\x1a\n")) << received.size() << " bytes";
  EXPECT_EQ(nlohmann::json::parse(testing::read_file(in_folder(long_name))).at("run").at("display"),
            "none");
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo|", "link@", long_name}));
}

// What goes wrong only at the final write is told once the result has been shown: one line
// that names the file and says why, and exit status 1. No temporary is left.
TEST_F(OutputFilesTest, FailureAtTheFinalWriteEndsACompleteRunWithStatusOne) {
  const struct {
    const char* name;
    std::function<void(const fs::path& target)> change;
    std::string why;
  } cases[] = {
      {"folder removed", [](const fs::path& t) { fs::remove_all(t.parent_path()); },
       "No such file or directory"},
      {"made a folder", [](const fs::path& t) { fs::create_directory(t); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    fs::create_directory(folder_ / "inner");
    const fs::path target = folder_ / "inner" / "report.json";
    testing::WatchedProgram run({"--display=none", "--report=" + target.string()});
    // The run has begun once its first text is out (the transcript comes in large writes).
    for (int i = 0; i < 1000 && run.standard_output().empty(); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(run.standard_output().empty()) << c.name;
    c.change(target);
    ASSERT_TRUE(run.wait_for_end(workload_timeout)) << c.name;
    EXPECT_EQ(run.exit_status(), 1) << c.name;
    EXPECT_NE(run.standard_output().find("\r\nResult: "), std::string::npos) << c.name;
    EXPECT_EQ(testing::without_warnings(run.standard_error()),
              "quorlane: cannot write the report '" + target.string() + "': " + c.why + "\n");
    if (fs::exists(folder_ / "inner")) {
      EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "inner"), {}), 1) << c.name;
    }
    fs::remove_all(folder_ / "inner");
  }
}

// Device nodes are written straight into and stay device nodes, for root and for an ordinary
// user alike; a full disk and a folder whose sticky bit keeps another's file are told as for
// any file; --help and --version into a full device fail. Run in a /dev and on a tmpfs of the
// test's own.
// A path that names one of the program's own descriptors is written into that descriptor,
// after what the run wrote there, and never renamed over: a shell's >> file keeps its old
// contents, the transcript and the report, in that order.
TEST_F(OutputFilesTest, OwnStreamsAreWrittenIntoAfterTheTranscript) {
  struct Case {
    const char* name;
    std::string option;       // the output option, its path naming a descriptor
    std::string redirection;  // where that descriptor goes: into `log`
    bool has_transcript;      // the descriptor is standard output, with the transcript first
  };
  const Case cases[] = {
      {"/dev/stdout appended", "--report=/dev/stdout", ">> log", true},
      {"/proc/self/fd/1 written", "--report=/proc/self/fd/1", "> log", true},
      {"/dev/fd/3", "--report=/dev/fd/3", "3>> log >/dev/null", false},
      {"/dev/stderr", "--report=/dev/stderr", "2>> log >/dev/null", false},
      {"a link to /dev/stdout", "--report=link", ">> log", true},
  };
  const std::string binary = testing::shell_quote(QUORLANE_BINARY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(in_folder("log"));
    fs::remove(in_folder("link"));
    fs::create_symlink("/dev/stdout", in_folder("link"));
    const std::string status = testing::shell_output(
        "cd " + testing::shell_quote(folder_.string()) + " && echo old > log && " + binary +
        " --display=none " + c.option + " </dev/null " + c.redirection + "; echo $?");
    EXPECT_EQ(status, "0\n");
    const std::string log = testing::read_file(in_folder("log"));
    const std::size_t result = log.find("Result: ");
    const std::size_t report = log.find("{");
    ASSERT_NE(report, std::string::npos) << log.substr(0, 200);
    if (c.has_transcript) {
      // Appended after the old contents, or written over them from the start.
      const std::string before = c.redirection == "> log" ? "" : "old\n";
      EXPECT_TRUE(log.starts_with(before + "Quorlane [Advanced] [ZR]\r\n")) << log.substr(0, 100);
      ASSERT_NE(result, std::string::npos);
      // The report follows the result line.
      EXPECT_EQ(log.find("\r\n", result) + 2, report);
    } else {
      EXPECT_EQ(log.substr(0, report), "old\n");
    }
    // Into standard error, the warnings of a busy machine may follow it.
    const std::string written = testing::without_warnings(log.substr(report));
    EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    EXPECT_EQ(names(), (std::vector<std::string>{"link@", "log"}));
  }
}

// A replaced regular file keeps its mode, and its owner and group where the process may set
// them (root may). It is a new file: another hard link to the old one keeps the old contents.
TEST_F(OutputFilesTest, ReplacedFileKeepsItsModeAndOwner) {
  struct Case {
    const char* name;
    mode_t mode;
    bool other_owner;
  };
  const Case cases[] = {
      {"private", 0600, false},
      {"read-only", 0444, false},
      {"another user's", 0640, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.other_owner && ::geteuid() != 0) continue;  // only root may give a file away
    const std::string report = in_folder("kept.json");
    fs::remove(report);
    fs::remove(in_folder("other-link"));
    { std::ofstream(report) << "old"; }
    ASSERT_EQ(::chmod(report.c_str(), c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown(report.c_str(), 65534, 65534), 0);
    }
    fs::create_hard_link(report, in_folder("other-link"));
    struct stat before;
    ASSERT_EQ(::stat(report.c_str(), &before), 0);
    const testing::ProgramResult run =
        testing::run_quorlane({"--display=none", "--report=" + report});
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    struct stat after;
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(testing::read_file(report).starts_with("{"));
    EXPECT_EQ(testing::read_file(in_folder("other-link")), "old");
  }
}

TEST(OutputFilesDeviceTest, DevicesFullDisksAndStickyFolders) {
  const std::string quorlane = testing::shell_quote(QUORLANE_BINARY) + " --display=none";
  const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const std::string folder = testing::temporary_path("devices");
  fs::remove_all(folder);
  fs::create_directory(folder);
  const std::vector<std::string> lines = {
      "cd " + testing::shell_quote(folder) + " && chmod 755 .",
      // Prints a run's exit status, how many result lines it printed, and its standard error.
      "run() { \"$@\" </dev/null >out.txt 2>err.txt; "
      "echo \"status=$? $(grep -c '^Result: ' out.txt) $(grep -v '^quorlane: warning: ' "
      "err.txt)\"; }",
      "run " + quorlane + " --report=/dev/null --screenshot=/dev/zero",
      "stat -c %F /dev/null /dev/zero",
      "run " + quorlane + " --report=/dev/full",
      "run " + as_nobody + quorlane + " --report=/dev/null",
      // A disk with no room left.
      "mkdir small && mount -t tmpfs -o size=64k quorlane-small small",
      "head -c 65536 /dev/zero > small/fill 2>/dev/null",
      "run " + quorlane + " --screenshot=small/frame.png",
      "ls -A small; umount small",
      // Another's file in a shared folder with the sticky bit, which nobody may replace.
      "mkdir -m 1777 shared && echo old > shared/report.json && chmod 666 shared/report.json",
      "run " + as_nobody + quorlane + " --report=shared/report.json",
      "cat shared/report.json",
      "for flag in --help --version; do " + quorlane +
          " $flag >/dev/full 2>err.txt; echo \"status=$? $(cat err.txt)\"; done",
  };
  std::string script;
  for (const std::string& line : lines)
    script += line + "\n";
  const std::optional<std::string> output = testing::run_with_private_dev(script);
  fs::remove_all(folder);
  if (!output)
    GTEST_SKIP() << "no /dev of the test's own here (it takes root, unshare and mount: Debian's "
                    "util-linux and mount)";
  EXPECT_EQ(*output,
            "status=0 1 \n"
            "character special file\n"
            "character special file\n"
            "status=1 1 quorlane: cannot write the report '/dev/full': No space left on device\n"
            "status=0 1 \n"
            "status=1 1 quorlane: cannot write the screenshot 'small/frame.png': No space left "
            "on device\n"
            "fill\n"
            "status=2 0 quorlane: --report: 'shared/report.json' cannot be written: Operation not "
            "permitted (see 'quorlane --help')\n"
            "old\n"
            "status=1 quorlane: write error: No space left on device\n"
            "status=1 quorlane: write error: No space left on device\n");
}

}  // namespace
}  // namespace quorlane
