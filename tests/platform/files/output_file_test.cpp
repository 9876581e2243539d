// Output files by the kind of their target: what the check refuses, what the write leaves in
// the folder, which paths name one file, and the temporaries that an end removes.
#include "platform/files/output_file.h"

#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"
#include "support/death_tests.h"
#include "support/folder_fixture.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string contents = "the new contents\n";

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A socket bound at `path`, left there when the descriptor closes.
void make_socket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);
}

class OutputFileTest : public testing::FolderFixture {
 protected:
  // Every entry of the folder by name: a link's target, a FIFO, or a file's contents.
  std::map<std::string, std::string> entries() const {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_symlink()) {
        found[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_fifo()) {
        found[name] = "<fifo>";
      } else if (entry.is_directory()) {
        found[name] = "<folder>";
      } else if (entry.is_socket()) {
        found[name] = "<socket>";
      } else {
        found[name] = testing::read_file(entry.path().string());
      }
    }
    return found;
  }
};

TEST_F(OutputFileTest, WritesEachKindOfTargetByItsRule) {
  const std::string long_name(255, 'n');
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& folder)> prepare;  // gives the path to write
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"new name", [](const fs::path& f) { return (f / "out").string(); }, {{"out", contents}}},
      {"regular file",
       [](const fs::path& f) {
         write_file(f / "out", std::string(100'000, 'x'));
         return (f / "out").string();
       },
       {{"out", contents}}},
      // The link stays a link, and the file it leads to is replaced, or made.
      {"link to a file",
       [](const fs::path& f) {
         write_file(f / "file", "old");
         fs::create_symlink("file", f / "link");
         return (f / "link").string();
       },
       {{"file", contents}, {"link", "-> file"}}},
      {"link to a link to nothing yet",
       [](const fs::path& f) {
         fs::create_symlink("middle", f / "link");
         fs::create_symlink("file", f / "middle");
         return (f / "link").string();
       },
       {{"file", contents}, {"link", "-> middle"}, {"middle", "-> file"}}},
      // The temporary's name fits where the longest name does.
      {"longest name",
       [&](const fs::path& f) { return (f / long_name).string(); },
       {{long_name, contents}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    OutputFile file(c.prepare(folder_));
    const auto before = entries();
    std::string problem;
    ASSERT_TRUE(file.check(problem)) << c.name << ": " << problem;
    EXPECT_EQ(entries(), before) << c.name << ": the check left something behind";
    std::string reason;
    ASSERT_TRUE(file.write(contents, reason)) << c.name << ": " << reason;
    EXPECT_EQ(entries(), c.after) << c.name;
  }
}

// A FIFO is written straight into, and stays a FIFO; its reader sees no end of file between
// the check and the write.
TEST_F(OutputFileTest, WritesIntoAFifoWithAReader) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = testing::read_file(fifo.string()); });
  OutputFile file(fifo.string());
  std::string problem;
  // The reader's open waits for a writer: the check's opening is that writer.
  bool checked = false;
  for (int attempt = 0; attempt < 2000 && !checked; ++attempt) {
    checked = file.check(problem);
    if (!checked) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(checked) << problem;
  std::string reason;
  EXPECT_TRUE(file.write(contents, reason)) << reason;
  reader.join();
  EXPECT_EQ(received, contents);
  EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"fifo", "<fifo>"}}));
}

TEST_F(OutputFileTest, RefusesWhatCannotBeWrittenBeforeTheRun) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& folder)> prepare;
    std::string problem;
  };
  const Case cases[] = {
      {"folder",
       [](const fs::path& f) {
         fs::create_directory(f / "inside");
         return (f / "inside").string();
       },
       "Is a directory"},
      {"socket",
       [](const fs::path& f) {
         make_socket(f / "socket");
         return (f / "socket").string();
       },
       "it is a socket"},
      {"FIFO with no reader",
       [](const fs::path& f) {
         ::mkfifo((f / "fifo").c_str(), 0600);
         return (f / "fifo").string();
       },
       "it is a FIFO with no reader"},
      {"missing folder", [](const fs::path& f) { return (f / "missing" / "out").string(); },
       "No such file or directory"},
      {"file as a folder",
       [](const fs::path& f) {
         write_file(f / "file", "kept");
         return (f / "file" / "out").string();
       },
       "Not a directory"},
      {"link to a folder",
       [](const fs::path& f) {
         fs::create_directory(f / "inside");
         fs::create_symlink("inside", f / "link");
         return (f / "link").string();
       },
       "Is a directory"},
      {"links in a loop",
       [](const fs::path& f) {
         fs::create_symlink("b", f / "a");
         fs::create_symlink("a", f / "b");
         return (f / "a").string();
       },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string path = c.prepare(folder_);
    const auto before = entries();
    OutputFile file(path);
    std::string problem;
    EXPECT_FALSE(file.check(problem)) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
    EXPECT_EQ(entries(), before) << c.name;
  }
}

// What the check answers to a user without root's right to write anywhere: from here, or, run
// as root, from a child that has become nobody. Nothing when the check passes.
std::optional<std::string> unprivileged_check(const std::string& path) {
  const auto check = [&]() -> std::optional<std::string> {
    OutputFile file(path);
    std::string problem;
    if (file.check(problem)) return std::nullopt;
    return problem;
  };
  if (::geteuid() != 0) return check();
  int answer[2];
  if (::pipe(answer) != 0) return "the test made no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    constexpr uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(2);
    }
    const std::optional<std::string> problem = check();
    if (problem && ::write(answer[1], problem->data(), problem->size()) < 0) ::_exit(3);
    ::_exit(problem ? 1 : 0);
  }
  ::close(answer[1]);
  std::string problem;
  char buffer[256];
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;)
    problem.append(buffer, static_cast<std::size_t>(got));
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return "the child could not become nobody";
  if (WEXITSTATUS(status) == 0) return std::nullopt;
  return problem;
}

// A folder that takes no new file keeps the temporary from being made beside the target, which
// may well be there and writable: the refusal names the folder, and never says that the target
// is missing.
TEST_F(OutputFileTest, RefusalsForTheTemporaryNameTheFolder) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& folder)> prepare;
    std::string problem;
  };
  const Case cases[] = {
      {"a file of /proc", [](const fs::path&) { return "/proc/version"; },
       "the folder '/proc' takes no new files"},
      {"a new name in /proc", [](const fs::path&) { return "/proc/quorlane-report.json"; },
       "the folder '/proc' takes no new files"},
      {"a link to a file of /proc",
       [](const fs::path& f) {
         fs::create_symlink("/proc/version", f / "link");
         return (f / "link").string();
       },
       "the folder '/proc' takes no new files"},
      {"a writable file in a read-only folder",
       [](const fs::path& f) {
         fs::create_directory(f / "locked");
         write_file(f / "locked" / "report.json", "old");
         ::chmod((f / "locked" / "report.json").c_str(), 0666);
         ::chmod((f / "locked").c_str(), 0555);
         return (f / "locked" / "report.json").string();
       },
       "the folder '" + folder_.string() + "/locked' takes no new files: Permission denied"},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string path = c.prepare(folder_);
    const auto before = entries();
    EXPECT_EQ(unprivileged_check(path), c.problem) << c.name;
    EXPECT_EQ(entries(), before) << c.name;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      if (entry.is_directory() && !entry.is_symlink())
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
  }
}

// What changes during the run is found at the final write, which says why and leaves the
// folder as it was.
TEST_F(OutputFileTest, FailsLateWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& target)> change;
    std::string reason;
  };
  const Case cases[] = {
      {"made a folder", [](const fs::path& t) { fs::create_directory(t); }, "Is a directory"},
      {"folder removed", [](const fs::path& t) { fs::remove_all(t.parent_path()); },
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "inner");
    const fs::path target = folder_ / "inner" / "out";
    OutputFile file(target.string());
    std::string problem;
    ASSERT_TRUE(file.check(problem)) << c.name << ": " << problem;
    c.change(target);
    const auto before = entries();
    std::string reason;
    EXPECT_FALSE(file.write(contents, reason)) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
    EXPECT_EQ(entries(), before) << c.name;
    if (fs::exists(folder_ / "inner")) {
      EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "inner"), {}),
                fs::is_directory(target) ? 1 : 0)
          << c.name << ": a temporary was left";
    }
  }
}

TEST_F(OutputFileTest, TellsWhenTwoPathsNameOneFile) {
  write_file(folder_ / "file", "old");
  fs::create_symlink("file", folder_ / "link");
  fs::create_hard_link(folder_ / "file", folder_ / "hard");
  fs::create_directory(folder_ / "inner");
  const std::string f = folder_.string();
  const struct {
    std::string first;
    std::string second;
    bool same;
  } cases[] = {
      {f + "/file", f + "/./file", true},      {f + "/file", f + "/inner/../file", true},
      {f + "/file", f + "/link", true},        {f + "/file", f + "/hard", true},
      {f + "/new", f + "/inner/../new", true}, {f + "/new", f + "/other", false},
      {f + "/file", f + "/new", false},        {f + "/new", f + "/inner/new", false},
  };
  for (const auto& c : cases) {
    OutputFile first(c.first);
    OutputFile second(c.second);
    std::string problem;
    ASSERT_TRUE(first.check(problem) && second.check(problem)) << problem;
    EXPECT_EQ(first.same_file_as(second), c.same) << c.first << " and " << c.second;
  }
}

// An end that comes while a temporary is being written removes it, whether the end is a
// signal that ends the run or a crash. The writer is held in the middle of its write by a
// signal of the test's own (its handler waits), and the end comes while it is held.
std::atomic<bool> writer_held{false};

void hold_the_writer(int) {
  writer_held.store(true);
  for (;;)
    ::pause();
}

[[noreturn]] void end_while_writing(const fs::path& folder, int signal_number) {
  take_over_output_files();
  take_over_signals();
  std::signal(SIGURG, hold_the_writer);
  const pthread_t writer = ::pthread_self();
  std::thread watcher([&] {
    const auto temporary_there = [&] {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) return true;
      }
      return false;
    };
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!temporary_there()) {
      if (std::chrono::steady_clock::now() > end) std::_Exit(4);
    }
    ::pthread_kill(writer, SIGURG);
    while (!writer_held.load()) {
      if (std::chrono::steady_clock::now() > end) std::_Exit(5);
    }
    // Held too late, once the temporary had been renamed: the end would find nothing to do.
    if (!temporary_there()) std::_Exit(6);
    ::kill(::getpid(), signal_number);
  });
  watcher.detach();  // the end comes while it runs
  OutputFile file((folder / "out").string());
  std::string reason;
  file.write(std::string(128u << 20, 'x'), reason);
  std::_Exit(3);  // not reached: the writer is held until the end
}

TEST_F(OutputFileTest, EveryEndRemovesTheTemporaryBeingWritten) {
#if defined(QUORLANE_TESTS_EMULATED)
  // qemu-user runs the guest's signal handlers itself; one that never returns, as the held
  // writer's does, can stall its delivery of the next signal, and the test with it.
  GTEST_SKIP() << "a handler that never returns is not delivered reliably under qemu-user";
#endif
  testing::choose_death_test_style();
  const auto left = [&] {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
      names += entry.path().filename().string() + " ";
    return names;
  };
  EXPECT_EXIT(end_while_writing(folder_, SIGTERM),
              ::testing::ExitedWithCode(ExitStatus::ended_by(SIGTERM).code()), "");
  EXPECT_EQ(left(), "") << "after SIGTERM";
  EXPECT_EXIT(end_while_writing(folder_, SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(left(), "") << "after SIGSEGV";
}

}  // namespace
}  // namespace quorlane
