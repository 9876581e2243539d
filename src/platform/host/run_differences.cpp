// The facts of two runs side by side, one row of a table per fact.
#include "platform/host/run_differences.h"

#include <optional>

namespace quorlane {
namespace {

// Each row of facts_compared pairs two names with a function that turns a run's facts into text,
// or into nothing when the fact is not held. run_differences calls that function for both runs and
// keeps the rows where both texts exist and are unequal, so a fact missing from either run is no
// difference. difference_text then makes one kept row readable.
std::optional<std::string> place_text(const RunFacts& facts) {
  switch (run_place(facts)) {
    case RunPlace::native:
      return "natively";
    case RunPlace::node:
      // run_place answers node only when user_agent holds a value, so the dereference needs no
      // test of its own.
      return "under " + *facts.user_agent;
    case RunPlace::browser:
      return "in a browser";
  }
  return std::nullopt;
}

// The display with what tells its form: the terminal's picture, the window's scale.
std::optional<std::string> display_text(const RunFacts& facts) {
  if (!facts.display) return std::nullopt;
  std::string text = *facts.display;
  if (facts.terminal_graphics) text += " as " + *facts.terminal_graphics;
  if (facts.scale) text += " at scale " + std::to_string(*facts.scale);
  return text;
}

std::optional<std::string> output_text(const RunFacts& facts) {
  // Tests whether the fact is held, not its value: a held false goes on to become "redirected".
  if (!facts.output_is_terminal) return std::nullopt;
  return *facts.output_is_terminal ? "a terminal" : "redirected";
}

std::optional<std::string> warmup_text(const RunFacts& facts) {
  if (!facts.warmup_passes) return std::nullopt;
  return std::to_string(*facts.warmup_passes) + (*facts.warmup_passes == 1 ? " pass" : " passes");
}

// The member is a template argument, so each instance is a plain function whose address fits
// Fact::text.
template <std::optional<std::string> RunFacts::*member>
std::optional<std::string> as_held(const RunFacts& facts) {
  return facts.*member;
}

struct Fact {
  std::string_view field;
  std::string_view shown;
  std::optional<std::string> (*text)(const RunFacts&);
};

// The order of the rows is the order of the differences returned.
const Fact facts_compared[] = {
    {"ran", "where it ran", place_text},
    {"display", "display", display_text},
    {"output_is_terminal", "standard output", output_text},
    {"warmup_passes", "warm-up", warmup_text},
    {"version", "version", as_held<&RunFacts::version>},
    {"revision", "revision", as_held<&RunFacts::revision>},
    {"compiler", "compiler", as_held<&RunFacts::compiler>},
    {"build_type", "build type", as_held<&RunFacts::build_type>},
    {"compiler_flags", "compiler flags", as_held<&RunFacts::compiler_flags>},
    {"label", "label", as_held<&RunFacts::label>},
    {"processor_model", "processor", as_held<&RunFacts::processor_model>},
    {"kernel", "kernel", as_held<&RunFacts::kernel>},
    {"frequency_governor", "frequency governor", as_held<&RunFacts::frequency_governor>},
};

}  // namespace

RunPlace run_place(const RunFacts& facts) {
  // Tested first, so a browser display decides even when user_agent is set as well.
  if (facts.display == "browser") return RunPlace::browser;
  if (facts.user_agent && facts.user_agent->starts_with("Node.js")) return RunPlace::node;
  return RunPlace::native;
}

std::string_view run_place_key(RunPlace place) {
  switch (place) {
    case RunPlace::native:
      return "native";
    case RunPlace::node:
      return "node";
    case RunPlace::browser:
      return "browser";
  }
  return "native";
}

std::vector<RunDifference> run_differences(const RunFacts& run, const RunFacts& first) {
  std::vector<RunDifference> differences;
  for (const Fact& fact : facts_compared) {
    std::optional<std::string> value = fact.text(run);
    std::optional<std::string> first_value = fact.text(first);
    // With 2 warm-ups against 1, "2 passes" and "1 pass" differ and give a row; with the label
    // unset in one run, its row is skipped.
    if (!value || !first_value || *value == *first_value) continue;
    differences.push_back({.field = fact.field,
                           .shown = fact.shown,
                           .value = std::move(*value),
                           .first = std::move(*first_value)});
  }
  return differences;
}

// Gives, for example, "warm-up: 2 passes, not 1 pass".
std::string difference_text(const RunDifference& difference) {
  return std::string(difference.shown) + ": " + difference.value + ", not " + difference.first;
}

}  // namespace quorlane
