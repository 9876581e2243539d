// A child process on a pseudo-terminal from forkpty. forkpty leaves the child only the slave
// side, so the master side is passed to it over a socket pair, and its verdict comes back
// the same way.
#include "support/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/patience.h"

namespace quorlane::testing {
namespace {

// Printable, so that no output setting of the terminal changes it on the way.
constexpr const char* output_mark = "<end of output>";

// A descriptor's number means nothing in another process, so it travels as SCM_RIGHTS control
// data, from which the kernel makes the receiver a descriptor of its own. The one byte of ordinary
// data is there because a stream socket does not carry control data alone; a result of 1 is that
// byte sent.
bool send_descriptor(int socket, int fd) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof fd);
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  return ::sendmsg(socket, &message, 0) == 1;
}

int receive_descriptor(int socket) {
  char byte = 0;
  iovec data{&byte, 1};
  int fd = -1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // 0 (the other end closed) and -1 (an error) both count as no descriptor.
  if (::recvmsg(socket, &message, 0) != 1) return -1;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
    return -1;
  std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  return fd;
}

// Goes on after a partial write, and gives up silently at the first error.
void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

}  // namespace

std::string run_on_pseudo_terminal(const std::function<std::string(int master)>& body) {
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return "no socket pair";
  // forkpty puts the slave side on the child's standard error too, so the test's own is kept under
  // another number first.
  const int test_error = ::dup(STDERR_FILENO);
  winsize size{24, 80, 0, 0};
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    ::close(sockets[0]);
    ::close(sockets[1]);
    ::close(test_error);
    return "no pseudo-terminal";
  }
  if (child == 0) {
    ::close(sockets[0]);
    // What goes wrong in the child (a sanitizer's report) belongs in the test's log, not
    // among what the code under test writes to the terminal.
    ::dup2(test_error, STDERR_FILENO);
    ::close(test_error);
    const int received = receive_descriptor(sockets[1]);
    // The body's result goes back over the socket that brought the master side. _exit then ends
    // the child without running the exit handlers and static destructors it inherited from the
    // test.
    write_all(sockets[1], received < 0 ? "the master side did not arrive" : body(received));
    ::_exit(0);
  }
  ::close(sockets[1]);
  ::close(test_error);
  // The message holds its own reference to the master side, so this process can close its copy at
  // once, even before the child has received it.
  const bool sent = send_descriptor(sockets[0], master);
  ::close(master);
  std::string verdict;
  char buffer[512];
  ssize_t count = 0;
  // Ends when the child's end of the socket closes, which is why this process closed its copy of
  // that end. Reading comes before waitpid: a child blocked on writing a long verdict would never
  // exit.
  while ((count = ::read(sockets[0], buffer, sizeof buffer)) > 0)
    verdict.append(buffer, static_cast<std::size_t>(count));
  ::close(sockets[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!sent) verdict += " (the master side could not be sent)";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // This is the raw wait status, not the exit code: an exit with 1 shows as 256, a plain end by
    // signal 15 as 15.
    verdict += " (the child ended with status " + std::to_string(status) + ")";
  }
  return verdict;
}

std::string read_terminal_output(int master) {
  write_all(STDOUT_FILENO, output_mark);
  const std::size_t mark_length = std::strlen(output_mark);
  std::string output;
  const auto end = std::chrono::steady_clock::now() + patience;
  std::size_t mark = std::string::npos;
  // Searches all the output again after each read, as the mark may arrive split between two.
  while ((mark = output.find(output_mark)) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd readable{master, POLLIN, 0};
    // The time left shrinks with each round, so a steady trickle of output cannot stretch the wait
    // beyond `patience`.
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      return output + " (no mark came back)";
    char buffer[4096];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) return output + " (the terminal closed)";
    output.append(buffer, static_cast<std::size_t>(count));
  }
  // Cuts out the mark alone: for "ab" and then the mark, `mark` is 2 and "ab" remains.
  return output.erase(mark, mark_length);
}

int queued_input() {
  // Stays -1 if the ioctl fails, which wait_until_queued takes as fewer than any count from 0 up.
  int count = -1;
  ::ioctl(STDIN_FILENO, FIONREAD, &count);
  return count;
}

bool wait_until_queued(int count) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (queued_input() < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace quorlane::testing
