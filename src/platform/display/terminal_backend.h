// The terminal display: the frame drawn in character cells of the terminal on standard output,
// or as an image in its pixels, on its alternate screen, by the refresh loop on the display
// thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/display/display_geometry.h"
#include "platform/display/terminal_cells.h"
#include "platform/display/terminal_colours.h"
#include "platform/display/terminal_graphics.h"
#include "platform/display/terminal_keys.h"
#include "platform/display/terminal_picture.h"

namespace quorlane {

// Whether the terminal display can be shown: standard output is a terminal, and its type
// ($TERM) is described with what the display needs (cursor addressing, and an alternate screen
// or a way to clear). False, with `why` saying which is missing, when it cannot.
bool terminal_display_possible(std::string& why);

class TerminalBackend final : public TerminalKeysBackend {
 public:
  const char* name() const noexcept override { return "terminal"; }
  bool covers_standard_output() const noexcept override { return true; }
  // 25 frames a second: the scattered points change nearly every cell of every frame, and
  // each frame costs the terminal (and the processor it shares with the benchmark) a
  // screenful of colour sequences.
  std::chrono::milliseconds refresh_interval() const noexcept override;

  // The form asked for; before connect().
  void request_graphics(TerminalGraphics requested) { requested_ = requested; }
  // The form settled on by open(): kitty, sixel or cells; `automatic` before. From any thread.
  TerminalGraphics settled_graphics() const noexcept { return settled_graphics_.load(); }
  // Its name, from any thread.
  const char* shown_form() const noexcept override;

  // True when terminal_display_possible.
  bool connect() override;
  // Enters the alternate screen, cleared, with the cursor hidden, and settles the form: for
  // `auto`, and for an image where the terminal does not tell its pixel size, by asking it
  // (and, with those questions, its name and version). Then notes the terminal's facts.
  bool open() override;
  // Follows the terminal's size: a new size asks for the screen to be drawn again whole. A
  // terminal that has hung up ends the program as SIGHUP does.
  DisplayEvents poll_events() override;
  // Writes the cells that changed since the frame before, or the picture whole. False once
  // the terminal has been given back; a terminal that has gone away ends the program as
  // SIGHUP does.
  bool present(const Frame& frame) override;
  // Back to the normal screen with the cursor shown.
  void close() noexcept override;

 private:
  struct Geometry {
    int columns = 0;
    int rows = 0;
    int width_pixels = 0;
    int height_pixels = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  bool write_frame(const std::string& bytes);
  // Appends the status line, in the row kept for it.
  void append_status_row(std::string& out) const;
  void settle_graphics();
  PixelSize cell_size(const Geometry& geometry) const;

  TerminalGraphics requested_ = TerminalGraphics::automatic;
  std::atomic<TerminalGraphics> settled_graphics_{TerminalGraphics::automatic};

  // The display thread's own state.
  int output_fd_ = -1;
  std::unique_ptr<TerminalPicture> picture_;  // the image form, where settled on
  PixelSize answered_cell_;                   // as the terminal answered, where it did
  std::string answered_version_;              // its XTVERSION answer, where it gave one
  PixelSize picture_limit_ = max_pixel_picture;
  bool picture_shown_ = false;  // the layout holds an image, else cells
  Geometry geometry_;
  TerminalLayout layout_;
  CellGrid wanted_;
  CellGrid shown_;
  std::string output_;
  bool clear_first_ = true;
  const ColourDepthForm* depth_ = &colour_depth_form(ColourDepth::direct);
  int status_row_ = -1;  // the row kept for the status; -1 where there is none
  int status_columns_ = 0;
  std::uint64_t status_generation_shown_ = ~std::uint64_t{0};
};

}  // namespace quorlane
