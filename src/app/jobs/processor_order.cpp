// The copies' processors: the topology files read, and the order worked out from them.
#include "app/jobs/processor_order.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/process/usable_processors.h"

namespace quorlane {
namespace {

// Works out which processors the copies take, from the affinity list and the kernel's topology
// files. copy_processors reads a place for each usable processor, and copy_processor_order ranks
// each among the threads of its core and sorts by that rank, with same_core deciding who shares. A
// file that cannot be read or parsed is no error: its field stays unknown, and a processor with
// nothing known ranks as the first thread of its own core.
std::optional<int> whole_number(std::string_view text) {
  int number = 0;
  const char* const end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || last != end || number < 0) return std::nullopt;
  return number;
}

// The file's first line, or none where it cannot be read.
std::optional<std::string> first_line(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::vector<int>> parsed_processor_list(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::vector<int> processors;
  while (true) {
    // Takes one range a turn. From "0-1,8" the first turn adds 0 and 1 and leaves "8"; the second
    // finds no comma, so the range is all that remains, and returns 0, 1, 8.
    const std::size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    const std::size_t dash = range.find('-');
    const std::optional<int> first = whole_number(range.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : whole_number(range.substr(dash + 1));
    // One bad range refuses the whole list, including what was already read: "3-1" runs backwards,
    // "0," leaves an empty last range, and "1-2-3" has "2-3" as its end, which is not a whole
    // number.
    if (!first || !last || *last < *first) return std::nullopt;
    for (int processor = *first; processor <= *last; ++processor)
      processors.push_back(processor);
    if (comma == std::string_view::npos) return processors;
    text.remove_prefix(comma + 1);
  }
}

ProcessorPlace processor_place(int processor) {
  const std::string topology =
      "/sys/devices/system/cpu/cpu" + std::to_string(processor) + "/topology/";
  ProcessorPlace place{.processor = processor, .thread_siblings = {}, .package = -1, .core = -1};
  if (const std::optional<std::string> list = first_line(topology + "thread_siblings_list")) {
    if (std::optional<std::vector<int>> siblings = parsed_processor_list(*list)) {
      place.thread_siblings = std::move(*siblings);
    }
  }
  // Each pair ties a file name to the field it fills. Text that is not a whole number from 0 up,
  // such as a negative id, ends as -1.
  for (const auto& [name, field] :
       {std::pair{"physical_package_id", &place.package}, std::pair{"core_id", &place.core}}) {
    if (const std::optional<std::string> line = first_line(topology + name)) {
      *field = whole_number(*line).value_or(-1);
    }
  }
  return place;
}

bool same_core(const ProcessorPlace& place, const ProcessorPlace& other) {
  // A known sibling list decides alone; package and core are not consulted then.
  if (!place.thread_siblings.empty()) {
    return std::find(place.thread_siblings.begin(), place.thread_siblings.end(), other.processor) !=
           place.thread_siblings.end();
  }
  // Core ids are numbered within a package, so both must match. The tests for 0 and up keep two
  // unknown places, both -1, from passing as one core.
  return place.package >= 0 && place.core >= 0 && other.package == place.package &&
         other.core == place.core;
}

int thread_rank(const ProcessorPlace& place, const std::vector<ProcessorPlace>& places) {
  // Only lower numbers on the same core count, so siblings 0 and 4 rank 0 and 1; if 0 is not in
  // places, 4 ranks 0.
  return static_cast<int>(std::count_if(places.begin(), places.end(), [&](const auto& other) {
    return other.processor < place.processor && same_core(place, other);
  }));
}

std::vector<int> copy_processor_order(const std::vector<ProcessorPlace>& places) {
  std::vector<std::pair<int, int>> ranked;  // (thread rank, processor)
  for (const ProcessorPlace& place : places)
    ranked.emplace_back(thread_rank(place, places), place.processor);
  // Pairs sort by rank first, then by number. With cores {0,1} and {2,3} the ranks are 0, 1, 0, 1
  // and the order is 0, 2, 1, 3, so two copies get a core each.
  std::sort(ranked.begin(), ranked.end());
  std::vector<int> order;
  std::transform(ranked.begin(), ranked.end(), std::back_inserter(order),
                 [](const auto& entry) { return entry.second; });
  return order;
}

std::vector<int> copy_processors() {
  std::vector<ProcessorPlace> places;
  for (const int processor : usable_processors().affinity)
    places.push_back(processor_place(processor));
  return copy_processor_order(places);
}

}  // namespace quorlane
