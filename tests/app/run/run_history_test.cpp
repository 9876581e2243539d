// The line that sets a run against the earlier runs of its machine, build and work: told only
// where the ratio's interval leaves out 1, in the direction and by the share it shows.
#include "app/run/run_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorlane {
namespace {

// Ten passes about `median` seconds, spread by a thousandth either way.
std::vector<double> passes_about(double median) {
  std::vector<double> passes;
  for (int i = 0; i < 10; ++i)
    passes.push_back(median * (1 + (i - 4.5) / 4500));
  return passes;
}

TEST(HistoryDifferenceTest, ToldOnlyWhereTheIntervalLeavesOutOne) {
  struct Case {
    const char* name;
    std::vector<double> passes;
    std::vector<std::vector<double>> earlier;
    std::optional<std::string> starts;  // what the line begins with; none: no line
  };
  const Case cases[] = {
      {"slower than five", passes_about(1.061), std::vector(5, passes_about(1.0)),
       "quorlane: this run was 6.1 % slower than this machine's last 5 runs of this build "
       "(95 % interval 6."},
      {"faster than one",
       passes_about(0.9),
       {passes_about(1.0)},
       "quorlane: this run was 10.0 % faster than this machine's last run of this build "
       "(95 % interval 9."},
      {"the same", passes_about(1.0), {passes_about(1.0), passes_about(1.0)}, std::nullopt},
      {"no earlier run", passes_about(1.2), {}, std::nullopt},
      {"too few passes", {1.2, 1.2, 1.2}, {passes_about(1.0)}, std::nullopt},
      {"too few earlier passes", passes_about(1.2), {{1.0}, {1.0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> line = history_difference_line(c.passes, c.earlier);
    ASSERT_EQ(line.has_value(), c.starts.has_value()) << line.value_or("");
    if (!line) continue;
    EXPECT_TRUE(line->starts_with(*c.starts)) << *line;
    EXPECT_TRUE(line->ends_with(" %)\n")) << *line;
  }
}

}  // namespace
}  // namespace quorlane
