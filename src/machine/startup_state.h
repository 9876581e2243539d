// What start-up found out about the console, read by the text output and by the error prompt.
#pragma once

namespace quorlane {

struct StartupState {
  bool input_redirected = false;   // standard input is not a terminal
  bool output_redirected = false;  // standard output is not the console
};

inline StartupState startup_state;

}  // namespace quorlane
