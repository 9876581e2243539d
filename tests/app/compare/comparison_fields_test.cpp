// Every written form of one comparison holds the report fields' list: the JSON's keys and the
// CSV's columns are the list, in its order, with the same values, and the tables and the
// picture show each field that the list says they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/compare/export/exporters.h"
#include "app/compare/export/report_fields.h"
#include "support/csv_reader.h"
#include "support/spans_report.h"

namespace quorlane {
namespace {

using Json = FieldJson;

NamedReport named(std::string name, std::vector<double> seconds, std::string processor_model) {
  RunReport report = testing::spans_report(seconds);
  report.host.processor_model = processor_model;
  RunConditions conditions;
  conditions.processor_model = std::move(processor_model);
  return {.name = std::move(name),
          .path = "",
          .file = std::nullopt,
          .report = std::move(report),
          .conditions = std::move(conditions)};
}

// alpha's passes are all 1 s, so that every ratio is a median of beta's resampled passes,
// an eighth of a second apart: 1.250, 1.375, ... 1.750, which each form writes exactly. beta
// runs on another processor (a difference); gamma has one pass (a note and no interval) of
// 7/3 s, which takes all 17 digits to write. beta is a run of four copies at once, its figures
// ones that every form writes exactly.
class ComparisonFieldsTest : public ::testing::Test {
 protected:
  ComparisonFieldsTest()
      : reports_{named("alpha", std::vector<double>(6, 1.0), "ProcA"),
                 with_jobs(named("beta", {1.25, 1.75, 1.5, 1.25, 1.5, 1.75, 1.5}, "ProcB")),
                 named("gamma", {7.0 / 3}, "ProcA")},
        runs_(compared_runs(reports_)),
        comparison_{.runs = runs_, .work = reports_[0].report} {}

  static NamedReport with_jobs(NamedReport report) {
    report.conditions.jobs = 4;
    JobsFigures& figures = report.report.jobs.emplace().figures;
    figures.copies = 4;
    figures.together_points_per_second = 150.5e6;
    figures.together_points_per_second_interval = FigureInterval{140.25e6, 160.125e6};
    figures.scaling = 3.5;
    figures.scaling_interval = FigureInterval{3.25, 3.75};
    return report;
  }

  std::vector<NamedReport> reports_;
  std::vector<ComparedRun> runs_;
  Comparison comparison_;
};

std::vector<std::string> field_keys() {
  std::vector<std::string> keys;
  for (const ReportField& field : report_fields)
    keys.emplace_back(field.key);
  return keys;
}

TEST_F(ComparisonFieldsTest, TheJsonAndTheCsvHoldEveryFieldWithTheSameValues) {
  const Json reports = Json::parse(json_comparison(comparison_)).at("reports");
  std::string problem;
  const auto records = testing::read_csv(csv_comparison(comparison_), problem);
  ASSERT_TRUE(records) << problem;
  ASSERT_EQ(records->size(), runs_.size() + 1);
  EXPECT_EQ(records->front(), field_keys());
  ASSERT_EQ(reports.size(), runs_.size());
  for (std::size_t row = 0; row < runs_.size(); ++row) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : reports[row].items())
      keys.push_back(key);
    EXPECT_EQ(keys, field_keys());
    for (std::size_t column = 0; column < report_fields.size(); ++column) {
      const Json& value = reports[row].at(std::string(report_fields[column].key));
      EXPECT_EQ(testing::csv_cell_value((*records)[row + 1][column], value), value)
          << runs_[row].name << "." << report_fields[column].key << ": "
          << (*records)[row + 1][column];
    }
  }
  // What the figures are, so that the comparison is what the test means.
  EXPECT_EQ(reports[1].at("ratio"), 1.5);
  EXPECT_TRUE(reports[1].at("ratio_low").is_number_float());
  EXPECT_EQ(reports[1].at("differences").size(), 1u);
  EXPECT_EQ(reports[2].at("notes").size(), 1u);
  EXPECT_EQ(reports[1].at("jobs_million_points_per_second_high"), 160.125);
  EXPECT_EQ(reports[1].at("jobs_scaling_low"), 3.25);
  EXPECT_TRUE(reports[0].at("jobs_scaling").is_null());
}

// The texts by which a field's value is seen in a table or the picture: a string as it is, a
// whole number in decimal, any other number to the thousandth (each figure here is one that
// the forms round to no other), and of the differences and notes each text but their codes.
std::vector<std::string> shown_texts(const Json& value) {
  if (value.is_string()) return {value.get<std::string>()};
  if (value.is_number_integer()) return {std::to_string(value.get<long long>())};
  if (value.is_number_float()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value.get<double>());
    return {text};
  }
  std::vector<std::string> texts;
  if (value.is_array()) {
    for (const Json& item : value) {
      for (const auto& [key, member] : item.items()) {
        if (key != "field" && key != "code") texts.push_back(member.get<std::string>());
      }
    }
  }
  return texts;
}

TEST_F(ComparisonFieldsTest, TheTablesAndThePictureShowTheFieldsThatTheyShow) {
  const Json reports = Json::parse(json_comparison(comparison_)).at("reports");
  const struct {
    const char* form;
    std::string text;
    FieldShown least;
  } forms[] = {{"text", text_comparison(comparison_), FieldShown::in_tables},
               {"markdown", markdown_comparison(comparison_), FieldShown::in_tables},
               {"svg", svg_comparison(comparison_), FieldShown::everywhere}};
  for (const auto& form : forms) {
    for (const ReportField& field : report_fields) {
      if (field.shown < form.least) continue;
      for (const Json& report : reports) {
        for (const std::string& shown : shown_texts(report.at(std::string(field.key)))) {
          EXPECT_NE(form.text.find(shown), std::string::npos)
              << form.form << " does not show " << report.at("name") << "." << field.key << " ("
              << shown << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorlane
