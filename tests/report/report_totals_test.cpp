// The table of totals and the schema in the repository name the same totals, in one order.
#include "report/report_totals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(ReportTotalsTest, TheSchemaHoldsExactlyTheTablesTotals) {
  const nlohmann::ordered_json schema = nlohmann::ordered_json::parse(
      testing::read_file(QUORLANE_SOURCE_DIR "/schema/report.schema.json"));
  const nlohmann::ordered_json& totals = schema["properties"]["totals"];
  std::vector<std::string> table;
  for (const ReportTotal& total : report_totals)
    table.emplace_back(total.name);

  EXPECT_EQ(totals["required"].get<std::vector<std::string>>(), table);
  std::vector<std::string> properties;
  for (const auto& [name, property] : totals["properties"].items()) {
    properties.push_back(name);
    EXPECT_EQ(property, (nlohmann::ordered_json{{"$ref", "#/definitions/count"}})) << name;
  }
  EXPECT_EQ(properties, table);
  EXPECT_EQ(totals["additionalProperties"], false);
}

// Each row stands for a total of its own: no name and no member twice.
TEST(ReportTotalsTest, EveryRowIsATotalOfItsOwn) {
  for (std::size_t i = 0; i < report_totals.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(report_totals[i].name, report_totals[j].name) << i;
      EXPECT_NE(report_totals[i].member, report_totals[j].member) << report_totals[i].name;
    }
  }
  EXPECT_EQ(total_in_words(report_totals[1]), "viewport attempts");
}

}  // namespace
}  // namespace quorlane
