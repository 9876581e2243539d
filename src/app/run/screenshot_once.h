// The --screenshot, taken once: when the final wait begins, when an error report is written,
// or when Ctrl-C has stopped a series of passes.
#pragma once

#include "platform/files/output_file.h"

namespace quorlane {

class ScreenshotOnce {
 public:
  // `file` is the run plan's; it outlives this.
  explicit ScreenshotOnce(OutputFile& file) noexcept : file_(file) {}
  ScreenshotOnce(const ScreenshotOnce&) = delete;
  ScreenshotOnce& operator=(const ScreenshotOnce&) = delete;

  // Writes the frame as it stands to the file, the first time it is called, where one was
  // asked for. What standard output holds goes first, where the screen does not stand over it:
  // a screenshot written into standard output comes after the transcript.
  void take() noexcept;

 private:
  OutputFile& file_;
  bool taken_ = false;
};

}  // namespace quorlane
