// Each field of a report's row, its key and how its value is taken from the row.
#include "app/compare/export/report_fields.h"

#include <optional>
#include <string>

namespace quorlane {
namespace {

using Json = FieldJson;

// An absent figure becomes null rather than a missing key, so each row keeps the same keys; a
// figure of 0 counts as present and stays 0.
Json optional_json(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The caller picks the end by pointer to member, low or high, so one check for a missing interval
// serves both.
std::optional<double> ratio_end(const ComparedRun& run, double RatioInterval::*end) {
  return run.ratio_interval ? std::optional<double>((*run.ratio_interval).*end) : std::nullopt;
}
std::optional<double> median_end(const ComparedRun& run, double MedianInterval::*end) {
  return run.median_interval ? std::optional<double>((*run.median_interval).*end) : std::nullopt;
}

// The bytes of `path` as numbers where the text that JSON gives of it would name another file:
// bytes that are not UTF-8, which the text carries as U+FFFD. Null where the text is the path.
Json path_bytes_json(const std::string& path) {
  // The replace handler matters here: the library's default one throws on bytes that are not
  // UTF-8. The dump is then parsed again, which undoes the quotes and escapes, so that the
  // comparison below sees only what replacement changed.
  const std::string text = Json(path).dump(-1, ' ', false, Json::error_handler_t::replace);
  // A path that truly holds U+FFFD as valid UTF-8 comes back unchanged and gives null. The bytes
  // 61 FF come back as "a" and U+FFFD, differ from the path, and give [97, 255].
  if (Json::parse(text).get<std::string>() == path) return nullptr;
  Json bytes = Json::array();
  // Plain char may be signed, so without the cast the byte FF could be written as -1 instead of
  // 255.
  for (const char byte : path)
    bytes.push_back(static_cast<unsigned char>(byte));
  return bytes;
}

Json differences_json(const ComparedRun& run) {
  Json differences = Json::array();
  for (const RunDifference& difference : run.differences) {
    // Each inner pair begins with a string, so the library reads the braces as an object with
    // three keys and not as nested arrays.
    differences.push_back(
        {{"field", difference.field}, {"value", difference.value}, {"first", difference.first}});
  }
  return differences;
}

Json notes_json(const ComparedRun& run) {
  Json notes = Json::array();
  for (const RowNote& note : run.notes)
    notes.push_back({{"code", note.code}, {"message", note.whole()}});
  return notes;
}

// A figure of the copies of --jobs, null for a run of one copy; points per second in millions.
constexpr double million = 1e6;
// The figure is divided by unit: 2,500,000 points per second with million gives 2.5, while scaling
// leaves unit at 1 and passes through as it is.
Json jobs_figure(const ComparedRun& run, double JobsFigures::*figure, double unit = 1) {
  return run.jobs ? Json((*run.jobs).*figure / unit) : Json(nullptr);
}
Json jobs_end(const ComparedRun& run, std::optional<FigureInterval> JobsFigures::*interval,
              double FigureInterval::*end, double unit = 1) {
  // Two things may be missing, the figures of the copies and the interval within them. The test of
  // run.jobs must come first, as the second test reads through it.
  if (!run.jobs || !((*run.jobs).*interval)) return nullptr;
  return Json(*((*run.jobs).*interval).*end / unit);
}

// Why a verdict is inconclusive beyond what its interval says: "too_few_passes", "one_sitting".
Json verdict_reason_json(const ComparedRun& run) {
  switch (run.verdict.reason) {
    case VerdictReason::too_few_passes:
      return "too_few_passes";
    case VerdictReason::one_sitting:
      // The baseline has no verdict of its own, so one sitting is not given as a reason for it;
      // too_few_passes above is given for the baseline too.
      return run.baseline ? Json(nullptr) : Json("one_sitting");
    case VerdictReason::none:
      break;
  }
  return nullptr;
}

using enum FieldShown;

// The order here is the order of the CSV's columns, so a field put in the middle shifts those
// after it. Both exporters call value on every run, the baseline and runs without copies included,
// so each function must itself answer null where its figure is absent. The lambdas capture
// nothing, which lets them convert to the plain function pointer.
constexpr ReportField fields[] = {
    {"name", everywhere, [](const ComparedRun& run) { return Json(run.name); }},
    {"path", data_only, [](const ComparedRun& run) { return Json(run.path); }},
    {"path_bytes", data_only, [](const ComparedRun& run) { return path_bytes_json(run.path); }},
    {"label", data_only,
     [](const ComparedRun& run) { return run.label ? Json(*run.label) : Json(nullptr); }},
    {"format", data_only, [](const ComparedRun& run) { return Json(run.format); }},
    {"ran", data_only, [](const ComparedRun& run) { return Json(run_place_key(run.place)); }},
    {"processor_model", in_tables,
     [](const ComparedRun& run) { return Json(run.processor_model); }},
    {"passes", everywhere, [](const ComparedRun& run) { return Json(run.statistics.count); }},
    {"median_seconds", in_tables,
     [](const ComparedRun& run) { return Json(run.statistics.median); }},
    {"median_low_seconds", in_tables,
     [](const ComparedRun& run) { return optional_json(median_end(run, &MedianInterval::low)); }},
    {"median_high_seconds", in_tables,
     [](const ComparedRun& run) { return optional_json(median_end(run, &MedianInterval::high)); }},
    {"median_absolute_deviation_seconds", data_only,
     [](const ComparedRun& run) { return Json(run.statistics.median_absolute_deviation); }},
    {"minimum_seconds", data_only,
     [](const ComparedRun& run) { return Json(run.statistics.minimum); }},
    {"ratio", everywhere, [](const ComparedRun& run) { return Json(run.ratio); }},
    {"ratio_low", everywhere,
     [](const ComparedRun& run) { return optional_json(ratio_end(run, &RatioInterval::low)); }},
    {"ratio_high", everywhere,
     [](const ComparedRun& run) { return optional_json(ratio_end(run, &RatioInterval::high)); }},
    {"measurable_difference", data_only,
     [](const ComparedRun& run) {
       // Null and false differ: null means that there was no interval to judge by, false that the
       // interval holds a ratio of one.
       return run.ratio_interval ? Json(!run.ratio_interval->holds_one()) : Json(nullptr);
     }},
    {"fastest", data_only, [](const ComparedRun& run) { return Json(run.fastest); }},
    {"jobs_copies", in_tables,
     [](const ComparedRun& run) { return run.jobs ? Json(run.jobs->copies) : Json(nullptr); }},
    {"jobs_million_points_per_second", in_tables,
     [](const ComparedRun& run) {
       return jobs_figure(run, &JobsFigures::together_points_per_second, million);
     }},
    {"jobs_million_points_per_second_low", in_tables,
     [](const ComparedRun& run) {
       return jobs_end(run, &JobsFigures::together_points_per_second_interval, &FigureInterval::low,
                       million);
     }},
    {"jobs_million_points_per_second_high", in_tables,
     [](const ComparedRun& run) {
       return jobs_end(run, &JobsFigures::together_points_per_second_interval,
                       &FigureInterval::high, million);
     }},
    {"jobs_scaling", in_tables,
     [](const ComparedRun& run) { return jobs_figure(run, &JobsFigures::scaling); }},
    {"jobs_scaling_low", in_tables,
     [](const ComparedRun& run) {
       return jobs_end(run, &JobsFigures::scaling_interval, &FigureInterval::low);
     }},
    {"jobs_scaling_high", in_tables,
     [](const ComparedRun& run) {
       return jobs_end(run, &JobsFigures::scaling_interval, &FigureInterval::high);
     }},
    // The verdict against the baseline; the tables and the picture tell it in words.
    {"baseline", data_only, [](const ComparedRun& run) { return Json(run.baseline); }},
    {"sittings", data_only, [](const ComparedRun& run) { return Json(run.sittings); }},
    {"spread_within", data_only,
     [](const ComparedRun& run) { return optional_json(run.spread.within); }},
    {"spread_between", data_only,
     [](const ComparedRun& run) { return optional_json(run.spread.between); }},
    {"ratio_confidence", data_only,
     [](const ComparedRun& run) { return run.baseline ? Json(nullptr) : Json(run.confidence); }},
    {"threshold", data_only, [](const ComparedRun& run) { return Json(run.threshold); }},
    {"verdict", everywhere,
     [](const ComparedRun& run) {
       // The baseline is tested before the verdict's word is looked at, so whatever word its row
       // holds does not reach the output.
       return run.baseline ? Json(nullptr) : Json(verdict_key(run.verdict.word));
     }},
    {"verdict_reason", data_only, verdict_reason_json},
    {"differences", in_tables, differences_json},
    {"notes", in_tables, notes_json},
};

}  // namespace

// The extern declaration in the header gives this const external linkage; without that include it
// would be local to this file. The span owns nothing and points into fields, which lasts as long
// as the program.
const std::span<const ReportField> report_fields = fields;

}  // namespace quorlane
