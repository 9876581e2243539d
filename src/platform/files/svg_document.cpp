// Writing SVG: elements as text, numbers rounded to what a screen shows, outside text escaped.
#include "platform/files/svg_document.h"

#include <cmath>
#include <cstdio>

#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// The returned names are the values SVG defines for text-anchor, so text() and text_lines() write
// them without escaping.
const char* anchor_name(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::start:
      return "start";
    case TextAnchor::middle:
      return "middle";
    case TextAnchor::end:
      return "end";
  }
  // Reached only by a value outside the three enumerators; start is also SVG's own default.
  return "start";
}

// The leading blank lets calls be chained straight after an element's name or one another. The
// name goes in unescaped, so it must be a plain attribute name.
std::string attribute(std::string_view name, double value) {
  return " " + std::string(name) + "=\"" + svg_number(value) + "\"";
}

std::string class_attribute(std::string_view css_class) {
  return " class=\"" + svg_escaped(css_class) + "\"";
}

// XML 1.0's Char: tab, line feed, carriage return, and the code points from U+0020 on but for
// the surrogates, U+FFFE and U+FFFF.
constexpr bool xml_character(char32_t code_point) {
  return code_point == 0x9 || code_point == 0xA || code_point == 0xD ||
         (code_point >= 0x20 && code_point <= 0xD7FF) ||
         (code_point >= 0xE000 && code_point <= 0xFFFD) ||
         (code_point >= 0x10000 && code_point <= 0x10FFFF);
}

// Shown text (valid UTF-8, as shown_escaped leaves it) with each character that XML cannot
// hold written as the escapes of its bytes: each byte alone is not UTF-8, which
// shown_escaped writes as its escape.
std::string xml_characters_only(const std::string& shown) {
  std::string kept;
  kept.reserve(shown.size());
  // Steps by whole characters, so a sequence of several bytes is judged once, by its code point.
  for (std::size_t at = 0; at < shown.size();) {
    const ShownCharacter character = shown_character_at(shown, at);
    const std::string_view sequence = std::string_view(shown).substr(at, character.length);
    if (xml_character(character.code_point)) {
      kept += sequence;
    } else {
      // Given whole, the sequence would come back unchanged, being valid UTF-8. U+FFFE, the bytes
      // EF BF BE, thus becomes three escapes.
      for (std::size_t i = 0; i < sequence.size(); ++i)
        kept += shown_escaped(sequence.substr(i, 1));
    }
    at += character.length;
  }
  return kept;
}

}  // namespace

std::string svg_number(double value) {
  // Hundredths of a pixel are below anything a screen shows; -0 is written as 0.
  const double rounded = std::round(value * 100) / 100;
  char text[64];
  // The comparison with 0 also holds for -0: -0.004 rounds to -0 and is printed as 0.00.
  std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
  std::string number = text;
  // The two decimals always printed make the loop stop at the point at the latest, so zeros of the
  // whole part stay: 100.00 becomes 100. and then 100, while 12.50 becomes 12.5.
  while (number.back() == '0')
    number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

std::string svg_escaped(std::string_view text) {
  std::string escaped;
  // Entities come last, in one pass over the finished text, so the & of an entity is not escaped
  // again. Going byte by byte is sound because every byte of a longer UTF-8 sequence is 0x80 or
  // above and matches none of the four cases.
  for (const char c : xml_characters_only(shown_escaped(text))) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      // Needed because class_attribute puts the result between double quotes.
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

SvgDocument::SvgDocument(double width, double height, std::string_view title,
                         std::string_view style_sheet)
    : width_(width), height_(height) {
  // Both views are copied into head_ here, so neither has to outlive the constructor.
  head_ = "<title>" + svg_escaped(title) + "</title>\n<style>\n" + std::string(style_sheet) +
          "</style>\n";
}

void SvgDocument::rectangle(double x, double y, double width, double height,
                            std::string_view css_class) {
  elements_ += "<rect" + attribute("x", x) + attribute("y", y) + attribute("width", width) +
               attribute("height", height) + class_attribute(css_class) + "/>\n";
}

void SvgDocument::line(double x1, double y1, double x2, double y2, std::string_view css_class) {
  elements_ += "<line" + attribute("x1", x1) + attribute("y1", y1) + attribute("x2", x2) +
               attribute("y2", y2) + class_attribute(css_class) + "/>\n";
}

void SvgDocument::circle(double centre_x, double centre_y, double radius,
                         std::string_view css_class) {
  elements_ += "<circle" + attribute("cx", centre_x) + attribute("cy", centre_y) +
               attribute("r", radius) + class_attribute(css_class) + "/>\n";
}

void SvgDocument::text(double x, double y, std::string_view content, TextAnchor anchor,
                       std::string_view css_class) {
  elements_ += "<text" + attribute("x", x) + attribute("y", y) + " text-anchor=\"" +
               anchor_name(anchor) + "\"" + class_attribute(css_class) + ">" +
               svg_escaped(content) + "</text>\n";
}

void SvgDocument::text_lines(double x, double y, double line_height,
                             const std::vector<std::string>& lines, TextAnchor anchor,
                             std::string_view css_class) {
  elements_ += "<text" + attribute("x", x) + attribute("y", y) + " text-anchor=\"" +
               anchor_name(anchor) + "\"" + class_attribute(css_class) + ">";
  // Every line gets its own absolute x and y; without x, a line would start where the one before
  // it ended. With y 20 and line_height 14 the baselines are 20, 34 and 48. An empty list leaves
  // an empty text element.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    elements_ += "<tspan" + attribute("x", x) +
                 attribute("y", y + line_height * static_cast<double>(i)) + ">" +
                 svg_escaped(lines[i]) + "</tspan>";
  }
  elements_ += "</text>\n";
}

// Puts the text together afresh and changes nothing, so elements may still be added and the
// document taken again. The viewBox has the same size as the picture, which makes one user unit
// one pixel.
std::string SvgDocument::text_of_document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\"" +
         attribute("width", width_) + attribute("height", height_) + " viewBox=\"0 0 " +
         svg_number(width_) + " " + svg_number(height_) + "\">\n" + head_ + elements_ + "</svg>\n";
}

}  // namespace quorlane
