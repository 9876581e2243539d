// The table of displays and the picture forms: what --display, --terminal-graphics, `auto` and
// the report read from their rows.
#include "platform/display/display_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/display/display.h"
#include "platform/display/picture_forms.h"
#include "platform/display/terminal_picture.h"

namespace quorlane {
namespace {

// A row's word is what --display takes and what the report names the display by: its backend
// must give the same name, or a run would be recorded as another display than the one asked
// for. Each word is the only one of its row, and none is taken for `auto`.
TEST(DisplayTableTest, EachRowHasAWordOfItsOwnThatItsBackendIsNamedBy) {
  std::set<std::string> words;
  for (const DisplayKind& kind : display_kinds()) {
    EXPECT_EQ(kind.backend({}).name(), kind.word);
    EXPECT_NE(kind.word, DisplayChoice::automatic.word);
    EXPECT_TRUE(words.insert(std::string(kind.word)).second) << kind.word;
    EXPECT_EQ(find_display_kind(kind.word), &kind);
  }
  EXPECT_EQ(find_display_kind("vga"), nullptr);
}

// `auto` ends at none at the latest, which is shown anywhere and without a screen: the display
// of the copies of --jobs, which refuses the displays that show one.
TEST(DisplayTableTest, AutoEndsInTheHeadlessDisplayThatCopiesTake) {
  const DisplayKind* const none = find_display_kind(DisplayChoice::none.word);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->can_show(none->backend({}), nullptr));
  EXPECT_FALSE(none->shows_frames);
  EXPECT_FALSE(shows_a_screen(DisplayChoice::none));
  EXPECT_FALSE(shows_a_screen(DisplayChoice::automatic));
  for (const DisplayKind& kind : display_kinds())
    EXPECT_EQ(shows_a_screen(DisplayChoice{kind.word}), kind.shows_frames) << kind.word;

  const auto choices = display_choices();
  ASSERT_EQ(choices.size(), display_kinds().size() + 1);
  EXPECT_EQ(choices.front().second, DisplayChoice::automatic);
  for (std::size_t i = 0; i < display_kinds().size(); ++i) {
    EXPECT_EQ(choices[i + 1].first, display_kinds()[i].word);
    EXPECT_EQ(choices[i + 1].second.word, display_kinds()[i].word);
  }
}

// --terminal-graphics takes auto, each picture form, then cells, and each word names its form
// back in the report.
TEST(PictureFormsTest, EachFormsWordNamesItBack) {
  const auto choices = terminal_graphics_choices();
  ASSERT_EQ(choices.size(), picture_forms().size() + 2);
  EXPECT_EQ(choices.front().second, TerminalGraphics::automatic);
  EXPECT_EQ(choices.back().second, TerminalGraphics::cells);
  std::set<std::string> words;
  for (const auto& [word, form] : choices) {
    EXPECT_EQ(terminal_graphics_name(form), word);
    EXPECT_TRUE(words.insert(std::string(word)).second) << word;
  }
  for (const PictureForm& form : picture_forms())
    EXPECT_EQ(find_picture_form(form.graphics()), &form);
  EXPECT_EQ(find_picture_form(TerminalGraphics::cells), nullptr);
  EXPECT_THROW(TerminalPicture{TerminalGraphics::cells}, std::invalid_argument);
}

// Every form draws a frame at the picture's corner, and its farewell takes the picture away as
// its removal does, whatever was cut short before it.
TEST(PictureFormsTest, EveryFormDrawsAtTheCornerAndItsFarewellRemovesThePicture) {
  Frame frame{};
  for (std::size_t i = 0; i < frame.pixels.size(); ++i)
    frame.pixels[i] = static_cast<std::uint8_t>(i % 251);
  for (const PictureForm& form : picture_forms()) {
    TerminalPicture picture(form.graphics());
    EXPECT_EQ(picture.form(), form.graphics());
    ASSERT_TRUE(picture.lay_out(80, 23, {8, 16}, max_pixel_picture)) << form.word;
    std::string out;
    ASSERT_TRUE(picture.encode(frame, out)) << form.word;
    const PixelPictureLayout& layout = picture.layout();
    EXPECT_TRUE(out.starts_with("\x1b[" + std::to_string(layout.row + 1) + ";" +
                                std::to_string(layout.column + 1) + "H\x1b"))
        << form.word;
    EXPECT_GT(out.size(), 1000u) << form.word;
    EXPECT_TRUE(picture.farewell().ends_with(picture.removal())) << form.word;
  }
}

// auto takes the first form in the table that the terminal offers; no form is offered by a
// terminal that says nothing of it, and each asks for its limit exactly where it reads one.
TEST(PictureFormsTest, AutoTakesTheFirstFormTheAnswersOffer) {
  TerminalAnswers everything{.complete = true, .kitty_graphics = true, .sixel = true};
  EXPECT_EQ(settle_terminal_graphics(TerminalGraphics::automatic, false, everything),
            picture_forms().front().graphics());
  for (const PictureForm& form : picture_forms()) {
    EXPECT_FALSE(form.offered(TerminalAnswers{.complete = true})) << form.word;
    EXPECT_EQ(form.limit == nullptr, !form.limit_question.any()) << form.word;
  }
}

}  // namespace
}  // namespace quorlane
