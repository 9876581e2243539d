// Reading a report with nlohmann-json, checking each value a comparison needs on the way.
#include "platform/files/report_reader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace quorlane {
namespace {

using Json = nlohmann::json;

// The value at `path` ("totals.viewports") under `root`, or none where an object on the way or
// the key itself is missing.
const Json* find(const Json& root, std::string_view path) {
  // Walks down one key per turn. For "totals.viewports" the first turn steps into "totals" and
  // leaves "viewports"; the second finds no dot, takes the rest as the key and empties the path.
  // An empty path gives the root itself. The result points into the parsed tree and lives only as
  // long as that does.
  const Json* value = &root;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    // Asked before the lookup, so that a number, list or text halfway down the path counts as a
    // missing value.
    if (!value->is_object()) return nullptr;
    const auto found = value->find(key);
    if (found == value->end()) return nullptr;
    value = &*found;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return value;
}

// Reads the values one by one; the first that is missing or of the wrong kind is the reason.
class ReportFields {
 public:
  // Keeps a reference to the parsed tree, not a copy, so the tree must outlive this object.
  ReportFields(const Json& root, int format) : root_(root), format_(format) {}

  // The path serves both for the lookup and for the reason. The parser stores integers without a
  // minus sign as unsigned, so -1 and 5.0 are both refused. The field keeps its old value on
  // failure.
  void whole_number(const Json& object, std::string path, std::uint64_t& field) {
    const Json* value = find(object, path);
    if (value == nullptr || !value->is_number_unsigned()) {
      fail(path, "is not a whole number");
    } else {
      field = value->get<std::uint64_t>();
    }
  }
  void text(std::string path, std::string& field) {
    const Json* value = find(root_, path);
    // An empty text is refused like a missing one.
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
      fail(path, "is not a text");
    } else {
      field = value->get<std::string>();
    }
  }
  // Takes two paths because a pass is looked up relative to its own object but reported from the
  // root: "monotonic_seconds" is found in the pass, while the reason names
  // "passes[2].monotonic_seconds". An integer such as 12 is accepted as well as 12.5. A refused
  // value adds nothing to the series.
  void seconds(const Json& object, const std::string& shown_path, std::string_view path,
               std::vector<double>& series) {
    const Json* value = find(object, path);
    if (value == nullptr || !value->is_number() || !std::isfinite(value->get<double>()) ||
        value->get<double>() <= 0) {
      fail(shown_path, "is not a number of seconds greater than 0");
    } else {
      series.push_back(value->get<double>());
    }
  }
  // The facts: none where the key is missing or null; `field` is left alone then.
  void optional_text(std::string path, std::optional<std::string>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    if (!value->is_string()) return fail(path, "is not a text or null");
    const std::string& text = value->get_ref<const std::string&>();
    // An empty text or "unknown" tells a comparison nothing, so it leaves the field as a missing
    // key would.
    if (!text.empty() && text != "unknown") field = text;
  }
  void optional_count(std::string path, std::uint64_t most, std::optional<int>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    // The bound is checked on the 64-bit value, before the cast to int below. With a limit of 8, 8
    // passes and 9 is refused; callers must pass a limit that fits an int.
    if (!value->is_number_unsigned() || value->get<std::uint64_t>() > most) {
      return fail(path, "is not a whole number from 0 to " + std::to_string(most) + " or null");
    }
    field = static_cast<int>(value->get<std::uint64_t>());
  }
  void optional_flag(std::string path, std::optional<bool>& field) {
    const Json* value = find(root_, path);
    if (value == nullptr || value->is_null()) return;
    // The numbers 0 and 1 are not taken as flags.
    if (!value->is_boolean()) return fail(path, "is not true, false or null");
    field = value->get<bool>();
  }
  // The codes of "warnings", a list of objects each with a "code".
  void warning_codes(std::vector<std::string>& codes) {
    const Json* warnings = find(root_, "warnings");
    if (warnings == nullptr || warnings->is_null()) return;
    if (!warnings->is_array()) return fail("warnings", "is not a list");
    for (std::size_t i = 0; i < warnings->size(); ++i) {
      // An entry that is not an object gives null here too, so it is refused with its index, as in
      // "warnings[1].code". Codes already collected stay in the list, but read_report then returns
      // no report.
      const Json* code = find((*warnings)[i], "code");
      if (code == nullptr || !code->is_string() || code->get_ref<const std::string&>().empty()) {
        return fail("warnings[" + std::to_string(i) + "].code", "is not a text");
      }
      codes.push_back(code->get<std::string>());
    }
  }
  void fail(const std::string& path, std::string_view problem) {
    // Only the first failure is kept, so the order of the reading calls decides which problem is
    // named. Callers can go on reading after a failure and look at reason() once at the end.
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

// The facts of how and where the run ran. Format 1 kept the display at the top and the
// compiler and build type under "host"; it knew no more of them.
void read_facts(ReportFields& fields, int format, RunFacts& facts) {
  // Facts that format 1 does not hold are not asked for, so those fields stay as they came in.
  if (format == 1) {
    fields.optional_text("display", facts.display);
    fields.optional_text("program.version", facts.version);
    fields.optional_text("host.compiler", facts.compiler);
    fields.optional_text("host.build_type", facts.build_type);
  } else {
    fields.optional_text("run.display", facts.display);
    fields.optional_text("run.terminal_graphics", facts.terminal_graphics);
    // The number is the largest value accepted; a greater one makes the whole report unreadable,
    // not just this fact.
    fields.optional_count("run.scale", 8, facts.scale);
    fields.optional_flag("run.output_is_terminal", facts.output_is_terminal);
    fields.optional_count("run.warmup_passes", 100, facts.warmup_passes);
    fields.optional_count("run.passes", 1000, facts.planned_passes);
    fields.optional_flag("run.complete", facts.complete);
    fields.optional_text("run.label", facts.label);
    fields.optional_text("build.version", facts.version);
    fields.optional_text("build.revision", facts.revision);
    fields.optional_text("build.compiler", facts.compiler);
    fields.optional_text("build.build_type", facts.build_type);
    fields.optional_text("build.compiler_flags", facts.compiler_flags);
    fields.optional_text("host.frequency_governor", facts.frequency_governor);
    fields.optional_text("host.user_agent", facts.user_agent);
    fields.optional_text("started_at", facts.started_at);
    fields.warning_codes(facts.warning_codes);
  }
  // These two keys have the same place in both formats.
  fields.optional_text("host.processor_model", facts.processor_model);
  fields.optional_text("host.kernel", facts.kernel);
}

}  // namespace

// Works in stages: parse, make sure the text is a quorlane report, check the format number, then
// read the values. The first three return at once, since nothing later makes sense without them.
// Failures among the values are gathered in ReportFields and checked once at the end. On success
// `reason` is left untouched.
std::optional<ReadReport> read_report(std::string_view text, std::string& reason) {
  Json root;
  try {
    // parse_error derives from Json::exception, so its handler has to come first to report the
    // byte. The second handler takes what else the parser throws, such as for 1e999, which no
    // double can hold.
    root = Json::parse(text);
  } catch (const Json::parse_error& error) {
    reason = "is not JSON (at byte " + std::to_string(error.byte) + ")";
    return std::nullopt;
  } catch (const Json::exception&) {
    reason = "is not JSON that can be read (a number out of range)";
    return std::nullopt;
  }
  const Json* name = find(root, "program.name");
  const Json* format = find(root, "format");
  // A name of another JSON type compares unequal to the text, so it needs no check of its own.
  if (name == nullptr || *name != "quorlane" || format == nullptr ||
      !format->is_number_unsigned()) {
    reason = "is not a quorlane report";
    return std::nullopt;
  }
  // Held in 64 bits until the range check is done. Narrowed to int first, a format of 4294967297
  // could pass for 1.
  const std::uint64_t format_number = format->get<std::uint64_t>();
  if (format_number < oldest_readable_report_format ||
      format_number > newest_readable_report_format) {
    reason = "is a report of format " + std::to_string(format_number) +
             ", which this quorlane does not read (it reads formats " +
             std::to_string(oldest_readable_report_format) + " and " +
             std::to_string(newest_readable_report_format) + ")";
    return std::nullopt;
  }

  ReadReport report;
  report.format = static_cast<int>(format_number);
  ReportFields fields(root, report.format);
  if (report.format == 1) {
    fields.seconds(root, "result.monotonic_seconds", "result.monotonic_seconds",
                   report.pass_seconds);
  } else if (const Json* passes = find(root, "passes");
             passes == nullptr || !passes->is_array() || passes->empty()) {
    // An empty list is refused too, which keeps the promise of at least one entry in pass_seconds.
    fields.fail("passes", "is not a list of one pass or more");
  } else {
    for (std::size_t i = 0; i < passes->size(); ++i) {
      fields.seconds((*passes)[i], "passes[" + std::to_string(i) + "].monotonic_seconds",
                     "monotonic_seconds", report.pass_seconds);
    }
  }
  RunTotals& totals = report.totals;
  // Pairs each key with the address of its total, so whole_number writes straight into the report:
  // "viewports" is read from "totals.viewports" into totals.viewports.
  for (const auto& [key, field] : {std::pair{"viewports", &totals.viewports},
                                   std::pair{"viewport_attempts", &totals.viewport_attempts},
                                   std::pair{"random_draws", &totals.random_draws},
                                   std::pair{"points_plotted", &totals.points_plotted},
                                   std::pair{"points_inside", &totals.points_inside}}) {
    fields.whole_number(root, "totals." + std::string(key), *field);
  }
  fields.text("drawing.digest", report.drawing_digest);
  // Unlike the fact of the same name, this copy keeps "unknown" as it stands. A model that is
  // neither a text nor null is passed over here but refused in read_facts.
  if (const Json* model = find(root, "host.processor_model");
      model != nullptr && model->is_string()) {
    report.processor_model = model->get<std::string>();
  }
  read_facts(fields, report.format, report.facts);
  // A half-filled report never leaves this function: one failed field discards the rest.
  if (!fields.reason().empty()) {
    reason = fields.reason();
    return std::nullopt;
  }
  return report;
}

}  // namespace quorlane
