// SVG written element by element: numbers as a screen needs them, and any outside text kept
// well-formed, as an XML parser (xmllint) reads it back.
#include "platform/files/svg_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(SvgDocumentTest, WritesNumbersToHundredthsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.5, "12.5"}, {3, "3"}, {100, "100"},  {2.3456, "2.35"},
               {-3.2, "-3.2"}, {0, "0"}, {-0.001, "0"}, {0.999, "1"}};
  for (const auto& c : cases)
    EXPECT_EQ(svg_number(c.value), c.text) << c.value;
}

TEST(SvgDocumentTest, EscapesMarkupControlsAndBytesThatAreNotUtf8) {
  EXPECT_EQ(svg_escaped("a<b & \"c\" > d"), "a&lt;b &amp; &quot;c&quot; &gt; d");
  EXPECT_EQ(svg_escaped("red\x1b[31m\xff…"), "red\\x1b[31m\\xff…");
  // XML holds no U+FFFE and U+FFFF, UTF-8 as they are; it holds the characters beside them.
  EXPECT_EQ(svg_escaped("a\uFFFEb\uFFFF\uFFFD\U0001FFFE"),
            "a\\xef\\xbf\\xbeb\\xef\\xbf\\xbf\uFFFD\U0001FFFE");
}

// Text that would break the markup, or that XML does not allow at all (a NUL, an escape, a
// byte that is not UTF-8, a surrogate, U+FFFE and U+FFFF), in the title, a text, the lines
// of a text and a class, makes a document that a parser reads, and reads back as the text
// shown escaped; the characters at the edges of what XML allows are kept.
TEST(SvgDocumentTest, MakesAWellFormedDocumentOfAnyText) {
  using namespace std::string_literals;
  const std::string edges = "\uD7FF\uE000\uFFFD\U00010000\U0010FFFF";
  const std::string hostile =
      "</text><script>&amp;\"'\0\x1b"s + "\xc3(" + "€" + "\xed\xa0\x80" + "\uFFFE\uFFFF" + edges;
  SvgDocument document(320.5, 200, hostile, ".dot { fill: #3b6ea8; }\n");
  document.rectangle(0, 0, 320.5, 200, "background");
  document.line(10, 190, 310, 190, "axis");
  document.circle(50.25, 100, 3, "dot");
  document.text(160, 20, hostile, TextAnchor::middle, "label");
  document.text_lines(10, 40, 14, {"first \uFFFE", hostile}, TextAnchor::start, "lines");
  const std::string path = testing::temporary_path("document.svg");
  std::ofstream(path) << document.text_of_document();

  using testing::shell_output;
  using testing::shell_quote;
  EXPECT_EQ(shell_output("xmllint --noout " + shell_quote(path) + " 2>&1 && echo well-formed"),
            "well-formed\n");
  const auto read_back = [&](const std::string& xpath) {
    std::string value =
        shell_output("xmllint --xpath " + shell_quote(xpath) + " " + shell_quote(path));
    if (!value.empty() && value.back() == '\n') value.pop_back();  // the line break it adds
    return value;
  };
  const std::string shown =
      "</text><script>&amp;\"'\\x00\\x1b\\xc3(€\\xed\\xa0\\x80"
      "\\xef\\xbf\\xbe\\xef\\xbf\\xbf" +
      edges;
  EXPECT_EQ(read_back("string(//*[local-name()='text'])"), shown);
  EXPECT_EQ(read_back("string(//*[local-name()='title'])"), shown);
  // The lines one after another, each at its own baseline.
  EXPECT_EQ(read_back("string(//*[@class='lines'])"), "first \\xef\\xbf\\xbe" + shown);
  EXPECT_EQ(read_back("string(//*[@class='lines']/*[2]/@y)"), "54");
  EXPECT_EQ(read_back("string(/*/@viewBox)"), "0 0 320.5 200");
  EXPECT_EQ(read_back("string(//*[local-name()='circle']/@cx)"), "50.25");
  EXPECT_EQ(read_back("string(//*[local-name()='text']/@text-anchor)"), "middle");
  EXPECT_EQ(read_back("count(/*/*)"), "7");  // title, style and the five shapes, in order
  EXPECT_EQ(read_back("name(/*/*[3])"), "rect");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace quorlane
