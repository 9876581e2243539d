// Reading a report with nlohmann-json, strictly (one value, each key once, a bounded depth),
// checking each value a comparison needs on the way, and the conditions of its run.
#include "report/report_reader.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "benchmark/named_totals.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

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
    if (open_.back()->contains(key)) {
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
    return &(container[key_] = std::move(value));
  }
  bool open(Json&& container) {
    if (open_.size() >= static_cast<std::size_t>(deepest_report_nesting)) {
      throw RefusedText{"is not JSON that can be read (nested more than " +
                        std::to_string(deepest_report_nesting) + " deep)"};
    }
    open_.push_back(add(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;  // the objects and lists being read, the innermost last
  std::string key_;          // the key just read, in the innermost object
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
    Json::object_t& members = value.get_ref<Json::object_t&>();
    while (!members.empty()) {
      take_apart(members.begin()->second);
      members.erase(members.begin());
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
  // The conditions of the run: none where the key is missing, null or "unknown" (`field` is left
  // alone then), refused where it is of another kind.
  void fact_text(std::string path, std::optional<std::string>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!value->is_string()) return fail(path, "is not a text or null");
    const std::string& text = value->get_ref<const std::string&>();
    if (!text.empty() && text != "unknown") field = text;
  }
  void fact_count(std::string path, std::uint64_t most, std::optional<int>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!is_whole_number(value) || value->get<std::uint64_t>() > most) {
      return fail(path, "is not a whole number from 0 to " + std::to_string(most) + " or null");
    }
    field = static_cast<int>(value->get<std::uint64_t>());
  }
  // The frequencies of the passes (passes[].frequency_mhz's start and end), their median into
  // `field`; none where no pass holds one.
  void pass_frequencies(std::optional<double>& field) {
    const Json* passes = find(root_, "passes");
    if (passes == nullptr || !passes->is_array()) return;
    std::vector<double> frequencies;
    for (std::size_t i = 0; i < passes->size(); ++i) {
      for (const char* end : {"start", "end"}) {
        const std::string path = std::string("frequency_mhz.") + end + ".value";
        const Json* value = find((*passes)[i], path);
        if (value == nullptr || value->is_null()) continue;
        if (!value->is_number() || !(value->get<double>() > 0 && value->get<double>() < 1e9)) {
          return fail("passes[" + std::to_string(i) + "]." + path,
                      "is not a positive number of MHz or null");
        }
        frequencies.push_back(value->get<double>());
      }
    }
    if (const std::optional<SpanStatistics> statistics = span_statistics(frequencies)) {
      field = statistics->median;
    }
  }
  void fact_flag(std::string path, std::optional<bool>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!value->is_boolean()) return fail(path, "is not true, false or null");
    field = value->get<bool>();
  }
  // The codes of "warnings", a list of objects each with a "code".
  void warning_codes(std::vector<std::string>& codes) {
    const Json* warnings = find(root_, "warnings");
    if (warnings == nullptr || warnings->is_null()) return;
    if (!warnings->is_array()) return fail("warnings", "is not a list");
    for (std::size_t i = 0; i < warnings->size(); ++i) {
      const Json* code = find((*warnings)[i], "code");
      if (code == nullptr || !code->is_string() || code->get_ref<const std::string&>().empty()) {
        return fail("warnings[" + std::to_string(i) + "].code", "is not a text");
      }
      codes.push_back(code->get<std::string>());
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

// The conditions of how and where the run ran. Format 1 kept the display at the top and the
// compiler and build type under "host"; it knew no more of them.
void read_conditions(ReportFields& fields, int format, RunConditions& conditions) {
  if (format == 1) {
    fields.fact_text("display", conditions.display);
    fields.fact_text("program.version", conditions.version);
    fields.fact_text("host.compiler", conditions.compiler);
    fields.fact_text("host.build_type", conditions.build_type);
  } else {
    fields.fact_text("run.display", conditions.display);
    fields.fact_text("run.terminal_graphics", conditions.terminal_graphics);
    fields.fact_count("run.scale", 8, conditions.scale);
    fields.fact_flag("run.output_is_terminal", conditions.output_is_terminal);
    fields.fact_count("run.warmup_passes", 100, conditions.warmup_passes);
    fields.fact_flag("run.complete", conditions.complete);
    conditions.jobs = 1;
    fields.fact_count("jobs.copies", 4096, conditions.jobs);
    fields.fact_text("run.label", conditions.label);
    fields.fact_text("build.version", conditions.version);
    fields.fact_text("build.revision", conditions.revision);
    fields.fact_text("build.compiler", conditions.compiler);
    fields.fact_text("build.build_type", conditions.build_type);
    fields.fact_text("build.compiler_flags", conditions.compiler_flags);
    fields.fact_text("host.frequency_governor", conditions.frequency_governor);
    fields.fact_text("host.user_agent", conditions.user_agent);
    fields.fact_flag("host.facts.boost.value", conditions.boost);
    fields.fact_flag("host.facts.smt.value", conditions.smt);
    fields.fact_text("host.facts.hypervisor.value", conditions.hypervisor);
    fields.pass_frequencies(conditions.frequency_mhz);
    fields.fact_text("started_at", conditions.started_at);
    fields.warning_codes(conditions.warning_codes);
  }
  fields.fact_text("host.processor_model", conditions.processor_model);
  fields.fact_text("host.kernel", conditions.kernel);
}

}  // namespace

std::string readable_formats() {
  return "formats " + std::to_string(oldest_readable_report_format) +
         (newest_readable_report_format == oldest_readable_report_format + 1 ? " and " : " to ") +
         std::to_string(newest_readable_report_format);
}

std::optional<ReadReport> read_report(std::string_view text, std::string& reason) {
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

  ReadReport report;
  report.format = static_cast<int>(format_number);
  ReportFields fields(root, report.format);
  if (report.format == 1) {
    fields.seconds(root, "result.monotonic_seconds", "result.monotonic_seconds",
                   report.pass_seconds);
  } else {
    fields.passes(report.pass_seconds);
  }
  for (const NamedTotal& total : named_totals) {
    if (!holds_total(report.format, total)) continue;
    fields.whole_number(root, "totals." + std::string(total.name), report.totals.*total.member);
  }
  fields.digest("drawing.digest", report.drawing_digest);
  fields.optional_text("host.processor_model", report.processor_model);
  read_conditions(fields, report.format, report.conditions);
  if (!fields.reason().empty()) {
    reason = fields.reason();
    return std::nullopt;
  }
  return report;
}

}  // namespace quorlane
