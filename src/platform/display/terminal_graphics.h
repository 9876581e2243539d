// How the terminal display draws the frame: in character cells, or as real pixels through one
// of the two image protocols that terminals speak (sixel, and kitty's graphics protocol), and
// how `auto` finds out which of them the terminal understands by asking it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/display_geometry.h"

namespace quorlane {

// What --terminal-graphics names: `automatic`, character cells, or a form of picture in the
// terminal's own pixels by the word of its row in the table of picture forms (picture_forms.h).
struct TerminalGraphics {
  const char* word;
  static const TerminalGraphics automatic;
  static const TerminalGraphics cells;
  friend bool operator==(TerminalGraphics a, TerminalGraphics b) noexcept {
    return std::string_view(a.word) == b.word;
  }
};
inline constexpr TerminalGraphics TerminalGraphics::automatic{"auto"};
inline constexpr TerminalGraphics TerminalGraphics::cells{"cells"};

// "auto", "cells", or the picture form's word ("kitty", "sixel").
inline const char* terminal_graphics_name(TerminalGraphics graphics) noexcept {
  return graphics.word;
}

// --terminal-graphics's words and their forms: auto, each picture form in the table's order,
// then cells.
std::vector<std::pair<std::string_view, TerminalGraphics>> terminal_graphics_choices();

// What the terminal said about itself. Terminals answer their queries in the order asked, and
// every terminal answers the primary device attributes, which are asked last: only once that
// answer has come whole does the rest mean anything.
struct TerminalAnswers {
  bool complete = false;        // the device attributes came back whole
  bool kitty_graphics = false;  // the kitty graphics query was answered OK
  bool sixel = false;           // the device attributes include 4, sixel graphics
  PixelSize cell{};             // the cell size in pixels (CSI 16 t); zero if not answered
  PixelSize sixel_limit{};      // the largest sixel image it takes; zero if not answered
  std::string version{};  // its name and version (XTVERSION: "kitty(0.26.5)"); or empty
  friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

// Reads the terminal's answers as their bytes arrive, whatever else comes between them (keys
// typed meanwhile, answers to other queries).
class TerminalAnswerReader {
 public:
  // Takes one byte; true once the device attributes have come whole. Answers that come after
  // them (a terminal that answers out of order) are still taken.
  bool take(char byte);
  // What has been answered: nothing at all unless complete.
  TerminalAnswers answers() const;

 private:
  void finish_control_sequence();
  void finish_command_string();

  enum class State { text, escape, control, command, command_escape };
  State state_ = State::text;
  std::string sequence_;  // the sequence being read, after its introducer
  TerminalAnswers heard_;
};

// Whether the terminal stands inside tmux or GNU screen, which pass neither image protocol on
// by default: from $TMUX, $STY and $TERM, each null when unset.
bool inside_terminal_multiplexer(const char* tmux, const char* sty, const char* term) noexcept;

// The form to draw in. A form named by the user is used as named; `automatic` takes the first
// picture form that a terminal that answered whole shows (kitty, then sixel), outside a
// multiplexer, and cells otherwise.
TerminalGraphics settle_terminal_graphics(TerminalGraphics requested, bool inside_multiplexer,
                                          const TerminalAnswers& answers) noexcept;

// Which of the queries below to send: what finds a picture form, what asks its largest image.
struct TerminalQuestions {
  bool kitty = false;
  bool sixel_limit = false;
  bool cell_size = false;
  bool version = false;  // asked along with the others, never alone
  bool any() const noexcept { return kitty || sixel_limit || cell_size; }
  friend TerminalQuestions operator|(TerminalQuestions a, TerminalQuestions b) noexcept {
    return {.kitty = a.kitty || b.kitty,
            .sixel_limit = a.sixel_limit || b.sixel_limit,
            .cell_size = a.cell_size || b.cell_size,
            .version = a.version || b.version};
  }
};

// The queries to send, each where asked: the kitty graphics query, the largest sixel image,
// the cell size, the terminal's name and version (XTVERSION); and always the primary device
// attributes last.
std::string terminal_queries(bool kitty, bool sixel_limit, bool cell_size, bool version = false);
inline std::string terminal_queries(const TerminalQuestions& questions) {
  return terminal_queries(questions.kitty, questions.sixel_limit, questions.cell_size,
                          questions.version);
}

// The longest the terminal is given to answer.
inline constexpr std::chrono::milliseconds terminal_answer_bound{250};

// Writes `queries` to `output_fd` and reads the answers from `input_fd` (a terminal in key
// input mode), byte by byte, until the device attributes have come whole (with whatever
// arrived together with them), or until `bound` has passed. A key typed later stays queued.
// Where the answers did not come whole in time, the caller tells the keyboard to expect
// them late (console/keyboard.h), so that no answer is ever taken for a key. Nothing is
// written once the terminal has been given back. On the display thread, before the run.
TerminalAnswers ask_terminal(int input_fd, int output_fd, const std::string& queries,
                             std::chrono::milliseconds bound = terminal_answer_bound);

}  // namespace quorlane
