// The table of totals and the schema that the build writes from it: the same totals, in order.
#include "benchmark/named_totals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(NamedTotalsTest, TheSchemaHoldsExactlyTheTablesTotals) {
  const nlohmann::ordered_json schema =
      nlohmann::ordered_json::parse(testing::read_file(QUORLANE_REPORT_SCHEMA));
  const nlohmann::ordered_json& totals = schema["properties"]["totals"];
  std::vector<std::string> table;
  for (const NamedTotal& total : named_totals)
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
TEST(NamedTotalsTest, EveryRowIsATotalOfItsOwn) {
  for (std::size_t i = 0; i < named_totals.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(named_totals[i].name, named_totals[j].name) << i;
      EXPECT_NE(named_totals[i].member, named_totals[j].member) << named_totals[i].name;
    }
  }
  EXPECT_EQ(total_in_words(named_totals[1]), "viewport attempts");
}

}  // namespace
}  // namespace quorlane
