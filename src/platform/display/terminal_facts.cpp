// The terminal's facts from its own answers first, then from the environment.
#include "platform/display/terminal_facts.h"

#include <string_view>

namespace quorlane {
namespace {

// An empty variable counts as unset, so TERM_PROGRAM="" falls through to TERM just as a missing
// one does.
bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

// The first source that says something wins, and the fact names that source. Inside tmux an answer
// of "tmux 3.3a" becomes the terminal's name here and the multiplexer's in multiplexer_fact.
HostFact terminal_fact(const TerminalFactSources& sources) {
  if (!sources.version_answer.empty()) {
    return HostFact::told(sources.version_answer, "XTVERSION (CSI > 0 q)");
  }
  // A version without TERM_PROGRAM is ignored, since nothing says whose version it is.
  if (set(sources.term_program)) {
    if (set(sources.term_program_version)) {
      return HostFact::told(std::string(sources.term_program) + " " + sources.term_program_version,
                            "TERM_PROGRAM and TERM_PROGRAM_VERSION");
    }
    return HostFact::told(std::string(sources.term_program), "TERM_PROGRAM");
  }
  if (set(sources.term)) return HostFact::told(std::string(sources.term), "TERM");
  return HostFact::untold(
      "the terminal did not answer XTVERSION, and TERM_PROGRAM and TERM are unset");
}

HostFact multiplexer_fact(const TerminalFactSources& sources) {
  // tmux answers XTVERSION itself, whatever the environment of the program says.
  if (sources.version_answer.starts_with("tmux")) {
    return HostFact::told(sources.version_answer, "XTVERSION (CSI > 0 q)");
  }
  if (set(sources.tmux)) {
    // tmux sets TERM_PROGRAM to itself and TERM_PROGRAM_VERSION to its own version.
    if (set(sources.term_program) && std::string_view(sources.term_program) == "tmux" &&
        set(sources.term_program_version)) {
      return HostFact::told("tmux " + std::string(sources.term_program_version),
                            "TMUX and TERM_PROGRAM_VERSION");
    }
    // TERM_PROGRAM names another program or no version is given, so tmux is told without one
    // rather than with a version that may not be its own.
    return HostFact::told(std::string("tmux"), "TMUX");
  }
  if (set(sources.sty)) return HostFact::told(std::string("GNU screen"), "STY");
  // Neither variable being set is itself an answer, so this is told, not untold.
  return HostFact::told(std::string("none"), "TMUX and STY, both unset");
}

// A width of 0 marks a size as untold; the height is not tested. A window cell of 10 by 20 gives
// "10 x 20", even where the terminal answered another size.
HostFact cell_fact(const TerminalFactSources& sources) {
  const auto shown = [](PixelSize cell) {
    return std::to_string(cell.width) + " x " + std::to_string(cell.height);
  };
  if (sources.window_cell.width > 0)
    return HostFact::told(shown(sources.window_cell), "TIOCGWINSZ");
  if (sources.answered_cell.width > 0) {
    return HostFact::told(shown(sources.answered_cell), "CSI 16 t");
  }
  return HostFact::untold(
      "TIOCGWINSZ gives no pixel size, and the terminal was not asked CSI 16 t or did not answer");
}

}  // namespace

// All three entries are present in this order whatever the sources hold; one that could not be
// learnt carries its reason instead of a value.
std::vector<NamedFact> terminal_facts(const TerminalFactSources& sources) {
  return {{"terminal", terminal_fact(sources)},
          {"multiplexer", multiplexer_fact(sources)},
          {"cell_pixels", cell_fact(sources)}};
}

}  // namespace quorlane
