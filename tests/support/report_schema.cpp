// The schema read once from the source tree and applied with valijson.
#include "support/report_schema.h"

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "support/process_helpers.h"

namespace quorlane::testing {
namespace {

// Parsed on the first call and kept for the rest of the process; the statics are initialised in
// the order written, so the document and the empty schema exist before the lambda fills the one
// from the other.
const valijson::Schema& report_schema() {
  static const nlohmann::json document = nlohmann::json::parse(read_file(QUORLANE_REPORT_SCHEMA));
  static valijson::Schema schema;
  static const bool populated = [] {
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
    parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(document), schema);
    return true;
  }();
  static_cast<void>(populated);
  return schema;
}

}  // namespace

std::vector<std::string> report_schema_problems(const nlohmann::json& report) {
  // Strong types keep a string such as "5" from passing as a number.
  valijson::Validator validator(valijson::Validator::kStrongTypes);
  valijson::ValidationResults results;
  std::vector<std::string> problems;
  if (validator.validate(report_schema(), valijson::adapters::NlohmannJsonAdapter(report),
                         &results)) {
    return problems;
  }
  valijson::ValidationResults::Error error;
  // popError removes the error it hands over, so the loop ends when none is left. The steps of its
  // context, joined without a separator, tell where in the report it lies.
  while (results.popError(error)) {
    std::string where;
    for (const std::string& step : error.context)
      where += step;
    problems.push_back(where + ": " + error.description);
  }
  return problems;
}

}  // namespace quorlane::testing
