// The terminal's cells, composed from each frame and written as the changes since the last.
#include "platform/display/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "machine/exit_status.h"
#include "platform/console/display_screen.h"
#include "platform/console/shown_text.h"
#include "platform/console/tty.h"
#include "platform/display/picture_forms.h"
#include "platform/display/refresh_loop.h"
#include "platform/display/run_status.h"
#include "platform/display/status_text.h"
#include "platform/display/terminal_facts.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// One write of at most this much, so that the terminal can be given back between two.
constexpr std::size_t write_chunk_size = 16 * 1024;
constexpr int write_poll_timeout_ms = 20;

// The terminal went away under the display (the link dropped, the emulator closed): the end
// that its SIGHUP would have brought, where no SIGHUP comes (it is not the controlling
// terminal) or before it does.
[[noreturn]] void end_on_hang_up() {
  constexpr char line[] = "quorlane: the terminal has gone away\n";
  const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  end_process(ExitStatus::ended_by(SIGHUP));
}

bool hung_up(int error) {
  return error == EIO || error == ENXIO;
}

}  // namespace

bool terminal_display_possible(std::string& why) {
  if (!standard_output_is_terminal()) {
    why = "standard output is not a terminal";
    return false;
  }
  if (!standard_output_in_foreground()) {
    why = "quorlane runs in the background of the terminal on standard output";
    return false;
  }
  const char* const type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') {
    why = "TERM is not set, so the terminal's type is not known";
    return false;
  }
  const TerminalDescription description = read_terminal_description();
  if (description.can_show_display) return true;
  why = "the terminal type '" + shown_escaped(type) + "' " +
        (description.found ? "lacks cursor addressing or a way to clear the screen"
                           : "is not in the terminfo database");
  return false;
}

std::chrono::milliseconds TerminalBackend::refresh_interval() const noexcept {
  return std::chrono::milliseconds(40);
}

const char* TerminalBackend::shown_form() const noexcept {
  const TerminalGraphics form = settled_graphics();
  return form == TerminalGraphics::automatic ? nullptr : terminal_graphics_name(form);
}

bool TerminalBackend::connect() {
  std::string why;
  return terminal_display_possible(why) || refuse(why);
}

bool TerminalBackend::open() {
  output_fd_ = open_display_output();
  if (output_fd_ < 0) return refuse("the terminal cannot be opened for writing");
  if (!enter_display_screen()) {
    ::close(output_fd_);
    output_fd_ = -1;
    return refuse("the terminal cannot be written to");
  }
  const TerminalDescription description = read_terminal_description();
  depth_ = &choose_colour_depth({.colorterm = std::getenv("COLORTERM"),
                                 .colours = description.colours,
                                 .direct = description.direct_colour});
  settle_graphics();
  settled_graphics_.store(picture_ ? picture_->form() : TerminalGraphics::cells);
  winsize size{};
  const bool sized = ::ioctl(output_fd_, TIOCGWINSZ, &size) == 0;
  shown_facts_ =
      terminal_facts({.version_answer = answered_version_,
                      .term_program = std::getenv("TERM_PROGRAM"),
                      .term_program_version = std::getenv("TERM_PROGRAM_VERSION"),
                      .term = std::getenv("TERM"),
                      .tmux = std::getenv("TMUX"),
                      .sty = std::getenv("STY"),
                      .window_cell = sized ? terminal_cell_size(size.ws_col, size.ws_row,
                                                                size.ws_xpixel, size.ws_ypixel)
                                           : PixelSize{},
                      .answered_cell = answered_cell_});
  return true;
}

void TerminalBackend::settle_graphics() {
  if (requested_ == TerminalGraphics::cells) return;
  const bool automatic = requested_ == TerminalGraphics::automatic;
  const bool multiplexer =
      inside_terminal_multiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
  if (automatic && multiplexer) return;
  // The forms it may settle on: every one for auto, else the one named.
  const PictureForm* const named = find_picture_form(requested_);
  const std::span<const PictureForm> forms =
      named != nullptr ? std::span<const PictureForm>(named, 1) : picture_forms();
  winsize size{};
  const bool pixels_told =
      ::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_xpixel != 0 && size.ws_ypixel != 0;
  // The terminal's name and version ride along with the questions it is asked anyway.
  TerminalQuestions questions{.cell_size = !pixels_told, .version = true};
  bool limits = false;
  for (const PictureForm& form : forms) {
    if (automatic) questions = questions | form.detection;
    if (form.limit != nullptr) limits = true;
  }
  TerminalAnswers answers;
  TerminalAnswers limit_answers;
  if ((automatic || limits || !pixels_told) && standard_input_is_terminal()) {
    // Answered off standard input now, before the run: no answer is left to look like a key.
    enter_key_input_mode();
    answers = ask_terminal(STDIN_FILENO, output_fd_, terminal_queries(questions));
    answered_cell_ = answers.cell;
    answered_version_ = answers.version;
    // Unanswered in time: the answers may still come, and must not be taken for keys.
    if (!answers.complete) expect_late_terminal_answers();
    // A form's largest image is asked only of a terminal that has said it shows the form.
    TerminalQuestions limit_questions;
    for (const PictureForm& form : forms) {
      if (form.limit != nullptr && form.offered(answers))
        limit_questions = limit_questions | form.limit_question;
    }
    if (limit_questions.any()) {
      limit_answers = ask_terminal(STDIN_FILENO, output_fd_, terminal_queries(limit_questions));
      if (!limit_answers.complete) expect_late_terminal_answers();
    }
  }
  const TerminalGraphics form = settle_terminal_graphics(requested_, multiplexer, answers);
  const PictureForm* const settled = find_picture_form(form);
  if (settled == nullptr) return;
  try {
    picture_ = std::make_unique<TerminalPicture>(form);
  } catch (...) {
    return;  // no encoder: cells
  }
  if (settled->limit != nullptr) {
    const PixelSize told = settled->limit(limit_answers);
    if (told.width > 0) {
      picture_limit_ = {std::min(max_pixel_picture.width, told.width),
                        std::min(max_pixel_picture.height, told.height)};
    }
  }
  set_display_farewell(picture_->farewell());
}

PixelSize TerminalBackend::cell_size(const Geometry& geometry) const {
  const PixelSize told = terminal_cell_size(geometry.columns, geometry.rows, geometry.width_pixels,
                                            geometry.height_pixels);
  if (told.width > 0) return told;
  return answered_cell_.width > 0 ? answered_cell_ : assumed_cell_size;
}

DisplayEvents TerminalBackend::poll_events() {
  pollfd output{output_fd_, POLLOUT, 0};
  if (::poll(&output, 1, 0) > 0 && (output.revents & (POLLHUP | POLLERR)) != 0) end_on_hang_up();
  winsize size{};
  Geometry now;
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    now = {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
  } else {
    now = {80, 24, 0, 0};
  }
  // After a stop the terminal may show anything: drawn again whole.
  if (take_redraw_request()) clear_first_ = true;
  if (now == geometry_ && !clear_first_) {
    return {.redraw = run_status_generation() != status_generation_shown_};
  }
  // A new size may have cut, moved or reflowed what stands on the screen: it is cleared and
  // drawn again whole.
  geometry_ = now;
  // The last row is kept for the status, where there are rows to spare.
  const bool status_row = now.rows >= 2;
  const int drawn_rows = status_row ? now.rows - 1 : now.rows;
  const int columns = std::min(now.columns, max_terminal_columns);
  const int rows = std::min(drawn_rows, max_terminal_rows);
  layout_ = layout_terminal(
      columns, rows, half_cell_aspect(now.columns, now.rows, now.width_pixels, now.height_pixels));
  picture_shown_ =
      picture_ && picture_->lay_out(now.columns, drawn_rows, cell_size(now), picture_limit_);
  wanted_ = CellGrid(columns, rows);
  shown_ = CellGrid(columns, rows);
  status_row_ = status_row ? now.rows - 1 : -1;
  status_columns_ = columns;
  clear_first_ = true;
  return {.redraw = true};
}

bool TerminalBackend::present(const Frame& frame) {
  output_.clear();
  const bool clearing = clear_first_;
  if (clear_first_) {
    // An image of the layout before goes first; the cells are cleared with the rest.
    if (picture_) output_ = picture_->removal();
    output_ += reset_and_clear();
  }
  clear_first_ = false;
  if (picture_shown_) {
    // A frame that cannot be encoded is left out; the next one may be.
    picture_->encode(frame, output_);
  } else {
    compose_terminal_cells(frame, layout_, wanted_, *depth_);
    encode_cell_changes(wanted_, shown_, output_, display_sequences(), *depth_);
  }
  const std::uint64_t generation = run_status_generation();
  if (generation != status_generation_shown_ || clearing) {
    append_status_row(output_);
    status_generation_shown_ = generation;
  }
  return output_.empty() || write_frame(output_);
}

void TerminalBackend::append_status_row(std::string& out) const {
  if (status_row_ < 0) return;
  // In the terminal's own colours, short of the last column, so that nothing wraps or scrolls.
  std::string text = status_text(run_status());
  const auto width = static_cast<std::size_t>(std::max(status_columns_ - 1, 0));
  text.resize(width, ' ');
  const TerminalSequences& sequences = display_sequences();
  append_with_parameters(out, sequences.move_cursor, status_row_, 0);
  out += sequences.reset_attributes;
  out += text;
}

bool TerminalBackend::write_frame(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (!begin_display_output()) return false;
    const std::size_t count = std::min(write_chunk_size, bytes.size() - done);
    const ssize_t written = ::write(output_fd_, bytes.data() + done, count);
    const int error = errno;
    end_display_output();
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (error == EINTR) continue;
    if (hung_up(error)) end_on_hang_up();
    if (error != EAGAIN && error != EWOULDBLOCK) return false;
    pollfd ready{output_fd_, POLLOUT, 0};
    ::poll(&ready, 1, write_poll_timeout_ms);
    if (display_stop_requested()) return false;
  }
  return true;
}

void TerminalBackend::close() noexcept {
  leave_display_screen();
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
}

}  // namespace quorlane
