// A history run's report read for compare: the operand's number, the store opened to be read,
// and the report as it was kept.
#include "app/compare/history_input.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/history/history_store.h"

namespace quorlane {
namespace {

// The latest runs that @N counts back through: as many as an int holds.
constexpr std::int64_t max_listed_latest = 1'000'000'000;

// Decimal digits from 1 up, no sign, no leading zero.
std::optional<std::int64_t> positive_number(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || text[0] == '0' || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

}  // namespace

bool names_history_run(std::string_view operand) noexcept {
  return operand.starts_with('@');
}

std::optional<std::string> history_run_text(std::string_view operand, std::string& reason) {
  constexpr std::string_view id_prefix = "@id:";
  const bool by_id = operand.starts_with(id_prefix);
  const std::optional<std::int64_t> number =
      positive_number(operand.substr(by_id ? id_prefix.size() : 1));
  if (!number || (!by_id && *number > max_listed_latest)) {
    reason =
        "it names no run of the history: use @N for the N-th latest run (@1 the latest) "
        "or @id:ID for the run of that id";
    return std::nullopt;
  }
  const std::optional<std::string> path = history_path();
  std::error_code error;
  if (!path || !std::filesystem::exists(*path, error)) {
    reason = "the history holds no runs";
    return std::nullopt;
  }
  std::unique_ptr<HistoryStore> store = HistoryStore::open(*path, false, reason);
  if (!store) {
    reason = "the history '" + *path + "' cannot be used: " + reason;
    return std::nullopt;
  }
  std::optional<std::int64_t> id = number;
  if (!by_id) id = store->latest(static_cast<int>(*number), reason);
  if (!id) return std::nullopt;
  return store->report(*id, reason);
}

}  // namespace quorlane
