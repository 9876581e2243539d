// A pseudo-terminal for tests of the terminal's host side: the code under test runs in a
// child process whose standard input and output are the terminal, while the test plays the
// person at it through the master side.
#pragma once

#include <functional>
#include <string>

namespace quorlane::testing {

// Runs `body` in a child process with a new pseudo-terminal of 80 x 24 on standard input and
// output, and gives back what the body returned: an empty string when all went well, else
// what went wrong. `body` receives the master side. A child that ends otherwise (a crash)
// is reported as such.
std::string run_on_pseudo_terminal(const std::function<std::string(int master)>& body);

// Everything the master side can read within `wait_ms` (what the program wrote).
std::string read_terminal_output(int master, int wait_ms = 50);

}  // namespace quorlane::testing
