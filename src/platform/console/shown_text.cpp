// Escaping for messages, byte by byte with UTF-8 checked.
#include "platform/console/shown_text.h"

#include <algorithm>
#include <cstdint>

namespace quorlane {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, 0 if it is not one (a
// stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut end).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint8_t second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Whether the code point, as its UTF-8 bytes, is one of the controls of bidirectional text
// (U+061C, U+200E, U+200F, U+202A ... U+202E, U+2066 ... U+2069): shown as they are, they
// would turn the rest of the line around, so that a path could read as something else.
bool bidirectional_control(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(sequence[i]); };
  if (sequence.size() == 2) return byte(0) == 0xD8 && byte(1) == 0x9C;
  if (sequence.size() != 3 || byte(0) != 0xE2) return false;
  if (byte(1) == 0x80)
    return byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE);
  return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
}

void append_hex_escape(std::string& out, std::uint8_t byte) {
  static constexpr char digits[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 0x0F]);
}

}  // namespace

std::string shown_escaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8_sequence_length(text, at);
      // U+0080 ... U+009F, the C1 controls, are C2 80 ... C2 9F.
      const bool c1_control =
          length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) <= 0x9F;
      if (length == 0 || c1_control || bidirectional_control(text.substr(at, length))) {
        const std::size_t escaped = length == 0 ? 1 : length;
        for (std::size_t i = 0; i < escaped; ++i) {
          append_hex_escape(shown, static_cast<std::uint8_t>(text[at + i]));
        }
        at += escaped;
      } else {
        shown.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    switch (byte) {
      case '\t':
        shown += "\\t";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\\':
        shown += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          append_hex_escape(shown, byte);
        } else {
          shown.push_back(static_cast<char>(byte));
        }
    }
    ++at;
  }
  return shown;
}

ShownCharacter shown_character_at(std::string_view shown, std::size_t at) noexcept {
  const auto lead = static_cast<unsigned char>(shown[at]);
  const std::size_t length = std::min<std::size_t>(lead < 0x80   ? 1
                                                   : lead < 0xE0 ? 2
                                                   : lead < 0xF0 ? 3
                                                                 : 4,
                                                   shown.size() - at);
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i)
    code_point = (code_point << 6) | (static_cast<unsigned char>(shown[at + i]) & 0x3F);
  return {.code_point = code_point, .length = length};
}

}  // namespace quorlane
