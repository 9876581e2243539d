// A terminal's answers to the display's queries that arrive after their bound, told from keys
// typed meanwhile: an answer is dropped, anything else is a key.
#pragma once

#include <string>

namespace quorlane {

// Reads bytes as they arrive. The answers it knows are the device attributes and the sixel
// geometry (CSI ? ... c, CSI ? ... S), the cell size (CSI 6 ; ... t) and the kitty graphics
// answer (APC G ... ST); any other byte, or sequence, is what a key sends.
class LateAnswerFilter {
 public:
  // Takes one byte; appends to `keys` the bytes that turned out to be keys.
  void take(char byte, std::string& keys);
  // Nothing has come for a while: a sequence begun and not finished was a key after all (the
  // Escape key, perhaps with another).
  void flush(std::string& keys);
  // Whether a sequence has begun and is not yet finished.
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;  // the sequence being read, from its ESC
};

}  // namespace quorlane
