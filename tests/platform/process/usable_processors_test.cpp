// The processors this process may use: its affinity set as the kernel has it, and a cgroup's
// cpu.max line read as processors.
#include "platform/process/usable_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <vector>

namespace quorlane {
namespace {

// Narrowed to the last two of the processors it may use, the process may use those two alone.
TEST(UsableProcessorsTest, TheAffinitySetIsTheOneInForce) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  const std::vector<int> all = usable_processors().affinity;
  ASSERT_EQ(all.size(), static_cast<std::size_t>(CPU_COUNT(&before)));
  ASSERT_GE(all.size(), 2u) << "narrowing needs two processors";
  const std::vector<int> last_two(all.end() - 2, all.end());
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  for (const int processor : last_two)
    CPU_SET(processor, &narrowed);
  ASSERT_EQ(::sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
  const UsableProcessors usable = usable_processors();
  ::sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(usable.affinity, last_two);
  EXPECT_EQ(usable.affinity_unread, "");
}

TEST(UsableProcessorsTest, ACpuMaxLineIsItsQuotaOverItsPeriod) {
  const struct {
    const char* line;
    std::optional<double> processors;
  } cases[] = {
      {"50000 100000", 0.5},       {"400000 100000", 4.0},     {"max 100000", std::nullopt},
      {"max", std::nullopt},       {"0 100000", std::nullopt}, {"50000 0", std::nullopt},
      {"5x 100000", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cpu_max_processors(c.line), c.processors) << c.line;
}

}  // namespace
}  // namespace quorlane
