// The table of picture forms: kitty's graphics protocol, then sixel.
#include "platform/display/picture_forms.h"

#include <array>

#include "platform/display/kitty_image.h"
#include "platform/display/sixel_image.h"

namespace quorlane {
namespace {

constexpr std::array forms{
    // Asked by its own query, which a terminal that shows it answers OK.
    PictureForm{.word = "kitty",
                .detection = {.kitty = true},
                .offered = [](const TerminalAnswers& answers) { return answers.kitty_graphics; },
                .limit_question = {},
                .limit = nullptr,
                .encoder = []() -> std::unique_ptr<PictureEncoder> {
                  return std::make_unique<KittyEncoder>();
                }},
    // Told by the device attributes (4); the largest image is asked only of a terminal that
    // has said it shows sixel, as others may not know the question.
    PictureForm{.word = "sixel",
                .detection = {},
                .offered = [](const TerminalAnswers& answers) { return answers.sixel; },
                .limit_question = {.sixel_limit = true},
                .limit = [](const TerminalAnswers& answers) { return answers.sixel_limit; },
                .encoder = []() -> std::unique_ptr<PictureEncoder> {
                  return std::make_unique<SixelEncoder>();
                }},
};

}  // namespace

std::span<const PictureForm> picture_forms() noexcept {
  return forms;
}

const PictureForm* find_picture_form(TerminalGraphics graphics) noexcept {
  for (const PictureForm& form : forms) {
    if (form.graphics() == graphics) return &form;
  }
  return nullptr;
}

}  // namespace quorlane
