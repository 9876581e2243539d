// Process-level host operations.
#include "platform/process.h"

#include <unistd.h>

#include "platform/output.h"

namespace quorlane {

// Wraps the terminal tests and two ways to end the process, with or without writing buffered
// output.
bool standard_input_is_terminal() noexcept {
  return ::isatty(STDIN_FILENO) == 1;
}
bool standard_output_is_terminal() noexcept {
  return ::isatty(STDOUT_FILENO) == 1;
}

void exit_process(int code) noexcept {
  // _exit alone would lose what is still buffered.
  flush_output();
  ::_exit(code);
}

void exit_process_without_flush(int code) noexcept {
  ::_exit(code);
}

}  // namespace quorlane
