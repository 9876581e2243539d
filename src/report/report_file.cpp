// The report's JSON text with nlohmann-json. Needs no exceptions, so that the WebAssembly
// module, built without them, can write its report with it too.
#include "report/report_file.h"

#include <cfenv>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "benchmark/named_totals.h"
#include "benchmark/ratio_interval.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// Keeps the keys in the order the layout gives them, not sorted.
using Json = nlohmann::ordered_json;

// Lets one call serve for each optional field: an empty one keeps its key with null, and a held
// value becomes JSON of its own type.
template <typename T>
Json or_null(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

// The confidence is the constant of benchmark/statistics.h, since it is the same for each median
// interval.
Json interval_object(const std::optional<MedianInterval>& interval) {
  if (!interval) return nullptr;
  return Json{
      {"low", interval->low}, {"high", interval->high}, {"confidence", median_interval_confidence}};
}

// The floating-point settings held in non-stop mode (every trap masked) while it lives, then
// given back as they were, with no flag raised meanwhile left pending.
class NonStopArithmetic {
 public:
  // feholdexcept saves the environment, clears the exception flags and masks the traps in one
  // call, so an overflow after it only raises a flag.
  NonStopArithmetic() noexcept { std::feholdexcept(&saved_); }
  // The order matters: fesetenv brings back the saved flags with the trap settings, and the
  // clearing after it drops them. The other way round, flags raised before this object was made
  // would be up again.
  ~NonStopArithmetic() {
    std::fesetenv(&saved_);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  // A copy would give the saved settings back a second time, at the end of its own life.
  NonStopArithmetic(const NonStopArithmetic&) = delete;
  NonStopArithmetic& operator=(const NonStopArithmetic&) = delete;

 private:
  std::fenv_t saved_;
};

// The absence of statistics makes the whole object null, whereas a missing deviation or interval
// makes only its own key null.
Json statistics_object(const std::optional<SpanStatistics>& statistics) {
  if (!statistics) return nullptr;
  return Json{{"mean", statistics->mean},
              {"standard_deviation", or_null(statistics->standard_deviation)},
              {"median", statistics->median},
              {"median_absolute_deviation", statistics->median_absolute_deviation},
              {"minimum", statistics->minimum},
              {"maximum", statistics->maximum},
              {"median_interval", interval_object(statistics->median_interval)}};
}

// A fact of the host: {"value": ..., "source": "..."}, or {"value": null, "reason": "..."}.
Json fact_object(const HostFact& fact) {
  // The branch is chosen at compile time for each type the variant can hold, because
  // std::monostate has no JSON form and would not compile in the other one. The stated return type
  // makes both branches give a Json.
  Json value = std::visit(
      [](const auto& held) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
          return nullptr;
        } else {
          return held;
        }
      },
      fact.value);
  // fact_of in report_reader.cpp picks between "source" and "reason" by the same is_told(), so the
  // two must change together.
  if (!fact.is_told()) return Json{{"value", nullptr}, {"reason", fact.reason}};
  return Json{{"value", std::move(value)}, {"source", fact.source}};
}

// Starting from an empty object makes an empty list {} and not null. A key that occurs twice is
// written once, with the later fact, as assignment replaces the value; the reader refuses an
// object that gives a key twice.
Json facts_object(const std::vector<NamedFact>& facts) {
  Json object = Json::object();
  for (const NamedFact& named : facts)
    object[named.key] = fact_object(named.fact);
  return object;
}

// What this writes for one pass has to stay within report_part_bytes.pass, so a new key or longer
// text here may need that figure raised.
Json pass_object(const ReportedPass& pass) {
  const RunResult& result = pass.result;
  Json object{{"monotonic_seconds", result.monotonic_seconds},
              {"result", {{"text", result.text}, {"seconds", result.seconds}}}};
  // cpu_seconds is left out and not set to null because read_passes takes the presence of that key
  // as the sign that there is a usage. The early return also leaves out the frequency readings of
  // such a pass.
  if (!pass.usage) {
    object["steal_seconds"] = nullptr;
    return object;
  }
  const PassUsage& usage = *pass.usage;
  object["cpu_seconds"] = {{"user", usage.user_seconds}, {"system", usage.system_seconds}};
  object["involuntary_context_switches"] = usage.involuntary_context_switches;
  object["steal_seconds"] = or_null(usage.steal_seconds);
  if (pass.readings) {
    object["frequency_mhz"] = {{"start", fact_object(pass.readings->start_mhz)},
                               {"end", fact_object(pass.readings->end_mhz)}};
  }
  return object;
}

// The reader refuses a report whose sittings' "passes" do not add up to the length of the "passes"
// list, or where one of them is 0.
Json sittings_array(const std::vector<ReportedSitting>& sittings) {
  Json list = Json::array();
  for (const ReportedSitting& sitting : sittings) {
    Json object{{"started_at", sitting.started_at},
                {"load_average", or_null(sitting.load_average)},
                {"passes", sitting.passes}};
    // As in a pass, the keys are absent without a usage: read_sittings makes one wherever it finds
    // cpu_seconds.
    if (sitting.usage) {
      object["cpu_seconds"] = {{"user", sitting.usage->user_seconds},
                               {"system", sitting.usage->system_seconds}};
      object["max_resident_bytes"] = sitting.usage->max_resident_bytes;
    }
    list.push_back(std::move(object));
  }
  return list;
}

Json warnings_array(const std::vector<ReportedWarning>& warnings) {
  // Made a list at once, so that no warnings gives [] and not null.
  Json list = Json::array();
  for (const ReportedWarning& warning : warnings)
    list.push_back({{"code", warning.code}, {"message", warning.message}});
  return list;
}

// The confidence comes from the caller, since medians and ratios of medians each have their own
// constant.
Json figure_interval(const std::optional<FigureInterval>& interval, double confidence) {
  if (!interval) return nullptr;
  return Json{{"low", interval->low}, {"high", interval->high}, {"confidence", confidence}};
}

Json jobs_object(const ReportedJobs& jobs) {
  const JobsFigures& f = jobs.figures;
  constexpr double median_confidence = median_interval_confidence;
  Json copies = Json::array();
  for (const ReportedCopy& copy : jobs.together) {
    Json totals = Json::object();
    // The table pairs each name with a pointer to its member, and read_copies walks the same
    // table, so a total added there is both written and read.
    for (const NamedTotal& total : named_totals)
      totals[std::string(total.name)] = copy.totals.*total.member;
    copies.push_back(
        {{"copy", copy.copy},
         {"processor", or_null(copy.processor)},
         {"monotonic_seconds", copy.monotonic_seconds},
         {"package", or_null(copy.package)},
         {"core", or_null(copy.core)},
         {"thread", copy.thread},
         {"cpu_seconds", {{"user", copy.user_seconds}, {"system", copy.system_seconds}}},
         {"involuntary_context_switches", copy.involuntary_context_switches},
         {"steal_seconds", or_null(copy.steal_seconds)},
         {"totals", std::move(totals)},
         {"digest", copy.drawing_digest}});
  }
  // share_of_linear_cores is worked out here from two values the report also holds: a multiple of
  // 3.77 on 2 cores gives 1.885, so it can pass 1 when copies share a core. With cores at 0 the
  // quotient is not finite, and dump writes null.
  return Json{
      {"copies", f.copies},
      {"cores", jobs.cores},
      {"alone",
       {{"processor", or_null(jobs.alone_processor)},
        {"median_seconds", f.alone_median_seconds},
        {"median_interval", figure_interval(f.alone_median_interval, median_confidence)},
        {"points_per_second", f.alone_points_per_second},
        {"points_per_second_interval",
         figure_interval(f.alone_points_per_second_interval, median_confidence)}}},
      {"together",
       {{"copies", std::move(copies)},
        {"slowest_copy", f.slowest_copy},
        {"median_seconds", f.together_median_seconds},
        {"median_interval", figure_interval(f.together_median_interval, median_confidence)},
        {"points_per_second", f.together_points_per_second},
        {"points_per_second_interval",
         figure_interval(f.together_points_per_second_interval, median_confidence)}}},
      {"scaling",
       {{"multiple", f.scaling},
        {"multiple_interval", figure_interval(f.scaling_interval, ratio_interval_confidence)},
        {"share_of_linear", f.share_of_linear},
        {"share_of_linear_interval",
         figure_interval(f.share_of_linear_interval, ratio_interval_confidence)},
        {"share_of_linear_cores", f.scaling / jobs.cores}}},
  };
}

// The run's keys, in order; ordered_json keeps them in the order they are set.
Json run_object(const ReportedRun& run) {
  // The object is built in steps so that the keys that may be absent, label and display_facts,
  // still land in their place in the layout.
  Json object{
      {"passes", run.passes},        {"warmup_passes", or_null(run.warmup_passes)},
      {"display", run.display},      {"terminal_graphics", or_null(run.terminal_graphics)},
      {"scale", or_null(run.scale)}, {"output_is_terminal", or_null(run.output_is_terminal)}};
  if (run.label) object["label"] = *run.label;
  object["complete"] = or_null(run.complete);
  object["automatic"] = run.automatic;
  object["precision"] = or_null(run.precision);
  object["precision_reached"] = or_null(run.precision_reached);
  object["load_average"] = or_null(run.load_average);
  if (!run.display_facts.empty()) object["display_facts"] = facts_object(run.display_facts);
  return object;
}

// The median monotonic span per plotted point.
Json nanoseconds_per_point(const std::optional<SpanStatistics>& statistics,
                           std::uint64_t points_plotted) {
  // Without this test, zero points would divide by zero. For example, a median of 1.2031 s over
  // 72,000,000 points is 1.2031e9 / 7.2e7, about 16.7 ns; the points are those of one pass, as the
  // median is.
  if (!statistics || points_plotted == 0) return nullptr;
  return statistics->median * 1e9 / static_cast<double>(points_plotted);
}

Json report_object(const RunReport& report) {
  const RunTotals& totals = report.totals;
  const ReportedRun& run = report.run;
  const ReportedBuild& build = report.build;
  const HostInfo& host = report.host;
  Json passes = Json::array();
  std::vector<double> monotonic_seconds, result_seconds;
  // One walk fills the list of passes and both series, which keeps them in the same order.
  for (const ReportedPass& pass : report.passes) {
    passes.push_back(pass_object(pass));
    monotonic_seconds.push_back(pass.result.monotonic_seconds);
    result_seconds.push_back(pass.result.seconds);
  }
  // Kept in a variable because both "statistics" and "ns_per_point" need it.
  const std::optional<SpanStatistics> monotonic = span_statistics(monotonic_seconds);
  Json totals_object = Json::object();
  for (const NamedTotal& total : named_totals)
    totals_object[std::string(total.name)] = totals.*total.member;
  // The format written is the constant report_format, not report.format, so a report read from an
  // older format comes out in the present layout. passes and totals_object are moved in and must
  // not be used below.
  Json object{
      {"format", report_format},
      {"program", {{"name", "quorlane"}, {"version", report.version}}},
      {"started_at", report.started_at},
      {"run", run_object(run)},
      {"passes", std::move(passes)},
      {"sittings", sittings_array(report.sittings)},
      {"statistics",
       {{"monotonic_seconds", statistics_object(monotonic)},
        {"result_seconds", statistics_object(span_statistics(result_seconds))}}},
      {"ns_per_point", nanoseconds_per_point(monotonic, totals.points_plotted)},
      {"totals", std::move(totals_object)},
      {"drawing",
       {{"rows", std::to_string(drawing_first_row) + "-" + std::to_string(drawing_last_row)},
        {"digest", report.drawing_digest}}},
      {"build",
       {{"version", build.version},
        {"revision", or_null(build.revision)},
        {"compiler", build.compiler},
        {"build_type", build.build_type},
        {"compiler_flags", build.compiler_flags}}},
      {"host",
       {{"processor_model", host.processor_model},
        {"processor_count", host.processor_count},
        {"operating_system", host.operating_system},
        {"kernel", host.kernel},
        {"processor_max_mhz", or_null(host.processor_max_mhz)},
        {"frequency_governor", or_null(host.frequency_governor)},
        {"memory_bytes", or_null(host.memory_bytes)}}},
      {"warnings", warnings_array(report.warnings)},
  };
  // The keys that only some hosts have are appended to the "host" object already in place, so they
  // follow memory_bytes; "jobs" likewise comes after "warnings".
  if (host.user_agent) object["host"]["user_agent"] = *host.user_agent;
  if (!host.facts.empty()) object["host"]["facts"] = facts_object(host.facts);
  if (report.jobs) object["jobs"] = jobs_object(*report.jobs);
  return object;
}

}  // namespace

std::string utc_timestamp(std::time_t time) {
  std::tm parts{};
  // gmtime_r fails when the year does not fit its int; the start of the epoch then stands in, so
  // the text keeps its form.
  if (::gmtime_r(&time, &parts) == nullptr) return "1970-01-01T00:00:00Z";
  // A four-digit year takes 20 characters and the final NUL, and even the longest year an int can
  // hold fits in 32.
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, length);
}

std::string report_json(const RunReport& report) {
  // Formatting the doubles and the statistics and dividing for ns_per_point must not trap.
  NonStopArithmetic non_stop;
  return report_object(report).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quorlane
