// The processors the run may use, as the report tells them.
#include "platform/facts/usable_processor_facts.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

// Turns each fact into one string, its text or "untold: " with the reason, so that a single table
// can state both outcomes for the affinity and the quota.
std::string told_text(const NamedFact& named) {
  return named.fact.is_told() ? std::get<std::string>(named.fact.value)
                              : "untold: " + named.fact.reason;
}

TEST(UsableProcessorFactsTest, TellsTheSetAsRangesAndTheQuotaAsProcessors) {
  struct Case {
    UsableProcessors usable;
    std::string affinity;
    std::string quota;
  };
  // Neighbours fold into ranges, so {3, 5, 6, 9} reads 3,5-6,9. A quota that is neither set nor
  // marked unread reads "none".
  const Case cases[] = {
      {{.affinity = {0, 1, 2, 3}}, "0-3", "none"},
      {{.affinity = {3, 5, 6, 9}}, "3,5-6,9", "none"},
      {{.affinity = {7}, .quota_processors = 1.5}, "7", "1.5 processors"},
      {{.affinity_unread = "sched_getaffinity: Invalid argument", .quota_unread = "no cgroup"},
       "untold: sched_getaffinity: Invalid argument",
       "untold: no cgroup"},
  };
  for (const Case& c : cases) {
    const std::vector<NamedFact> facts = usable_processor_facts(c.usable);
    // Stops the test here, since indexing a shorter vector below would be undefined.
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].key, "affinity");
    EXPECT_EQ(told_text(facts[0]), c.affinity);
    EXPECT_EQ(facts[1].key, "cpu_quota");
    EXPECT_EQ(told_text(facts[1]), c.quota);
  }
}

}  // namespace
}  // namespace quorlane
