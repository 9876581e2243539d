// The terminal's description in the terminfo database: the control sequences of the terminal
// display and what the terminal offers (colours, an alternate screen, cursor addressing).
#pragma once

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
  std::string clear = "\x1b[H\x1b[2J";                 // clear: and the cursor home
  std::string move_cursor = "\x1b[%i%p1%d;%p2%dH";     // cup: to row p1, column p2, from 0
  std::string move_forward = "\x1b[%p1%dC";            // cuf: p1 columns to the right
  friend bool operator==(const TerminalSequences&, const TerminalSequences&) = default;
};

struct TerminalDescription {
  bool found = false;             // the terminfo database knows the terminal type
  bool out_of_memory = false;     // not read: too little memory was left to read it
  bool can_show_display = false;  // it addresses the cursor and has an alternate screen or a clear
  int colours = 0;                // its number of colours (colors); 0 where it gives none
  bool direct_colour = false;     // it takes 24-bit colours (RGB or Tc)
  TerminalSequences sequences;
};

// The description of terminal type `name` (nullptr: $TERM's), read without printing anything
// or ending the process. An unknown type, or none, is not found and has only the standard
// sequences, as does one left unread for want of memory. Uses the terminfo library's global terminal, which it leaves as it found it:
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

}  // namespace quorlane
