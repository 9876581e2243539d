// The forms that `quorlane history --format` writes the listing of runs in: a text table, JSON,
// CSV and an SVG picture of each machine's medians over time.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/history/history_store.h"

namespace quorlane {

struct HistoryFormat {
  std::string_view name;  // "text", as --format takes it
  // The whole listing of `runs` (newest first) in this form, ended by a line break.
  std::string (*write)(const std::vector<StoredRun>& runs);
};

// In the order that --format's help lists them; the first is the default.
extern const std::span<const HistoryFormat> history_formats;

std::string text_history(const std::vector<StoredRun>& runs);
std::string json_history(const std::vector<StoredRun>& runs);
std::string csv_history(const std::vector<StoredRun>& runs);
std::string svg_history(const std::vector<StoredRun>& runs);

}  // namespace quorlane
