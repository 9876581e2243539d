// compare --format=json: the work that every report did, how the ratios' intervals are made,
// and each report as an object of its row's fields.
#include "app/compare/export/exporters.h"
#include "app/compare/export/report_fields.h"
#include "benchmark/named_totals.h"
#include "benchmark/ratio_interval.h"

namespace quorlane {

std::string json_comparison(const Comparison& comparison) {
  using Json = FieldJson;
  Json reports = Json::array();
  for (const ComparedRun& run : comparison.runs) {
    Json report = Json::object();
    for (const ReportField& field : report_fields)
      report[std::string(field.key)] = field.value(run);
    reports.push_back(std::move(report));
  }
  Json totals = Json::object();
  for (const NamedTotal& total : named_totals) {
    if (holds_total(comparison.work.format, total))
      totals[std::string(total.name)] = comparison.work.totals.*total.member;
  }
  const Json whole = {
      {"work", {{"totals", std::move(totals)}, {"drawing_digest", comparison.work.drawing_digest}}},
      {"ratio_interval",
       {{"confidence", ratio_interval_confidence},
        {"resamples", ratio_resamples},
        {"between_sittings", "welch_t_on_log_medians"},
        {"multiple_comparisons", "holm"}}},
      {"reports", reports}};
  return whole.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorlane
