// The history's listing in each form: the text in columns, CSV and JSON that read back as the
// runs, and a picture that an XML parser reads, a dot a run where its median falls.
#include "app/history/history_listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/csv_reader.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

std::vector<StoredRun> sample_runs() {
  StoredRun newer{.id = 12,
                  .recorded_at = "2026-12-25T10:00:09Z",
                  .started_at = "2026-12-25T10:00:00Z",
                  .label = "rack, \"b\"\x1b[2J",
                  .host = "béta",
                  .processor_model = "AMD EPYC",
                  .build = "0.1.0 d56973b962d3 GCC 12.2.0 Release",
                  .passes = 10,
                  .median = 1.25,
                  .low = 1.2,
                  .high = 1.3,
                  .warnings = {"preempted", "high_load"}};
  StoredRun older{.id = 3,
                  .recorded_at = "2026-12-24T06:41:00Z",
                  .started_at = "2026-12-24T06:40:00Z",
                  .label = "",
                  .host = "alpha",
                  .processor_model = "",
                  .build = "0.1.0 - GCC 12.2.0 Release",
                  .passes = 1,
                  .median = 1.5,
                  .low = std::nullopt,
                  .high = std::nullopt,
                  .warnings = {}};
  return {newer, older};
}

TEST(HistoryListingTest, TextLinesUpItsColumnsAndShowsTextFromOutsideEscaped) {
  const std::string text = text_history(sample_runs());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_TRUE(lines[0].starts_with("id  started ")) << text;
  EXPECT_NE(lines[1].find("rack, \"b\"\\x1b[2J"), std::string::npos) << text;
  EXPECT_NE(lines[1].find("1.2000 … 1.3000 s"), std::string::npos) << text;
  EXPECT_TRUE(lines[1].ends_with("preempted,high_load")) << text;
  EXPECT_NE(lines[2].find("too few passes"), std::string::npos) << text;
  EXPECT_TRUE(lines[2].ends_with("  -")) << text;
  // The medians stand in one column, whatever the widths of the texts before them ("béta"
  // is four columns of five bytes).
  const auto column = [](const std::string& line, const std::string& what) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.find(what); ++i)
      columns += (static_cast<unsigned char>(line[i]) & 0xc0) != 0x80;
    return columns;
  };
  EXPECT_EQ(column(lines[1], "1.2500 s"), column(lines[0], "median"));
  EXPECT_EQ(column(lines[2], "1.5000 s"), column(lines[0], "median"));
}

TEST(HistoryListingTest, CsvAndJsonReadBackAsTheRuns) {
  const std::vector<StoredRun> runs = sample_runs();
  std::string problem;
  const auto records = testing::read_csv(csv_history(runs), problem);
  ASSERT_TRUE(records) << problem;
  ASSERT_EQ(records->size(), 3u);
  const nlohmann::json json = nlohmann::json::parse(json_history(runs));
  ASSERT_EQ(json.size(), 2u);
  const testing::CsvRecord& header = (*records)[0];
  EXPECT_EQ(header.front(), "id");
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const testing::CsvRecord& record = (*records)[r + 1];
    const auto cell = [&](const std::string& key) {
      return record[static_cast<std::size_t>(std::find(header.begin(), header.end(), key) -
                                             header.begin())];
    };
    EXPECT_EQ(cell("id"), std::to_string(runs[r].id));
    EXPECT_EQ(cell("label"), runs[r].label);
    EXPECT_EQ(cell("host"), runs[r].host);
    EXPECT_EQ(std::stod(cell("median_seconds")), runs[r].median);
    EXPECT_EQ(cell("median_interval_low").empty(), !runs[r].low);
    EXPECT_EQ(json[r]["id"], runs[r].id);
    EXPECT_EQ(json[r]["host"], runs[r].host);
    EXPECT_EQ(json[r]["median_seconds"], runs[r].median);
    EXPECT_EQ(json[r]["median_interval"].is_null(), !runs[r].low);
  }
  EXPECT_EQ(json[0]["label"], runs[0].label);
  EXPECT_TRUE(json[1]["label"].is_null());
  EXPECT_EQ(json[0]["warnings"], (nlohmann::json{"preempted", "high_load"}));
}

TEST(HistoryListingTest, ThePictureIsWellFormedAndPlacesEachRunByItsMedian) {
  const std::string path = testing::temporary_path("history.svg");
  std::ofstream(path) << svg_history(sample_runs());
  const auto xpath = [&](const std::string& query) {
    return testing::shell_output("xmllint --xpath " + testing::shell_quote(query) + " " +
                                 testing::shell_quote(path) + " 2>&1");
  };
  EXPECT_EQ(testing::shell_output("xmllint --noout " + testing::shell_quote(path) + " 2>&1"), "");
  // A dot a run and one in the key for each host.
  EXPECT_EQ(xpath("count(//*[local-name()='circle'])"), "4\n");
  // The hosts take their colours in the order of their first run: alpha's slower run higher on
  // the axis of seconds, which grows upwards: a lesser y.
  const double alpha =
      std::stod(xpath("string((//*[local-name()='circle' and contains(@class,'c0')])[1]/@cy)"));
  const double beta =
      std::stod(xpath("string((//*[local-name()='circle' and contains(@class,'c1')])[1]/@cy)"));
  EXPECT_LT(alpha, beta);
  EXPECT_NE(xpath("string(//*[local-name()='text' and @class='key'][1])").find("alpha (1 run)"),
            std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quorlane
