// The comparison's picture as an XML parser (xmllint) reads it: each pass a dot where the axis's
// own ticks put its seconds, the median and its interval, and the rows in their order.
#include "app/compare/compare_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

class ComparePictureTest : public ::testing::Test {
 protected:
  void draw(const std::vector<PictureRow>& rows) {
    std::ofstream(path_) << comparison_picture(rows);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // The value of an XPath expression over the picture; elements are matched by their class.
  std::string read_back(const std::string& xpath) const {
    std::string value = testing::shell_output("xmllint --xpath " + testing::shell_quote(xpath) +
                                              " " + testing::shell_quote(path_) + " 2>&1");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  double number(const std::string& xpath) const { return std::stod(read_back(xpath)); }
  // Where the axis writes the tick `label`.
  double tick_x(const std::string& label) const {
    return number("string(//*[@class='tick'][.='" + label + "']/@x)");
  }

  std::string path_ = testing::temporary_path("picture.svg");
};

const std::vector<PictureRow> two_rows = {
    {.name = "fast",
     .detail = "6 passes",
     .pass_seconds = {1.20, 1.19, 1.21, 1.20, 1.22, 1.18},
     .median_seconds = 1.20,
     .median_interval = std::pair{1.19, 1.21},
     .speed = "1.00",
     .verdict = "fastest"},
    {.name = "/a/folder/of/many/levels/and/a/long/name/slow.json",
     .detail = "3 passes; differs in display, standard output and the warm-up",
     .pass_seconds = {1.50, 1.47, 1.53},
     .median_seconds = 1.50,
     .median_interval = std::nullopt,
     .speed = "1.25",
     .verdict = "times slower (too few passes for an interval)"}};

TEST_F(ComparePictureTest, PutsEveryPassMedianAndIntervalOnTheAxis) {
  draw(two_rows);
  EXPECT_EQ(testing::shell_output("xmllint --noout " + testing::shell_quote(path_) +
                                  " 2>&1 && echo well-formed"),
            "well-formed\n");
  // 1.18 ... 1.53 in at most 8 ticks: 1.1 ... 1.6 by 0.1.
  EXPECT_EQ(read_back("count(//*[@class='tick'])"), "6");
  const double x_11 = tick_x("1.1");
  const double x_12 = tick_x("1.2");
  const double x_15 = tick_x("1.5");
  const double tenth = x_12 - x_11;
  EXPECT_GT(tenth, 0);

  EXPECT_EQ(read_back("count(//*[@class='pass'])"), "9");
  // The first row's dots: pass 1 (1.20) at the tick 1.2, pass 6 (1.18) 0.8 of a tenth on.
  EXPECT_NEAR(number("string(//*[@class='pass'][1]/@cx)"), x_12, 0.01);
  EXPECT_NEAR(number("string(//*[@class='pass'][6]/@cx)"), x_11 + 0.8 * tenth, 0.01);
  // The second row's first pass and its median at the tick 1.5, and below the first row's.
  EXPECT_NEAR(number("string(//*[@class='pass'][7]/@cx)"), x_15, 0.01);
  EXPECT_NEAR(number("string(//*[@class='median'][2]/@x1)"), x_15, 0.01);
  EXPECT_GT(number("string(//*[@class='pass'][7]/@cy)") - 24,
            number("string(//*[@class='pass'][1]/@cy)"));

  // One interval only, 1.19 ... 1.21, behind the first row's dots; none for three passes.
  EXPECT_EQ(read_back("count(//*[@class='interval'])"), "1");
  EXPECT_NEAR(number("string(//*[@class='interval']/@x)"), x_11 + 0.9 * tenth, 0.01);
  EXPECT_NEAR(number("string(//*[@class='interval']/@width)"), 0.2 * tenth, 0.01);
  EXPECT_EQ(read_back("count(//*[@class='interval']/following-sibling::*[@class='pass'])"), "9");
}

// The rows come in the order given, each with its speed; a long name keeps its end, which
// tells one path from another, and a long detail is whole, on lines of 40 characters at most.
TEST_F(ComparePictureTest, LabelsTheRowsInTheirOrder) {
  draw(two_rows);
  EXPECT_EQ(read_back("string(//*[@class='name'][1])"), "fast");
  EXPECT_EQ(read_back("string(//*[@class='name'][2])"), "…els/and/a/long/name/slow.json");
  EXPECT_EQ(read_back("string(//*[@class='detail'][2])"),
            "3 passes; differs in display, standard output and the warm-up");
  EXPECT_EQ(read_back("string(//*[@class='detail'][2]/*[1])"),
            "3 passes; differs in display, standard ");
  EXPECT_EQ(read_back("string(//*[@class='detail'][2]/*[2])"), "output and the warm-up");
  EXPECT_EQ(read_back("string(//*[@class='speed'][2])"), "1.25");
  EXPECT_EQ(read_back("string(//*[@class='verdict'][1])"), "fastest");
}

// A detail of many lines is there whole, a word longer than a line broken where the line is
// full; its row grows to hold it, so that the next row begins below its last line, and the
// picture grows with it.
TEST_F(ComparePictureTest, GrowsARowToHoldItsWholeDetail) {
  const std::string path = "/" + std::string(60, 'p') + "/run.json";
  const std::string detail = "10 passes; its run warned: outliers, high_load; the same file as " +
                             path + "; differs in display, standard output, warm-up";
  std::vector<PictureRow> rows = two_rows;
  draw(rows);
  const double height_before = number("string(/*/@height)");
  rows[0].detail = detail;
  draw(rows);
  EXPECT_EQ(read_back("string(//*[@class='detail'][1])"), detail);
  // "10 passes; its run warned: outliers, " (37), "high_load; the same file as " (28), the
  // path's first 40 characters, the rest of it with "; differs " (40), and "in display,
  // standard output, warm-up" (36).
  EXPECT_EQ(read_back("count(//*[@class='detail'][1]/*)"), "5");
  EXPECT_EQ(read_back("string(//*[@class='detail'][1]/*[3])"), path.substr(0, 40));
  EXPECT_EQ(read_back("string(//*[@class='detail'][1]/*[4])"), path.substr(40) + "; differs ");
  const double last_line = number("string(//*[@class='detail'][1]/*[5]/@y)");
  EXPECT_GT(number("string(//*[@class='name'][2]/@y)") - 13, last_line);
  EXPECT_NEAR(number("string(/*/@height)") - height_before, 4 * 14, 0.01);
}

// Where the ticks' texts are long, as they are over a narrow range, the axis takes fewer
// ticks, each text clear of its neighbours at 7 pixels a digit: 1 ... 1.0000000001 would
// take 6 ticks 92 pixels apart by 0.00000000002, too close for texts of 13 digits; by
// 0.00000000005 it takes 3, 230 apart. Two passes one double apart take the least step that
// the doubles there can tell.
TEST_F(ComparePictureTest, KeepsTheTicksTextsApart) {
  const struct {
    const char* name;
    double least, greatest;
    std::vector<std::string> texts;
  } cases[] = {
      {"narrow", 1.0, 1.0000000001, {"1.00000000000", "1.00000000005", "1.00000000010"}},
      {"one_double_apart",
       1.0,
       std::nextafter(1.0, 2.0),
       {"1.000000000000000", "1.000000000000001"}},
  };
  for (const auto& c : cases) {
    draw({{.name = "a",
           .detail = "2 passes",
           .pass_seconds = {c.least, c.greatest},
           .median_seconds = c.least,
           .median_interval = std::nullopt,
           .speed = "1.000",
           .verdict = "fastest"}});
    std::vector<std::string> texts;
    const int ticks = std::stoi(read_back("count(//*[@class='tick'])"));
    for (int i = 1; i <= ticks; ++i)
      texts.push_back(read_back("string(//*[@class='tick'][" + std::to_string(i) + "])"));
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

}  // namespace
}  // namespace quorlane
