// Late answers of a terminal told from keys, byte by byte.
#include "platform/console/late_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlane {
namespace {

// Runs terminal input through LateAnswerFilter one byte at a time and checks which bytes come out
// as keys. take holds back a sequence once it has begun, then drops it as an answer or passes its
// bytes on; flush releases what is still held at the end.
TEST(LateAnswerFilterTest, DropsAnswersAndKeepsKeys) {
  struct Case {
    const char* name;
    std::string input;
    std::string keys;  // what comes out as keys, the flush after the input included
  };
  // The final letter alone does not decide: a report ending in t is dropped when it starts with 6
  // and kept when it starts with 8.
  const Case cases[] = {
      {"device attributes", "\x1b[?62;4;22c", ""},
      {"sixel geometry", "\x1b[?2;0;800;640S", ""},
      {"cell size", "\x1b[6;16;8t", ""},
      {"kitty answer", "\x1b_Gi=31;OK\x1b\\", ""},
      {"answers around a key", "\x1b[?62;22cx\x1b_Gi=31;ENOENT\x1b\\", "x"},
      {"plain keys", "abc\r", "abc\r"},
      {"an arrow key", "\x1b[A", "\x1b[A"},
      {"a function key", "\x1b[15~", "\x1b[15~"},
      {"Alt and a letter",
       "\x1b"
       "a",
       "\x1b"
       "a"},
      {"the Escape key alone", "\x1b", "\x1b"},
      {"a window report", "\x1b[8;40;100t", "\x1b[8;40;100t"},
      {"another string", "\x1b_Xyz\x1b\\", "\x1b_Xyz\x1b\\"},
      {"a sequence cut by a control", "\x1b[?62\x03", "\x1b[?62\x03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LateAnswerFilter filter;
    std::string keys;
    for (const char byte : c.input)
      filter.take(byte, keys);
    // A lone Escape comes out only here, since take holds it as the possible start of a sequence.
    filter.flush(keys);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(LateAnswerFilterTest, HoldsABegunSequenceUntilItEnds) {
  LateAnswerFilter filter;
  std::string keys;
  filter.take('\x1b', keys);
  filter.take('[', keys);
  EXPECT_TRUE(filter.holding());
  EXPECT_EQ(keys, "");
  for (const char byte : std::string("?62;4c"))
    filter.take(byte, keys);
  EXPECT_FALSE(filter.holding());
  EXPECT_EQ(keys, "");
}

}  // namespace
}  // namespace quorlane
