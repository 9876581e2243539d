// The terminal found at start: recorded before anything changes it, and given back exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlane {

// The control sequences of the terminal display, besides colours and characters. Each is the
// one the terminal's description (its terminfo entry) gives, without padding; where the
// description has none, the standard sequence that these defaults hold (as xterm and the
// terminals after it read them). The two movements are parameterised in terminfo's own
// notation: they are put together by append_with_parameters.
struct TerminalSequences {
  std::string enter_alternate_screen = "\x1b[?1049h";  // smcup
  std::string leave_alternate_screen = "\x1b[?1049l";  // rmcup
  std::string hide_cursor = "\x1b[?25l";               // civis
  std::string show_cursor = "\x1b[?25h";               // cnorm
  std::string reset_attributes = "\x1b[0m";            // sgr0: the terminal's own colours
  std::string clear = "\x1b[2J";                       // clear
  std::string move_cursor = "\x1b[%i%p1%d;%p2%dH";     // cup: to row p1, column p2, from 0
  std::string move_forward = "\x1b[%p1%dC";            // cuf: p1 columns to the right
  friend bool operator==(const TerminalSequences&, const TerminalSequences&) = default;
};

struct TerminalDescription {
  bool found = false;             // the terminfo database knows the terminal type
  bool can_show_display = false;  // it addresses the cursor and has an alternate screen or a clear
  int colours = 0;                // its number of colours (colors); 0 where it gives none
  bool direct_colour = false;     // it takes 24-bit colours (RGB or Tc)
  TerminalSequences sequences;
};

// The description of terminal type `name` (nullptr: $TERM's), read without printing anything
// or ending the process. An unknown type, or none, is not found and has only the standard
// sequences. Uses the terminfo library's global terminal, which it leaves as it found it:
// call it on one thread at a time.
TerminalDescription read_terminal_description(const char* name = nullptr);

// Whether the terminfo string `format` takes nothing but numbers, as its first `parameters`
// parameters (%p1 ... %pN): no string (%s, %l) and no parameter beyond them.
bool takes_only_number_parameters(std::string_view format, int parameters) noexcept;

// Whether the terminal that $TERM names can show the terminal display (TERM=dumb cannot).
bool terminal_can_show_display();

// Appends the parameterised sequence `format` (move_cursor, move_forward) with its parameters
// put in. Goes through the terminfo library's one static buffer: call it on one thread only
// (the display thread).
void append_with_parameters(std::string& out, const std::string& format, int first, int second = 0);

bool standard_input_is_terminal() noexcept;
bool standard_output_is_terminal() noexcept;

// Whether the process is in the foreground of the terminal on standard input (output): false
// only where that terminal is the controlling terminal and another process group (the shell,
// or another job) is its foreground. A run in the background never changes its terminal.
bool standard_input_in_foreground() noexcept;
bool standard_output_in_foreground() noexcept;

// Records the termios settings of standard input and standard output where they are
// terminals, and registers restore_startup_terminal as a give-back step (and
// restore_terminal_after_crash as a crash step). Call once, at
// start-up, before anything else touches them.
void record_startup_terminal() noexcept;

// Standard input, where it is a terminal in whose foreground the process is, in non-canonical
// mode without echo and without signal keys: a key going down is a byte arriving, and Ctrl-C is
// a key like any other. Records the terminal first if record_startup_terminal has not.
// Idempotent.
void enter_key_input_mode() noexcept;

// Puts back what record_startup_terminal found: the termios settings first (without flushing
// the input, so that typed keys stay queued for the shell) if enter_key_input_mode changed
// them, then the normal screen buffer and the cursor, if the terminal display had changed
// them, written within a bound of a few hundred milliseconds however the terminal reads.
// Async-signal-safe, idempotent.
void restore_startup_terminal() noexcept;

// What a crash can do of restore_startup_terminal, in a signal handler on any thread: leaves
// the display screen and puts the termios settings back, with write and tcsetattr only, from
// what was prepared before. Registered as a crash step by record_startup_terminal.
void restore_terminal_after_crash() noexcept;

// After a stop (SIGCONT): the terminal taken over again as it was before the stop, where the
// run is in the terminal's foreground: key input mode, and the display's screen with the
// cursor hidden, which is then to be drawn again whole (take_redraw_request). Registered as
// a resume step by record_startup_terminal.
void take_over_terminal_again() noexcept;
// Whether the display is to draw the screen again whole; true once per request.
bool take_redraw_request() noexcept;

// A file description for the display's frames on standard output's terminal, non-blocking, so
// that a terminal that stops reading holds up only the display: the terminal opened again,
// or, where it cannot be, standard output's own description made non-blocking until the end
// (restore_startup_terminal gives its flags back). -1 when there is none.
int open_display_output() noexcept;

// The terminal display's screen on standard output: the alternate screen buffer, cleared,
// with the cursor hidden. enter_display_screen is false, with nothing changed, when standard
// output is no terminal or cannot be written; leave_display_screen goes back to the normal
// screen with the cursor shown (restore_startup_terminal does the same). Once the screen has
// been left, the terminal display writes nothing more. Both idempotent; leaving is
// async-signal-safe. The sequences come from $TERM's description, read on the first entering.
bool enter_display_screen() noexcept;
void leave_display_screen() noexcept;

// What leaving the display screen writes first, after a CAN that ends any sequence cut short:
// what takes away an image that the display left in the terminal. Set once, by the display
// thread, at most 256 bytes; false (nothing changed) otherwise. A leaving that has begun
// already writes it or not, whole.
bool set_display_farewell(std::string_view bytes) noexcept;

// The sequences of the terminal whose display screen was entered; the standard ones before
// then. Set by enter_display_screen: read them on the thread that called it.
const TerminalSequences& display_sequences() noexcept;

// Brackets each write of the terminal display's frames, so that the terminal is never given
// back in the middle of one: begin_display_output is false once the terminal is given back
// (nothing may be written then); after true, end_display_output must follow the write.
bool begin_display_output() noexcept;
void end_display_output() noexcept;

}  // namespace quorlane
