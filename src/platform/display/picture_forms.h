// The forms of picture in the terminal's own pixels that --terminal-graphics names, one row
// each: its word, how the terminal is asked whether it shows it, and its encoder. `auto` takes
// the first that the terminal shows, in the table's order, and character cells otherwise.
#pragma once

#include <memory>
#include <span>

#include "platform/display/picture_encoder.h"
#include "platform/display/terminal_graphics.h"

namespace quorlane {

struct PictureForm {
  // --terminal-graphics's word for it, which the report also gives.
  const char* word;
  // What `auto` asks the terminal to learn whether it shows the form, besides the device
  // attributes, which are always asked.
  TerminalQuestions detection;
  // Whether a terminal that answered whole shows it.
  bool (*offered)(const TerminalAnswers& answers);
  // Where the terminal may take images no larger than it says: what is asked once it has said
  // it shows the form, and the size from those answers (zero where none was told). Null for a
  // form without a limit.
  TerminalQuestions limit_question;
  PixelSize (*limit)(const TerminalAnswers& answers);
  // A new encoder of the form; it may throw std::bad_alloc.
  std::unique_ptr<PictureEncoder> (*encoder)();

  // What --terminal-graphics names it by.
  TerminalGraphics graphics() const noexcept { return {word}; }
};

std::span<const PictureForm> picture_forms() noexcept;

// The row of `graphics`; null for cells and automatic.
const PictureForm* find_picture_form(TerminalGraphics graphics) noexcept;

}  // namespace quorlane
