// A child process on a fresh pseudo-terminal, its verdict sent back through a pipe.
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quorlane::testing {

std::string run_on_pseudo_terminal(const std::function<std::string(int master)>& body) {
  int verdict_pipe[2];
  if (::pipe(verdict_pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(verdict_pipe[0]);
    std::string verdict;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      verdict = "no pseudo-terminal";
    } else {
      const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
      const winsize size{24, 80, 0, 0};
      ::ioctl(slave, TIOCSWINSZ, &size);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::close(slave);
      verdict = body(master);
    }
    ssize_t written = ::write(verdict_pipe[1], verdict.data(), verdict.size());
    (void)written;
    ::_exit(0);
  }
  ::close(verdict_pipe[1]);
  std::string verdict;
  char buffer[512];
  ssize_t count = 0;
  while ((count = ::read(verdict_pipe[0], buffer, sizeof buffer)) > 0)
    verdict.append(buffer, static_cast<std::size_t>(count));
  ::close(verdict_pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    verdict += " (the child ended with status " + std::to_string(status) + ")";
  }
  return verdict;
}

std::string read_terminal_output(int master, int wait_ms) {
  std::string output;
  pollfd readable{master, POLLIN, 0};
  while (::poll(&readable, 1, wait_ms) > 0) {
    char buffer[4096];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  return output;
}

}  // namespace quorlane::testing
