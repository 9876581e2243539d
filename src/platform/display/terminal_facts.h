// What the terminal display tells of the terminal it draws on: the terminal's name and version,
// the multiplexer it stands in, and its cell size in pixels, each with where it was learnt.
#pragma once

#include <string>
#include <vector>

#include "benchmark/host_fact.h"
#include "platform/display/display_geometry.h"

namespace quorlane {

// What the terminal and the environment told; a null variable is unset.
struct TerminalFactSources {
  std::string version_answer{};                // XTVERSION's answer; empty where none came
  const char* term_program = nullptr;          // TERM_PROGRAM
  const char* term_program_version = nullptr;  // TERM_PROGRAM_VERSION
  const char* term = nullptr;                  // TERM
  const char* tmux = nullptr;                  // TMUX
  const char* sty = nullptr;                   // STY, GNU screen's session
  PixelSize window_cell{};    // from the window size's pixels (TIOCGWINSZ); zero where untold
  PixelSize answered_cell{};  // as the terminal answered CSI 16 t; zero where it did not
};

// terminal: XTVERSION's answer, else TERM_PROGRAM with TERM_PROGRAM_VERSION, else TERM;
// multiplexer: tmux where it answered XTVERSION itself ("tmux 3.3a") or TMUX is set, with its
// version where tmux set TERM_PROGRAM to itself; "GNU screen" where STY is set (screen tells
// no program inside it its version); or "none"; cell_pixels ("10 x 20").
// Nothing is run to learn them: no program is started from the benchmark.
std::vector<NamedFact> terminal_facts(const TerminalFactSources& sources);

}  // namespace quorlane
