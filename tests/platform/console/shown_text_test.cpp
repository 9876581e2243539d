// Text shown in messages: nothing in it can act on the terminal, and each escape is one byte.
#include "platform/console/shown_text.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

TEST(ShownTextTest, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"report.json", "report.json"},
      {"", ""},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[31mred\x07", "\\x1b[31mred\\x07"},
      {std::string_view("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      // UTF-8 stays, but not its C1 controls (U+009B is a CSI to some terminals).
      {"caf\xc3\xa9 \xe2\x96\x80 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x96\x80 \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"\xc2\xa0", "\xc2\xa0"},
      // Bytes that are not UTF-8, one escape each: a lone 9B (an 8-bit CSI), a cut sequence,
      // an overlong form, a surrogate, and a value past U+10FFFF.
      {"\x9b"
       "2J",
       "\\x9b2J"},
      {"cut\xe2\x96", "cut\\xe2\\x96"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      // The controls of bidirectional text, which would show the rest of a line reversed
      // (U+202E), embedded or isolated; the characters beside them stay.
      {"gpj.\xe2\x80\xaetxt", "gpj.\\xe2\\x80\\xaetxt"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xac",
       "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xac"},
      {"\xe2\x81\xa6\xe2\x81\xa9\xd8\x9c", "\\xe2\\x81\\xa6\\xe2\\x81\\xa9\\xd8\\x9c"},
      {"\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_escaped(c.text), c.shown) << shown_escaped(c.text);
  }
}

}  // namespace
}  // namespace quorlane
