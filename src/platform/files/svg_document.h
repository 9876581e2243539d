// An SVG picture put together element by element and written as one standalone document:
// shapes and text in user units (pixels), styled by classes of one style sheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlane {

enum class TextAnchor { start, middle, end };

class SvgDocument {
 public:
  // A picture of `width` × `height` pixels, its `title` (for readers and tools, escaped), and
  // the CSS that styles the classes its elements name: the program's own, written as it stands,
  // so it holds neither < nor &.
  SvgDocument(double width, double height, std::string_view title, std::string_view style_sheet);

  // Each element is drawn over those added before it. `css_class` is the program's own (one
  // class name or several, apart by blanks); text from outside goes only into `content`.
  void rectangle(double x, double y, double width, double height, std::string_view css_class);
  void line(double x1, double y1, double x2, double y2, std::string_view css_class);
  void circle(double centre_x, double centre_y, double radius, std::string_view css_class);
  // `content` on one line with its baseline at `y`, placed at `x` by `anchor`. Control
  // characters, bytes that are not UTF-8 and characters that XML cannot hold are shown
  // escaped (as in messages), so that any text makes well-formed XML.
  void text(double x, double y, std::string_view content, TextAnchor anchor,
            std::string_view css_class);
  // One text of several `lines`, the first with its baseline at `y` and each further one
  // `line_height` below it, all placed at `x` by `anchor`: its character data is the lines
  // one after another, as a reader that takes the text out gets it.
  void text_lines(double x, double y, double line_height, const std::vector<std::string>& lines,
                  TextAnchor anchor, std::string_view css_class);

  // The whole document: the XML declaration, the <svg> element and what was added.
  std::string text_of_document() const;

 private:
  double width_ = 0;
  double height_ = 0;
  std::string head_;      // <title> and <style>
  std::string elements_;  // in the order added
};

// `value` in user units with at most two decimals and no trailing zeros ("12.5", "-3", "0").
std::string svg_number(double value);

// `text` as the character data of an element or an attribute's value: shown escaped as in
// messages (control characters and bytes that are not UTF-8 as \xHH), then each character
// that XML 1.0 does not allow in a document (U+FFFE and U+FFFF) as the escapes of its bytes
// too, and &, <, > and " as entities.
std::string svg_escaped(std::string_view text);

}  // namespace quorlane
