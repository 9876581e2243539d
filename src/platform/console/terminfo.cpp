// The terminal's description read with the terminfo library, padding left out, and only the
// strings that take the parameters they are given.
#include "platform/console/terminfo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

// Last: it defines a macro for every capability's name (columns, lines, ...).
#include <term.h>

namespace quorlane {
namespace {

// Terminfo marks delays for the terminals of the past within a sequence, as $<5> or $<2*/>,
// and tputs turns them into pad characters or waits. Every terminal that can show the display
// keeps up without them, and the display writes its sequences itself, so they are left out.
std::string without_padding(std::string_view sequence) {
  std::string kept;
  std::size_t at = 0;
  while (at < sequence.size()) {
    if (sequence.substr(at, 2) == "$<") {
      const std::size_t end = sequence.find('>', at + 2);
      if (end != std::string_view::npos &&
          sequence.find_first_not_of("0123456789.*/", at + 2) == end) {
        at = end + 1;
        continue;
      }
    }
    kept.push_back(sequence[at++]);
  }
  return kept;
}

// setupterm makes the terminal it reads the terminfo library's current one. This puts back the
// one before and frees the one read, whatever happens in between.
class DescribedTerminal {
 public:
  explicit DescribedTerminal(const char* name) : previous_(cur_term) {
    // The terminfo library ends the process when an allocation of its own fails, whatever
    // status it is given: it is asked only with room to spare, and without room the terminal
    // is one with no description.
    if (!room_to_spare()) {
      out_of_memory_ = true;
      return;
    }
    // With somewhere to put its status, setupterm neither prints nor ends the process on a
    // terminal type that it cannot find. It returns 0 (curses' OK) when it found one.
    int status = 0;
    found_ = ::setupterm(name, STDOUT_FILENO, &status) == 0;
    if (!found_) put_back_previous();  // whatever a refusal left current
  }
  ~DescribedTerminal() {
    if (found_) put_back_previous();
  }
  DescribedTerminal(const DescribedTerminal&) = delete;
  DescribedTerminal& operator=(const DescribedTerminal&) = delete;

  bool found() const { return found_; }
  bool out_of_memory() const { return out_of_memory_; }

  // Whether the address space holds far more than a description and its reading take: a
  // mapping of that size is made and given back at once.
  static bool room_to_spare() noexcept {
    constexpr std::size_t spare = std::size_t{4} << 20;
    void* const room = ::mmap(nullptr, spare, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, spare);
    return true;
  }

  // Sets `sequence` to the string capability `name` where the description has it, and where
  // it takes no parameters but the first `parameters` numbers: one that asks for more, or for
  // a string, would have the terminfo library read what was never passed.
  bool take(std::string& sequence, const char* name, int parameters = 0) const {
    const char* const value = ::tigetstr(name);
    // Absent is a null pointer; cancelled, or not a string capability, is (char*)-1.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
      return false;
    }
    if (!takes_only_number_parameters(value, parameters)) return false;
    sequence = without_padding(value);
    return true;
  }

  // The numeric capability `name`; 0 where the description has none.
  int number(const char* name) const {
    const int value = ::tigetnum(name);
    return value > 0 ? value : 0;
  }

  // Whether the description has `name` as a flag, or as a number or string of its own
  // (terminfo's extended capabilities come in any of the three).
  bool has(const char* name) const {
    if (::tigetflag(name) > 0 || ::tigetnum(name) > 0) return true;
    const char* const value = ::tigetstr(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
  }

 private:
  void put_back_previous() {
    if (cur_term != previous_) ::del_curterm(cur_term);
    ::set_curterm(previous_);
  }

  TERMINAL* previous_;
  bool found_ = false;
  bool out_of_memory_ = false;
};

}  // namespace

TerminalDescription read_terminal_description(const char* name) {
  TerminalDescription description;
  const DescribedTerminal terminal(name);
  description.out_of_memory = terminal.out_of_memory();
  if (!terminal.found()) return description;
  description.found = true;
  TerminalSequences& sequences = description.sequences;
  const bool alternate_screen = terminal.take(sequences.enter_alternate_screen, "smcup");
  terminal.take(sequences.leave_alternate_screen, "rmcup");
  terminal.take(sequences.hide_cursor, "civis");
  terminal.take(sequences.show_cursor, "cnorm");
  terminal.take(sequences.reset_attributes, "sgr0");
  const bool clears = terminal.take(sequences.clear, "clear");
  const bool addresses_cursor = terminal.take(sequences.move_cursor, "cup", 2);
  terminal.take(sequences.move_forward, "cuf", 1);
  description.can_show_display = addresses_cursor && (alternate_screen || clears);
  description.colours = terminal.number("colors");
  description.direct_colour = terminal.has("RGB") || terminal.has("Tc");
  return description;
}

bool takes_only_number_parameters(std::string_view format, int parameters) noexcept {
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%' || ++at == format.size()) continue;
    char c = format[at];
    if (c == 'p') {
      if (at + 1 == format.size()) return false;
      const char number = format[++at];
      if (number < '1' || number > '9' || number - '0' > parameters) return false;
      continue;
    }
    if (c == 'l') return false;  // the length of a string parameter
    if (c == '\'') {             // a character constant, %'c'
      at = std::min(format.size() - 1, at + 2);
      continue;
    }
    if (c == '{') {  // a number constant, %{n}
      const std::size_t end = format.find('}', at);
      if (end == std::string_view::npos) return false;
      at = end;
      continue;
    }
    // A printf-like conversion: flags, width and precision, then its letter; %s prints a
    // string parameter.
    if (c == ':') {
      if (++at == format.size()) return false;
      c = format[at];
    }
    while (at < format.size() &&
           std::string_view("-+# 0123456789.").find(format[at]) != std::string_view::npos) {
      ++at;
    }
    if (at == format.size() || format[at] == 's') return false;
  }
  return true;
}

bool terminal_can_show_display() {
  return read_terminal_description().can_show_display;
}

void append_with_parameters(std::string& out, const std::string& format, int first, int second) {
  // Copied at once: the next call reuses the buffer.
  if (const char* const sequence = ::tiparm(format.c_str(), first, second)) out += sequence;
}

}  // namespace quorlane
