// The copies' processors: the kernel's processor lists read, and the order that spreads copies
// over physical cores before their second threads, on the topologies machines have.
#include "app/jobs/processor_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace quorlane {
namespace {

TEST(ProcessorOrderTest, ReadsTheKernelsProcessorLists) {
  struct Case {
    std::string_view text;
    std::optional<std::vector<int>> processors;
  };
  const Case cases[] = {
      {"0\n", std::vector<int>{0}},
      {"0-3\n", std::vector<int>{0, 1, 2, 3}},
      {"0,8\n", std::vector<int>{0, 8}},
      {"0-1,16-17", std::vector<int>{0, 1, 16, 17}},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"3-1", std::nullopt},
      {"0,,1", std::nullopt},
      {"0-", std::nullopt},
      {"a", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed_processor_list(c.text), c.processors) << "'" << c.text << "'";
  }
}

ProcessorPlace place(int processor, std::vector<int> siblings, int package = 0, int core = -1) {
  return {.processor = processor,
          .thread_siblings = std::move(siblings),
          .package = package,
          .core = core};
}

TEST(ProcessorOrderTest, DistinctCoresComeBeforeTheirSecondThreads) {
  struct Case {
    const char* name;
    std::vector<ProcessorPlace> places;
    std::vector<int> order;
  };
  const Case cases[] = {
      // Intel's numbering: the second threads after all the first ones.
      {"second_threads_numbered_last",
       {place(0, {0, 4}), place(1, {1, 5}), place(2, {2, 6}), place(3, {3, 7}), place(4, {0, 4}),
        place(5, {1, 5}), place(6, {2, 6}), place(7, {3, 7})},
       {0, 1, 2, 3, 4, 5, 6, 7}},
      // AMD's: a core's two threads side by side.
      {"threads_side_by_side",
       {place(0, {0, 1}), place(1, {0, 1}), place(2, {2, 3}), place(3, {2, 3})},
       {0, 2, 1, 3}},
      {"one_thread_a_core", {place(0, {0}), place(1, {1}), place(2, {2})}, {0, 1, 2}},
      // Allowed only some processors (sched_setaffinity, a cgroup): a core whose first
      // thread is not allowed still comes among the first.
      {"first_thread_not_allowed",
       {place(1, {0, 1}), place(2, {2, 3}), place(3, {2, 3})},
       {1, 2, 3}},
      // No thread_siblings_list: the package and core tell the threads of a core.
      {"siblings_unknown",
       {place(0, {}, 0, 0), place(1, {}, 0, 0), place(2, {}, 0, 1), place(3, {}, 0, 1),
        place(4, {}, 1, 0)},
       {0, 2, 4, 1, 3}},
      // Nothing known: every processor counts as a core of its own.
      {"nothing_known", {place(2, {}, -1, -1), place(0, {}, -1, -1)}, {0, 2}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy_processor_order(c.places), c.order) << c.name;
  }
}

TEST(ProcessorOrderTest, ThisMachinesProcessorsAreEachTakenOnce) {
  std::vector<int> processors = copy_processors();
  ASSERT_FALSE(processors.empty());
  std::sort(processors.begin(), processors.end());
  EXPECT_EQ(std::adjacent_find(processors.begin(), processors.end()), processors.end());
}

}  // namespace
}  // namespace quorlane
