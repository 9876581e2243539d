// The terminal's image protocols: its answers read, the form chosen from them.
#include "platform/display/terminal_graphics.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/console/display_screen.h"
#include "platform/console/tty.h"
#include "platform/display/picture_forms.h"

namespace quorlane {
namespace {

// The kitty graphics query: a one-pixel image that the terminal loads and does not keep,
// answered with the same id. Any id serves; this one is easy to tell in a trace.
constexpr std::string_view kitty_query_id = "i=31";
constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// XTSMGRAPHICS: read the current largest sixel image (xterm; others ignore it).
constexpr std::string_view sixel_limit_query = "\x1b[?2;1;0S";
// The cell size in pixels, answered as CSI 6 ; height ; width t.
constexpr std::string_view cell_size_query = "\x1b[16t";
// XTVERSION: the terminal's name and version, answered as DCS > | text ST.
constexpr std::string_view version_query = "\x1b[>0q";
// The primary device attributes, answered as CSI ? 62 ; 4 ; ... c.
constexpr std::string_view device_attributes_query = "\x1b[c";

// Sequences longer than this are no answer to these queries.
constexpr std::size_t max_sequence_length = 256;
// Cell sizes and image limits beyond these are taken for garbage.
constexpr int max_cell_pixels = 1024;
constexpr int max_image_pixels = 1 << 15;

// The numbers of a parameter string such as "62;4;" (an empty parameter is 0); nothing when
// it holds anything but digits and semicolons.
std::optional<std::vector<int>> parameters(std::string_view text) {
  std::vector<int> values;
  for (;;) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    if (end > 0) {
      const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
      if (error != std::errc() || stop != text.data() + end) return std::nullopt;
    }
    values.push_back(value);
    if (end == text.size()) return values;
    text.remove_prefix(end + 1);
  }
}

int poll_milliseconds(std::chrono::steady_clock::duration left) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::max<decltype(ms)>(ms, 0));
}

}  // namespace

std::vector<std::pair<std::string_view, TerminalGraphics>> terminal_graphics_choices() {
  std::vector<std::pair<std::string_view, TerminalGraphics>> choices{
      {terminal_graphics_name(TerminalGraphics::automatic), TerminalGraphics::automatic}};
  for (const PictureForm& form : picture_forms())
    choices.emplace_back(form.word, form.graphics());
  choices.emplace_back(terminal_graphics_name(TerminalGraphics::cells), TerminalGraphics::cells);
  return choices;
}

bool TerminalAnswerReader::take(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  if (c == 0x1b && state_ != State::command) {
    state_ = State::escape;
    return false;
  }
  switch (state_) {
    case State::text:
      break;
    case State::escape:
      sequence_.clear();
      // ESC _ opens an application program command (kitty's answers), ESC P a device control
      // string (XTVERSION's): both strings ended by ESC \.
      state_ = c == '[' ? State::control : c == '_' || c == 'P' ? State::command : State::text;
      break;
    case State::control:
      if (c < 0x20 || c > 0x7e || sequence_.size() == max_sequence_length) {
        state_ = State::text;
      } else {
        sequence_.push_back(byte);
        if (c >= 0x40) {
          state_ = State::text;
          finish_control_sequence();
        }
      }
      break;
    case State::command:
      if (c == 0x1b) {
        state_ = State::command_escape;
      } else if (c < 0x20 || c > 0x7e || sequence_.size() == max_sequence_length) {
        state_ = State::text;
      } else {
        sequence_.push_back(byte);
      }
      break;
    case State::command_escape:
      // ESC \ ends the string; any other ESC began something new, and the string is void.
      if (c == '\\') {
        state_ = State::text;
        finish_command_string();
      } else {
        state_ = State::escape;
        return take(byte);
      }
      break;
  }
  return heard_.complete;
}

void TerminalAnswerReader::finish_control_sequence() {
  const char final_byte = sequence_.back();
  std::string_view body(sequence_.data(), sequence_.size() - 1);
  const bool private_answer = !body.empty() && body.front() == '?';
  if (private_answer) body.remove_prefix(1);
  const auto values = parameters(body);
  if (!values) return;
  if (final_byte == 'c' && private_answer) {
    for (const int value : *values) {
      if (value == 4) heard_.sixel = true;
    }
    heard_.complete = true;
  } else if (final_byte == 't' && !private_answer && values->size() == 3 && (*values)[0] == 6) {
    const int height = (*values)[1];
    const int width = (*values)[2];
    if (width > 0 && height > 0 && width <= max_cell_pixels && height <= max_cell_pixels) {
      heard_.cell = {width, height};
    }
  } else if (final_byte == 'S' && private_answer && values->size() == 4 && (*values)[0] == 2 &&
             (*values)[1] == 0) {
    const int width = (*values)[2];
    const int height = (*values)[3];
    if (width > 0 && height > 0 && width <= max_image_pixels && height <= max_image_pixels) {
      heard_.sixel_limit = {width, height};
    }
  }
}

void TerminalAnswerReader::finish_command_string() {
  const std::string_view text = sequence_;
  // XTVERSION's: ">|", then the name and version.
  if (text.starts_with(">|")) {
    if (text.size() > 2) heard_.version = text.substr(2);
    return;
  }
  // G, the keys, a semicolon, the message: "Gi=31;OK".
  const std::size_t semicolon = text.find(';');
  if (text.empty() || text.front() != 'G' || semicolon == std::string_view::npos) return;
  const std::string_view keys = text.substr(1, semicolon - 1);
  const std::string_view message = text.substr(semicolon + 1);
  bool ours = false;
  for (std::size_t start = 0; start <= keys.size();) {
    const std::size_t end = std::min(keys.find(',', start), keys.size());
    if (keys.substr(start, end - start) == kitty_query_id) ours = true;
    start = end + 1;
  }
  if (ours && message == "OK") heard_.kitty_graphics = true;
}

TerminalAnswers TerminalAnswerReader::answers() const {
  return heard_.complete ? heard_ : TerminalAnswers{};
}

bool inside_terminal_multiplexer(const char* tmux, const char* sty, const char* term) noexcept {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (set(tmux) || set(sty)) return true;
  if (term == nullptr) return false;
  return std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0;
}

TerminalGraphics settle_terminal_graphics(TerminalGraphics requested, bool inside_multiplexer,
                                          const TerminalAnswers& answers) noexcept {
  if (requested != TerminalGraphics::automatic) return requested;
  if (inside_multiplexer || !answers.complete) return TerminalGraphics::cells;
  for (const PictureForm& form : picture_forms()) {
    if (form.offered(answers)) return form.graphics();
  }
  return TerminalGraphics::cells;
}

std::string terminal_queries(bool kitty, bool sixel_limit, bool cell_size, bool version) {
  std::string queries;
  if (kitty) queries += kitty_query;
  if (sixel_limit) queries += sixel_limit_query;
  if (cell_size) queries += cell_size_query;
  if (version) queries += version_query;
  queries += device_attributes_query;
  return queries;
}

TerminalAnswers ask_terminal(int input_fd, int output_fd, const std::string& queries,
                             std::chrono::milliseconds bound) {
  using clock = std::chrono::steady_clock;
  const clock::time_point give_up_at = clock::now() + bound;
  if (!begin_display_output()) return {};
  std::size_t sent = 0;
  while (sent < queries.size() && clock::now() < give_up_at) {
    const ssize_t written = ::write(output_fd, queries.data() + sent, queries.size() - sent);
    if (written >= 0) {
      sent += static_cast<std::size_t>(written);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{output_fd, POLLOUT, 0};
      ::poll(&ready, 1, poll_milliseconds(give_up_at - clock::now()));
    } else if (errno != EINTR) {
      break;
    }
  }
  end_display_output();
  if (sent < queries.size()) return {};

  TerminalAnswerReader reader;
  // A terminal that keeps sending is not listened to for longer than one that is silent.
  while (clock::now() < give_up_at) {
    pollfd readable{input_fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, poll_milliseconds(give_up_at - clock::now()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (readable.revents & POLLIN) == 0) break;
    char byte = 0;
    const ssize_t count = ::read(input_fd, &byte, 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;
    if (reader.take(byte)) {
      // What came with the device attributes is an answer sent out of order (a person does
      // not type within the same instant): it is read too. Anything later is left queued.
      int queued = 0;
      if (::ioctl(input_fd, FIONREAD, &queued) != 0) queued = 0;
      for (; queued > 0 && ::read(input_fd, &byte, 1) == 1; --queued)
        reader.take(byte);
      break;
    }
  }
  return reader.answers();
}

}  // namespace quorlane
