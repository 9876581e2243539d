// The report's JSON Schema (report.schema.json, written by the build), for tests that check real
// reports against it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorlane::testing {

// What `report` breaks of the schema, one line per problem (where and what); none when it
// conforms.
std::vector<std::string> report_schema_problems(const nlohmann::json& report);

}  // namespace quorlane::testing
