// The program that start-up enters, as the machine holds it from start_program until the end:
// the program's own steps, each called with the program's context.
#pragma once

namespace quorlane {

// The machine knows nothing of the program's types: `context` is handed as it is to `run` and
// to `at_final_screen`, and lives, like the program, until the process ends.
struct ProgramEntry {
  // Sets the program's variables to zero (reset_machine_state puts the machine's own back).
  void (*reset_machine)() = nullptr;
  // The program's sequence; it returns when it is done.
  void (*run)(void* context) = nullptr;
  // The screen stands as the program leaves it: the final wait has begun (the keyboard is
  // noted, so that a key from then on ends the wait), or an error report is about to be
  // written (before a display that would hide it steps aside). Null: nothing is done then.
  void (*at_final_screen)(void* context) noexcept = nullptr;
  void* context = nullptr;
};

// The program that start_program entered; none before.
inline ProgramEntry entered_program;

// Tells the entered program that the screen stands as it leaves it (ProgramEntry).
inline void tell_final_screen() noexcept {
  if (entered_program.at_final_screen != nullptr)
    entered_program.at_final_screen(entered_program.context);
}

}  // namespace quorlane
