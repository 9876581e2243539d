// Reading a report with nlohmann-json, strictly (one value, each key once, a bounded depth),
// checking each value a comparison needs on the way, and the conditions of its run.
#include "report/report_reader.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "benchmark/named_totals.h"

namespace quorlane {
namespace {

// Keeps each object's keys in the order the text gives them, as the writer set them: the facts
// are read back in their order.
using Json = nlohmann::ordered_json;
using Members = std::vector<std::pair<const std::string, Json>>;  // an object's, in order

// Why a text is refused while it is parsed: thrown from the builder below, which stops the
// parser where it stands.
struct RefusedText {
  std::string reason;
};

// Builds the value from the parser's events as the library's own builder does, but refuses a
// key given twice in one object (the library would keep the last) and a value nested deeper
// than a report can. (The library's parser callbacks would do as much, but at the end of each
// object in a list they look through the whole list, which makes a long list of them slow.)
class StrictBuilder {
 public:
  explicit StrictBuilder(Json& root) : root_(root) {}

  bool null() { return value(nullptr); }
  bool boolean(bool truth) { return value(truth); }
  bool number_integer(Json::number_integer_t number) { return value(number); }
  bool number_unsigned(Json::number_unsigned_t number) { return value(number); }
  bool number_float(Json::number_float_t number, const std::string&) { return value(number); }
  bool string(std::string& text) { return value(std::move(text)); }
  bool binary(Json::binary_t& bytes) { return value(std::move(bytes)); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& key) {
    if (!keys_.back().insert(key).second) {
      throw RefusedText{"is not JSON that can be read (an object gives a key twice)"};
    }
    key_ = std::move(key);
    return true;
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Puts `value` where the parser stands: the whole, the next element of the list being read,
  // or the value of the key just read.
  bool value(Json&& value) {
    add(std::move(value));
    return true;
  }
  Json* add(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    // Appended as it comes: key() has seen that the key is new, which the object's own
    // insertion would look for through every key before it.
    Members& members = container.get_ref<Json::object_t&>();
    return &members.emplace_back(std::move(key_), std::move(value)).second;
  }
  bool open(Json&& container) {
    if (open_.size() >= static_cast<std::size_t>(deepest_report_nesting)) {
      throw RefusedText{"is not JSON that can be read (nested more than " +
                        std::to_string(deepest_report_nesting) + " deep)"};
    }
    open_.push_back(add(std::move(container)));
    keys_.emplace_back();
    return true;
  }
  bool close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;  // the objects and lists being read, the innermost last
  std::vector<std::unordered_set<std::string>> keys_;  // the keys each of them has given
  std::string key_;                                    // the key just read, in the innermost object
};

// Takes `value` apart from its leaves up, each container emptied from its end, so that nothing
// is allocated on the way: the library's own destructor first moves a container's elements
// into a new list, which needs memory just when a text too large for the memory left is given
// up. The builder bounds the depth, and with it the recursion.
void take_apart(Json& value) noexcept {
  if (value.is_array()) {
    Json::array_t& elements = value.get_ref<Json::array_t&>();
    while (!elements.empty()) {
      take_apart(elements.back());
      elements.pop_back();
    }
  } else if (value.is_object()) {
    Members& members = value.get_ref<Json::object_t&>();
    while (!members.empty()) {
      take_apart(members.back().second);
      members.pop_back();
    }
  }
}

// The JSON value of a text, taken apart when it goes.
struct ParsedText {
  ParsedText() = default;
  ParsedText(const ParsedText&) = delete;
  ParsedText& operator=(const ParsedText&) = delete;
  ~ParsedText() { take_apart(value); }

  Json value;
};

// Parses `text` into `parsed`, refused where the text is not one value alone, or as
// StrictBuilder refuses it.
void parse_strictly(std::string_view text, ParsedText& parsed) {
  // The library takes a NUL byte for the end of the text, and would leave what follows unread.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw RefusedText{"is not JSON (at byte " + std::to_string(nul + 1) + ")"};
  }
  StrictBuilder builder(parsed.value);
  Json::sax_parse(text, &builder);
}

// The value at `path` ("totals.viewports") under `root`, or none where an object on the way or
// the key itself is missing.
const Json* find(const Json& root, std::string_view path) {
  const Json* value = &root;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    if (!value->is_object()) return nullptr;
    const auto found = value->find(key);
    if (found == value->end()) return nullptr;
    value = &*found;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return value;
}

bool is_whole_number(const Json* value) {
  return value != nullptr && value->is_number_integer() &&
         (value->is_number_unsigned() || value->get<std::int64_t>() >= 0);
}

// "sha256:" and 64 lower-case hexadecimal digits, as drawing_digest writes it.
bool is_digest(const std::string& text) {
  constexpr std::string_view prefix = "sha256:";
  if (text.size() != prefix.size() + 64 || !text.starts_with(prefix)) return false;
  return text.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// "0.001" and "86400": the bounds as the reason shows them.
std::string shown_bound(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// Reads the values one by one; the first that is missing or of the wrong kind is the reason.
class ReportFields {
 public:
  ReportFields(const Json& root, int format) : root_(root), format_(format) {}

  void whole_number(const Json& object, std::string path, std::uint64_t& field) {
    const Json* value = find(object, path);
    if (!is_whole_number(value)) {
      fail(path, "is not a whole number");
    } else {
      field = value->get<std::uint64_t>();
    }
  }
  void digest(std::string path, std::string& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || !value->is_string() ||
        !is_digest(value->get_ref<const std::string&>())) {
      fail(path, "is not a digest (sha256: and 64 hexadecimal digits)");
    } else {
      field = value->get<std::string>();
    }
  }
  // A text that the report may leave out, but not give as anything else.
  void optional_text(std::string path, std::string& field) {
    const Json* value = find(root_, path);
    if (value == nullptr) return;
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
      fail(path, "is not a text");
    } else {
      field = value->get<std::string>();
    }
  }
  void seconds(const Json& object, const std::string& shown_path, std::string_view path,
               std::vector<double>& series) {
    const Json* value = find(object, path);
    // Written so that a NaN fails too.
    if (value == nullptr || !value->is_number() ||
        !(value->get<double>() >= shortest_pass_seconds &&
          value->get<double>() <= longest_pass_seconds)) {
      fail(shown_path, "is not a number of seconds from " + shown_bound(shortest_pass_seconds) +
                           " to " + shown_bound(longest_pass_seconds));
    } else {
      series.push_back(value->get<double>());
    }
  }
  void passes(std::vector<double>& series) {
    const Json* passes = find(root_, "passes");
    if (passes == nullptr || !passes->is_array() || passes->empty() ||
        passes->size() > most_report_passes) {
      fail("passes", "is not a list of 1 to " + std::to_string(most_report_passes) + " passes");
      return;
    }
    for (std::size_t i = 0; i < passes->size(); ++i) {
      seconds((*passes)[i], "passes[" + std::to_string(i) + "].monotonic_seconds",
              "monotonic_seconds", series);
    }
    const Json* counted = find(root_, "run.passes");
    if (!is_whole_number(counted) || counted->get<std::uint64_t>() != passes->size()) {
      fail("run.passes", "is not " + std::to_string(passes->size()) + ", the number of passes");
    }
  }
  // The passes of each sitting, which must add up to the `passes` read already.
  void sittings(std::size_t passes, std::vector<std::size_t>& counts) {
    const Json* sittings = find(root_, "sittings");
    if (sittings == nullptr || !sittings->is_array() || sittings->empty() ||
        sittings->size() > most_report_sittings) {
      return fail("sittings",
                  "is not a list of 1 to " + std::to_string(most_report_sittings) + " sittings");
    }
    std::size_t sum = 0;
    for (std::size_t i = 0; i < sittings->size(); ++i) {
      const Json* count = find((*sittings)[i], "passes");
      if (!is_whole_number(count) || count->get<std::uint64_t>() == 0 ||
          count->get<std::uint64_t>() > most_report_passes) {
        return fail("sittings[" + std::to_string(i) + "].passes",
                    "is not a number of passes from 1 to " + std::to_string(most_report_passes));
      }
      counts.push_back(count->get<std::size_t>());
      sum += counts.back();
    }
    if (sum != passes) {
      fail("sittings", "do not add up to " + std::to_string(passes) + ", the number of passes");
    }
  }
  // The conditions of the run: left alone where the key is missing or null, refused where it is
  // of another kind; a text is kept as it stands ("unknown" too: run_conditions reads it so).
  void fact_text(std::string path, std::string& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!value->is_string()) return fail(path, "is not a text or null");
    field = value->get<std::string>();
  }
  void fact_text(std::string path, std::optional<std::string>& field) {
    std::string text;
    const Json* value = find(root_, path);
    fact_text(std::move(path), text);
    if (value != nullptr && value->is_string()) field = std::move(text);
  }
  void fact_count(std::string path, std::uint64_t most, std::optional<int>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!is_whole_number(value) || value->get<std::uint64_t>() > most) {
      return fail(path, "is not a whole number from 0 to " + std::to_string(most) + " or null");
    }
    field = static_cast<int>(value->get<std::uint64_t>());
  }
  // The frequencies of the passes (passes[].frequency_mhz's start and end): each null or a
  // number of MHz.
  void pass_frequencies() {
    const Json* passes = find(root_, "passes");
    if (passes == nullptr || !passes->is_array()) return;
    for (std::size_t i = 0; i < passes->size(); ++i) {
      for (const char* end : {"start", "end"}) {
        const std::string path = std::string("frequency_mhz.") + end + ".value";
        const Json* value = find((*passes)[i], path);
        if (value == nullptr || value->is_null()) continue;
        if (!value->is_number() || !(value->get<double>() > 0 && value->get<double>() < 1e9)) {
          return fail("passes[" + std::to_string(i) + "]." + path,
                      "is not a positive number of MHz or null");
        }
      }
    }
  }
  void fact_flag(std::string path, std::optional<bool>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!value->is_boolean()) return fail(path, "is not true, false or null");
    field = value->get<bool>();
  }
  // A number greater than 0, as a figure of the copies of --jobs is.
  void positive_number(std::string path, double& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || !value->is_number() || !(value->get<double>() > 0)) {
      return fail(path, "is not a number greater than 0");
    }
    field = value->get<double>();
  }
  // An interval, {"low": ..., "high": ...} of numbers, or null.
  void interval(std::string path, std::optional<FigureInterval>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    const Json* low = find(*value, "low");
    const Json* high = find(*value, "high");
    if (low == nullptr || high == nullptr || !low->is_number() || !high->is_number()) {
      return fail(path, "is not an interval of two numbers or null");
    }
    field = FigureInterval{.low = low->get<double>(), .high = high->get<double>()};
  }
  // "warnings", a list of objects each with a "code" (and a "message", taken as it comes).
  void warnings(std::vector<ReportedWarning>& list) {
    const Json* warnings = find(root_, "warnings");
    if (warnings == nullptr || warnings->is_null()) return;
    if (!warnings->is_array()) return fail("warnings", "is not a list");
    for (std::size_t i = 0; i < warnings->size(); ++i) {
      const Json* code = find((*warnings)[i], "code");
      if (code == nullptr || !code->is_string() || code->get_ref<const std::string&>().empty()) {
        return fail("warnings[" + std::to_string(i) + "].code", "is not a text");
      }
      const Json* message = find((*warnings)[i], "message");
      list.push_back({.code = code->get<std::string>(),
                      .message = message != nullptr && message->is_string()
                                     ? message->get<std::string>()
                                     : std::string()});
    }
  }
  void fail(const std::string& path, std::string_view problem) {
    if (!reason_.empty()) return;
    reason_ = "is not a whole report of format " + std::to_string(format_) + ": " + path + " " +
              std::string(problem);
  }
  const std::string& reason() const noexcept { return reason_; }

 private:
  const Json& root_;
  int format_ = 0;
  std::string reason_;
};

// The conditions of how and where the run ran, checked as they are read. Format 1 kept the
// display at the top and the compiler and build type under "host"; it knew no more of them.
void read_conditions(ReportFields& fields, RunReport& report, std::optional<int>& copies) {
  std::optional<bool> flag;
  std::optional<std::string> text;
  if (report.format == 1) {
    fields.fact_text("display", report.run.display);
    fields.fact_text("program.version", report.version);
    fields.fact_text("host.compiler", report.build.compiler);
    fields.fact_text("host.build_type", report.build.build_type);
  } else {
    fields.fact_text("run.display", report.run.display);
    fields.fact_text("run.terminal_graphics", report.run.terminal_graphics);
    fields.fact_count("run.scale", 8, report.run.scale);
    fields.fact_flag("run.output_is_terminal", report.run.output_is_terminal);
    fields.fact_count("run.warmup_passes", 100, report.run.warmup_passes);
    fields.fact_flag("run.complete", report.run.complete);
    fields.fact_count("jobs.copies", 4096, copies);
    fields.fact_text("run.label", report.run.label);
    fields.fact_text("build.version", report.build.version);
    fields.fact_text("build.revision", report.build.revision);
    fields.fact_text("build.compiler", report.build.compiler);
    fields.fact_text("build.build_type", report.build.build_type);
    fields.fact_text("build.compiler_flags", report.build.compiler_flags);
    fields.fact_text("host.frequency_governor", report.host.frequency_governor);
    fields.fact_text("host.user_agent", report.host.user_agent);
    // The facts themselves are taken as they come (host_facts); these are checked.
    fields.fact_flag("host.facts.boost.value", flag);
    fields.fact_flag("host.facts.smt.value", flag);
    fields.fact_text("host.facts.hypervisor.value", text);
    fields.fact_text("host.facts.affinity.value", text);
    fields.fact_text("host.facts.cpu_quota.value", text);
    fields.pass_frequencies();
    fields.fact_text("started_at", report.started_at);
    fields.warnings(report.warnings);
  }
  fields.fact_text("host.kernel", report.host.kernel);
}

// What follows reads what a comparison does not check: each value is taken where it is of its
// kind, and left as it was where not.

const Json* member(const Json* object, std::string_view path) {
  return object == nullptr ? nullptr : find(*object, path);
}
template <typename T>
std::optional<T> value_of(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (value->is_string()) return value->get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value->is_boolean()) return value->get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (value->is_number()) return value->get<T>();
  } else if constexpr (std::is_signed_v<T>) {
    if (value->is_number_integer() &&
        (value->is_number_unsigned()
             ? value->get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<T>::max())
             : value->get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                   value->get<std::int64_t>() <= std::numeric_limits<T>::max()))
      return static_cast<T>(value->get<std::int64_t>());
  } else {
    if (value->is_number_unsigned()) return value->get<T>();
  }
  return std::nullopt;
}
template <typename T>
void take(const Json* value, T& field) {
  if (std::optional<T> taken = value_of<T>(value)) field = std::move(*taken);
}
template <typename T>
void take(const Json* value, std::optional<T>& field) {
  field = value_of<T>(value);
}

// A fact: {"value": ..., "source": ...}, or {"value": null, "reason": ...}.
HostFact fact_of(const Json& object) {
  HostFact fact;
  const Json* value = find(object, "value");
  if (value != nullptr && value->is_boolean()) {
    fact.value = value->get<bool>();
  } else if (value != nullptr && value->is_number()) {
    fact.value = value->get<double>();
  } else if (value != nullptr && value->is_string()) {
    fact.value = value->get<std::string>();
  }
  take(find(object, fact.is_told() ? "source" : "reason"),
       fact.is_told() ? fact.source : fact.reason);
  return fact;
}
std::vector<NamedFact> facts_of(const Json* object) {
  std::vector<NamedFact> facts;
  if (object == nullptr || !object->is_object()) return facts;
  for (const auto& [key, fact] : object->items()) {
    if (fact.is_object()) facts.push_back({.key = key, .fact = fact_of(fact)});
  }
  return facts;
}

std::optional<FigureInterval> interval_of(const Json* object) {
  const std::optional<double> low = value_of<double>(member(object, "low"));
  const std::optional<double> high = value_of<double>(member(object, "high"));
  if (!low || !high) return std::nullopt;
  return FigureInterval{.low = *low, .high = *high};
}

// The passes, of the checked spans: each pass's totals are the report's, as every pass's are.
void read_passes(const Json& root, const std::vector<double>& spans, RunReport& report) {
  const Json* list = report.format == 1 ? nullptr : find(root, "passes");
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Json* pass = list != nullptr ? &(*list)[i] : find(root, "result");
    ReportedPass& read = report.passes.emplace_back();
    read.result.monotonic_seconds = spans[i];
    read.result.totals = report.totals;
    const Json* result = report.format == 1 ? pass : member(pass, "result");
    take(member(result, "text"), read.result.text);
    take(member(result, "seconds"), read.result.seconds);
    if (const Json* cpu = member(pass, "cpu_seconds")) {
      PassUsage& usage = read.usage.emplace();
      take(member(cpu, "user"), usage.user_seconds);
      take(member(cpu, "system"), usage.system_seconds);
      take(member(pass, "involuntary_context_switches"), usage.involuntary_context_switches);
      take(member(pass, "steal_seconds"), usage.steal_seconds);
    }
    const Json* frequency = member(pass, "frequency_mhz");
    if (frequency != nullptr && frequency->is_object()) {
      PassReadings& readings = read.readings.emplace();
      if (const Json* start = member(frequency, "start")) readings.start_mhz = fact_of(*start);
      if (const Json* end = member(frequency, "end")) readings.end_mhz = fact_of(*end);
    }
  }
}

// The sittings, of the checked counts; a report of format 1 or 2 ran in one.
void read_sittings(const Json& root, const std::vector<std::size_t>& counts, RunReport& report) {
  const Json* list = report.format >= 3 ? find(root, "sittings") : nullptr;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    ReportedSitting& sitting = report.sittings.emplace_back();
    sitting.passes = static_cast<int>(counts[i]);
    if (list == nullptr) {
      sitting.started_at = report.started_at;
      sitting.load_average = report.run.load_average;
      continue;
    }
    const Json& read = (*list)[i];
    take(find(read, "started_at"), sitting.started_at);
    take(find(read, "load_average"), sitting.load_average);
    if (const Json* cpu = find(read, "cpu_seconds")) {
      ProcessUsage& usage = sitting.usage.emplace();
      take(member(cpu, "user"), usage.user_seconds);
      take(member(cpu, "system"), usage.system_seconds);
      take(find(read, "max_resident_bytes"), usage.max_resident_bytes);
    }
  }
}

// The rest of the run, the build and the host, where the format holds them.
void read_the_rest(const Json& root, RunReport& report) {
  if (report.format == 1) return;
  take(find(root, "program.version"), report.version);
  take(find(root, "run.passes"), report.run.passes);
  take(find(root, "run.automatic"), report.run.automatic);
  take(find(root, "run.precision"), report.run.precision);
  take(find(root, "run.precision_reached"), report.run.precision_reached);
  take(find(root, "run.load_average"), report.run.load_average);
  report.run.display_facts = facts_of(find(root, "run.display_facts"));
  take(find(root, "host.processor_count"), report.host.processor_count);
  take(find(root, "host.operating_system"), report.host.operating_system);
  take(find(root, "host.processor_max_mhz"), report.host.processor_max_mhz);
  take(find(root, "host.memory_bytes"), report.host.memory_bytes);
  report.host.facts = facts_of(find(root, "host.facts"));
}

// The copies of --jobs, beside the figures checked already.
void read_copies(const Json& root, ReportedJobs& jobs) {
  JobsFigures& f = jobs.figures;
  take(find(root, "jobs.cores"), jobs.cores);
  take(find(root, "jobs.alone.processor"), jobs.alone_processor);
  take(find(root, "jobs.alone.median_seconds"), f.alone_median_seconds);
  f.alone_median_interval = interval_of(find(root, "jobs.alone.median_interval"));
  take(find(root, "jobs.alone.points_per_second"), f.alone_points_per_second);
  f.alone_points_per_second_interval =
      interval_of(find(root, "jobs.alone.points_per_second_interval"));
  take(find(root, "jobs.together.slowest_copy"), f.slowest_copy);
  take(find(root, "jobs.together.median_seconds"), f.together_median_seconds);
  f.together_median_interval = interval_of(find(root, "jobs.together.median_interval"));
  take(find(root, "jobs.scaling.share_of_linear"), f.share_of_linear);
  f.share_of_linear_interval = interval_of(find(root, "jobs.scaling.share_of_linear_interval"));
  const Json* copies = find(root, "jobs.together.copies");
  if (copies == nullptr || !copies->is_array()) return;
  for (const Json& read : *copies) {
    ReportedCopy& copy = jobs.together.emplace_back();
    take(find(read, "copy"), copy.copy);
    take(find(read, "processor"), copy.processor);
    if (const Json* spans = find(read, "monotonic_seconds"); spans != nullptr && spans->is_array())
      for (const Json& span : *spans)
        if (span.is_number()) copy.monotonic_seconds.push_back(span.get<double>());
    take(find(read, "package"), copy.package);
    take(find(read, "core"), copy.core);
    take(find(read, "thread"), copy.thread);
    take(find(read, "cpu_seconds.user"), copy.user_seconds);
    take(find(read, "cpu_seconds.system"), copy.system_seconds);
    take(find(read, "involuntary_context_switches"), copy.involuntary_context_switches);
    take(find(read, "steal_seconds"), copy.steal_seconds);
    for (const NamedTotal& total : named_totals)
      take(find(read, "totals." + std::string(total.name)), copy.totals.*total.member);
    take(find(read, "digest"), copy.drawing_digest);
  }
}

}  // namespace

std::string readable_formats() {
  return "formats " + std::to_string(oldest_readable_report_format) +
         (newest_readable_report_format == oldest_readable_report_format + 1 ? " and " : " to ") +
         std::to_string(newest_readable_report_format);
}

std::optional<RunReport> read_report(std::string_view text, std::string& reason) {
  ParsedText parsed;
  const Json& root = parsed.value;
  try {
    parse_strictly(text, parsed);
  } catch (const RefusedText& refused) {
    reason = refused.reason;
    return std::nullopt;
  } catch (const Json::parse_error& error) {
    reason = "is not JSON (at byte " + std::to_string(error.byte) + ")";
    return std::nullopt;
  } catch (const Json::exception&) {
    reason = "is not JSON that can be read (a number out of range)";
    return std::nullopt;
  }
  const Json* name = find(root, "program.name");
  const Json* format = find(root, "format");
  if (name == nullptr || *name != "quorlane" || format == nullptr ||
      !format->is_number_unsigned()) {
    reason = "is not a quorlane report";
    return std::nullopt;
  }
  const std::uint64_t format_number = format->get<std::uint64_t>();
  if (format_number < oldest_readable_report_format ||
      format_number > newest_readable_report_format) {
    reason = "is a report of format " + std::to_string(format_number) +
             ", which this quorlane does not read (it reads " + readable_formats() + ")";
    return std::nullopt;
  }

  RunReport report;
  report.format = static_cast<int>(format_number);
  // What the report does not say stays untold.
  report.run.warmup_passes.reset();
  report.run.output_is_terminal.reset();
  report.run.complete.reset();
  ReportFields fields(root, report.format);
  std::vector<double> spans;
  if (report.format == 1) {
    fields.seconds(root, "result.monotonic_seconds", "result.monotonic_seconds", spans);
  } else {
    fields.passes(spans);
  }
  std::vector<std::size_t> counts;
  if (report.format >= 3) {
    fields.sittings(spans.size(), counts);
  } else {
    counts = {spans.size()};
  }
  for (const NamedTotal& total : named_totals) {
    if (!holds_total(report.format, total)) continue;
    fields.whole_number(root, "totals." + std::string(total.name), report.totals.*total.member);
  }
  fields.digest("drawing.digest", report.drawing_digest);
  fields.optional_text("host.processor_model", report.host.processor_model);
  std::optional<int> copies;
  read_conditions(fields, report, copies);
  if (copies) {
    ReportedJobs& jobs = report.jobs.emplace();
    jobs.figures.copies = *copies;
    if (*copies > 1) {
      JobsFigures& f = jobs.figures;
      fields.positive_number("jobs.together.points_per_second", f.together_points_per_second);
      fields.interval("jobs.together.points_per_second_interval",
                      f.together_points_per_second_interval);
      fields.positive_number("jobs.scaling.multiple", f.scaling);
      fields.interval("jobs.scaling.multiple_interval", f.scaling_interval);
    }
  }
  if (!fields.reason().empty()) {
    reason = fields.reason();
    return std::nullopt;
  }
  read_passes(root, spans, report);
  read_sittings(root, counts, report);
  read_the_rest(root, report);
  if (report.jobs) read_copies(root, *report.jobs);
  return report;
}

}  // namespace quorlane
