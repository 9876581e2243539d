// Reading the terminal's answers to the image queries, and the form chosen from them.
#include "platform/display/terminal_graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorlane {
namespace {

// Feeds `bytes` to a reader; how many bytes it took before it had the device attributes
// whole (all of them when it never did) goes to `taken`.
TerminalAnswers read_answers(std::string_view bytes, std::size_t* taken = nullptr) {
  TerminalAnswerReader reader;
  std::size_t count = 0;
  while (count < bytes.size()) {
    if (reader.take(bytes[count++])) break;
  }
  if (taken != nullptr) *taken = count;
  return reader.answers();
}

constexpr std::string_view kitty_ok = "\x1b_Gi=31;OK\x1b\\";
// As kitty 0.26 and xterm -ti vt340 answer the primary device attributes.
constexpr std::string_view kitty_attributes = "\x1b[?62;c";
constexpr std::string_view vt340_attributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";

TEST(TerminalGraphicsTest, ReadsWholeAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    TerminalAnswers expected;
  };
  const Case cases[] = {
      {"kitty",
       std::string(kitty_ok) + "\x1b[6;18;9t" + std::string(kitty_attributes),
       {.complete = true, .kitty_graphics = true, .cell = {9, 18}}},
      {"xterm as a VT340",
       "\x1b[?2;0;480;312S" + std::string(vt340_attributes),
       {.complete = true, .sixel = true, .sixel_limit = {480, 312}}},
      {"neither", "\x1b[?1;2c", {.complete = true}},
      // Keys typed before the answers, and answers to other questions, are passed over.
      {"among keys",
       "ab\x1b[A" + std::string(kitty_ok) + "\r" + std::string(vt340_attributes),
       {.complete = true, .kitty_graphics = true, .sixel = true}},
      // An image error, another query's id, or a sixel limit that failed: not a yes.
      {"kitty error",
       "\x1b_Gi=31;EINVAL:bad\x1b\\" + std::string(kitty_attributes),
       {.complete = true}},
      {"other id", "\x1b_Gi=310;OK\x1b\\" + std::string(kitty_attributes), {.complete = true}},
      // Half a kitty answer, cut off by the next escape, is no yes.
      {"kitty cut short",
       "\x1b_Gi=31;OK" + std::string(vt340_attributes),
       {.complete = true, .sixel = true}},
      {"limit failed",
       "\x1b[?2;3;0S" + std::string(vt340_attributes),
       {.complete = true, .sixel = true}},
      // Cell sizes of no terminal's are garbage.
      {"cell of zero", "\x1b[6;0;9t\x1b[?62c", {.complete = true}},
      {"huge cell", "\x1b[6;99999;9t\x1b[?62c", {.complete = true}},
      // XTVERSION's device control string, beside kitty's answer or alone; an empty
      // one or one cut off by the next escape names nothing.
      {"version",
       "\x1bP>|kitty(0.26.5)\x1b\\" + std::string(kitty_ok) + "\x1b[?62;c",
       {.complete = true, .kitty_graphics = true, .version = "kitty(0.26.5)"}},
      {"xterm's version",
       "\x1bP>|XTerm(379)\x1b\\" + std::string(vt340_attributes),
       {.complete = true, .sixel = true, .version = "XTerm(379)"}},
      {"version empty", "\x1bP>|\x1b\\\x1b[?62c", {.complete = true}},
      {"version cut short", "\x1bP>|kitty\x1b[?62c", {.complete = true}},
      {"other string", "\x1bP1$r0m\x1b\\\x1b[?62c", {.complete = true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_answers(c.bytes), c.expected) << c.name;
  }
}

TEST(TerminalGraphicsTest, GarbageAndHalfAnswersAreNoAnswer) {
  const std::string cases[] = {
      "",
      "garbage \x01\x02\xff and more",
      // Cut short: before the device attributes end, or before they begin.
      std::string(kitty_ok),
      std::string(kitty_ok) + "\x1b[?62;",
      "\x1b[?63;1;2;4",
      // Damaged: not the private form, not numbers, broken by another escape.
      "\x1b[62;4c",
      "\x1b[?6x;4c",
      "\x1b[?63;\x1b"
      "4c",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(read_answers(bytes), TerminalAnswers{}) << ::testing::PrintToString(bytes);
  }
}

TEST(TerminalGraphicsTest, StopsRightAfterTheDeviceAttributes) {
  // What comes after the answers is a key for the program, not the reader's to take.
  const std::string bytes = std::string(vt340_attributes) + "xyz";
  std::size_t taken = 0;
  EXPECT_TRUE(read_answers(bytes, &taken).sixel);
  EXPECT_EQ(taken, vt340_attributes.size());
}

TEST(TerminalGraphicsTest, MultiplexersFromTheEnvironment) {
  EXPECT_TRUE(inside_terminal_multiplexer("/tmp/tmux-0/default,1,0", nullptr, "xterm"));
  EXPECT_TRUE(inside_terminal_multiplexer(nullptr, "1234.pts-0.host", "xterm"));
  EXPECT_TRUE(inside_terminal_multiplexer(nullptr, nullptr, "screen.xterm-256color"));
  EXPECT_TRUE(inside_terminal_multiplexer(nullptr, nullptr, "tmux-256color"));
  EXPECT_FALSE(inside_terminal_multiplexer("", "", "xterm-kitty"));
  EXPECT_FALSE(inside_terminal_multiplexer(nullptr, nullptr, nullptr));
}

TEST(TerminalGraphicsTest, ChoosesKittyThenSixelThenCells) {
  constexpr TerminalGraphics automatic = TerminalGraphics::automatic;
  constexpr TerminalGraphics cells = TerminalGraphics::cells;
  constexpr TerminalGraphics kitty{"kitty"};
  constexpr TerminalGraphics sixel{"sixel"};
  const TerminalAnswers both{.complete = true, .kitty_graphics = true, .sixel = true};
  const TerminalAnswers sixel_only{.complete = true, .sixel = true};
  const TerminalAnswers plain{.complete = true};
  const TerminalAnswers silent{};
  struct Case {
    TerminalGraphics requested;
    bool multiplexer;
    TerminalAnswers answers;
    TerminalGraphics expected;
  };
  const Case cases[] = {
      {automatic, false, both, kitty},
      {automatic, false, sixel_only, sixel},
      {automatic, false, plain, cells},
      {automatic, false, silent, cells},
      // tmux and screen pass the answers on but not the images.
      {automatic, true, both, cells},
      // Named, a form is used as named, whatever the terminal says.
      {sixel, false, silent, sixel},
      {kitty, true, sixel_only, kitty},
      {cells, false, both, cells},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settle_terminal_graphics(c.requested, c.multiplexer, c.answers), c.expected)
        << terminal_graphics_name(c.requested) << " " << c.multiplexer;
  }
}

TEST(TerminalGraphicsTest, QueriesEndWithTheDeviceAttributes) {
  EXPECT_EQ(terminal_queries(false, false, false), "\x1b[c");
  const std::string all = terminal_queries(true, true, true);
  EXPECT_TRUE(all.starts_with("\x1b_Gi=31,")) << ::testing::PrintToString(all);
  EXPECT_NE(all.find("\x1b[16t"), std::string::npos);
  EXPECT_NE(all.find("\x1b[?2;1;0S"), std::string::npos);
  EXPECT_TRUE(all.ends_with("\x1b[c"));
  EXPECT_EQ(terminal_queries(false, false, false, true), "\x1b[>0q\x1b[c");
}

}  // namespace
}  // namespace quorlane
