// A pseudo-terminal for tests of the terminal's host side: the code under test runs in a
// child process whose standard input and output are the terminal, while the test plays the
// person at it through the master side.
#pragma once

#include <functional>
#include <string>

namespace quorlane::testing {

// Runs `body` in a child process on a new pseudo-terminal of 80 x 24, its controlling
// terminal and its standard input and output (standard error stays the test's), and gives
// back what the body returned: an empty string when all went well, else what went wrong.
// `body` receives the master side. A child that ends otherwise (a crash) is reported as such.
std::string run_on_pseudo_terminal(const std::function<std::string(int master)>& body);

// Everything written to the terminal so far that the master side has not yet read. Called
// from the body: it writes a mark to standard output and reads the master side up to it, so
// that all that was written before is there, and nothing is waited for once it is.
std::string read_terminal_output(int master);

// Bytes typed at the terminal that wait in its input queue (standard input), and a wait of a
// few seconds at most until it holds `count`: typing at the master side reaches the queue a
// little later. Called from the body.
int queued_input();
bool wait_until_queued(int count);

}  // namespace quorlane::testing
