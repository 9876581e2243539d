// The state of one escape sequence at a time, from its ESC to its end.
#include "platform/console/late_answers.h"

namespace quorlane {
namespace {

constexpr char escape = '\x1b';
// Longer than any answer to the display's queries.
constexpr std::size_t max_answer_length = 256;

bool control_sequence_is_answer(const std::string& sequence) {
  // ESC [ parameters final
  const char final_byte = sequence.back();
  const bool private_marker = sequence.size() > 3 && sequence[2] == '?';
  if (private_marker) return final_byte == 'c' || final_byte == 'S';
  return final_byte == 't' && sequence.compare(2, 2, "6;") == 0;
}

}  // namespace

void LateAnswerFilter::take(char byte, std::string& keys) {
  const auto c = static_cast<unsigned char>(byte);
  if (held_.empty()) {
    if (byte == escape) {
      held_.push_back(byte);
    } else {
      keys.push_back(byte);
    }
    return;
  }
  held_.push_back(byte);
  if (held_.size() == 2) {
    if (byte != '[' && byte != '_') flush(keys);
    return;
  }
  if (held_.size() > max_answer_length) {
    flush(keys);
    return;
  }
  if (held_[1] == '[') {
    if (c >= 0x40 && c <= 0x7e) {
      if (control_sequence_is_answer(held_)) {
        held_.clear();
      } else {
        flush(keys);
      }
    } else if (c < 0x20 || c > 0x7e) {
      flush(keys);
    }
    return;
  }
  // A command string, APC ... ESC \, whose answers begin with G.
  const std::size_t size = held_.size();
  if (size >= 4 && held_[size - 2] == escape && byte == '\\') {
    if (held_[2] == 'G') {
      held_.clear();
    } else {
      flush(keys);
    }
  }
}

void LateAnswerFilter::flush(std::string& keys) {
  keys += held_;
  held_.clear();
}

}  // namespace quorlane
