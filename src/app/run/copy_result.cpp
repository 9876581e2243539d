// The lines of a copy's result: numbers in hexadecimal floating point or decimal integers,
// apart by blanks, the result's text last since it begins with a blank of its own.
#include "app/run/copy_result.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchmark/named_totals.h"

namespace quorlane {
namespace {

// Turns a series of passes into lines of text and parses such text back, so that one process can
// hand it to another through a pipe. Writing puts down a started line, a line for each counted
// pass, a stopped line where the series is not complete, and an end line. Reading splits the text
// at its newlines and takes the numbers off the front of a line one by one, so both sides must
// keep the same order of fields. Text that breaks the form gives no series at all, not a part of
// one.
constexpr std::string_view started_key = "started ";
constexpr std::string_view pass_key = "pass ";
constexpr std::string_view stopped_line = "stopped";
constexpr std::string_view end_line = "end";

void append_double(std::string& line, double value) {
  // The hexadecimal form loses no bits, so strtod gives back the very same double: 0.5 is written
  // as "0x1p-1 ". Its longest output fits well within the 64 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "%a ", value);
  line += text;
}

void append_count(std::string& line, std::uint64_t value) {
  line += std::to_string(value);
  line += ' ';
}

// What may be unknown is "-" where it is.
constexpr std::string_view unknown_field = "-";

void append_optional_double(std::string& line, const std::optional<double>& value) {
  if (value) {
    append_double(line, *value);
  } else {
    line += std::string(unknown_field) + " ";
  }
}

// Reads the numbers at the front of `line`, each followed by one blank, and leaves the rest.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : rest_(line) {}

  bool read_double(double& value) {
    const std::string field = next();
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    // The whole field must be used up, so "1.5x" fails. An empty field needs its own test, because
    // strtod then stops at the start, which is also the end.
    return !field.empty() && end == field.c_str() + field.size();
  }
  bool read_count(std::uint64_t& value) {
    const std::string field = next();
    char* end = nullptr;
    value = std::strtoull(field.c_str(), &end, 10);
    // strtoull takes a minus sign and wraps the value round, so "-1" would read as the largest
    // count; a leading '-' is therefore refused.
    return !field.empty() && field[0] != '-' && end == field.c_str() + field.size();
  }
  bool read_optional_double(std::optional<double>& value) {
    // The blank is part of the test: "- " is the unknown value, while a negative number such as
    // "-0x1p+0 " has a digit after its sign and goes on to read_double.
    if (rest_.starts_with(std::string(unknown_field) + " ")) {
      rest_.remove_prefix(unknown_field.size() + 1);
      value.reset();
      return true;
    }
    double number = 0;
    if (!read_double(number)) return false;
    value = number;
    return true;
  }
  bool read_word(std::string& value) {
    value = next();
    return !value.empty();
  }
  std::string_view rest() const { return rest_; }

 private:
  // Takes the text up to the next blank and drops that one blank. Without a blank left, the
  // remainder is thrown away and the empty result makes the caller fail, so even the last field
  // read this way needs a blank behind it.
  std::string next() {
    const std::size_t blank = rest_.find(' ');
    if (blank == std::string_view::npos) {
      rest_ = {};
      return {};
    }
    // A copy, because strtod and strtoull need a terminating null, which a view into the line does
    // not have.
    std::string field(rest_.substr(0, blank));
    rest_.remove_prefix(blank + 1);
    return field;
  }
  std::string_view rest_;
};

std::optional<MeasuredPass> read_pass(std::string_view line) {
  MeasuredPass pass;
  RunResult& result = pass.result;
  RunTotals& totals = result.totals;
  PassUsage& usage = pass.usage;
  std::uint64_t switches = 0;
  FieldReader fields(line);
  const auto read_totals = [&] {
    for (const NamedTotal& total : named_totals) {
      if (!fields.read_count(totals.*total.member)) return false;
    }
    return true;
  };
  // The && chain reads from left to right and stops at the first failure; its order is the order
  // in which copy_result_text writes the fields.
  const bool read =
      fields.read_double(result.monotonic_seconds) && fields.read_double(result.start_time) &&
      fields.read_double(result.end_time) && fields.read_double(result.seconds) && read_totals() &&
      fields.read_double(usage.user_seconds) && fields.read_double(usage.system_seconds) &&
      fields.read_count(switches) && fields.read_optional_double(usage.steal_seconds) &&
      fields.read_word(pass.drawing_digest);
  if (!read) return std::nullopt;
  usage.involuntary_context_switches = static_cast<std::int64_t>(switches);
  // Only the one blank after the digest has been taken, so a text that begins with a blank keeps
  // it: "ab  12.3" gives the digest "ab" and the text " 12.3".
  result.text = std::string(fields.rest());
  return pass;
}

}  // namespace

std::string copy_result_text(const PassSeries& series) {
  std::string text(started_key);
  append_optional_double(text, series.load_average);
  // Stands last on its line and is read back as the rest of it, so it may hold blanks but no
  // newline.
  text += series.started_at + "\n";
  for (const MeasuredPass& pass : series.counted) {
    const RunResult& result = pass.result;
    const RunTotals& totals = result.totals;
    std::string line(pass_key);
    append_double(line, result.monotonic_seconds);
    append_double(line, result.start_time);
    append_double(line, result.end_time);
    append_double(line, result.seconds);
    for (const NamedTotal& total : named_totals)
      append_count(line, totals.*total.member);
    append_double(line, pass.usage.user_seconds);
    append_double(line, pass.usage.system_seconds);
    append_count(line, static_cast<std::uint64_t>(pass.usage.involuntary_context_switches));
    append_optional_double(line, pass.usage.steal_seconds);
    line += pass.drawing_digest + " " + result.text + "\n";
    text += line;
  }
  if (!series.complete) text += std::string(stopped_line) + "\n";
  return text + std::string(end_line) + "\n";
}

std::optional<PassSeries> read_copy_result(std::string_view text) {
  PassSeries series;
  bool started = false;
  while (!text.empty()) {
    const std::size_t line_end = text.find('\n');
    // A last line without its newline was cut off on the way, so the whole text is refused.
    if (line_end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, line_end);
    text.remove_prefix(line_end + 1);
    if (!started) {
      if (!line.starts_with(started_key)) return std::nullopt;
      FieldReader fields(line.substr(started_key.size()));
      if (!fields.read_optional_double(series.load_average)) return std::nullopt;
      series.started_at = std::string(fields.rest());
      started = true;
    } else if (line == stopped_line && series.complete) {
      // A second stopped line no longer meets the condition above and is refused further down as a
      // line that is no pass.
      series.complete = false;
    } else if (line == end_line) {
      // The end line must be the last of the text, and a series without a counted pass is refused
      // even when it is otherwise whole.
      if (!text.empty() || series.counted.empty()) return std::nullopt;
      return series;
    } else if (!line.starts_with(pass_key)) {
      return std::nullopt;
    } else if (std::optional<MeasuredPass> pass = read_pass(line.substr(pass_key.size()))) {
      series.counted.push_back(std::move(*pass));
    } else {
      return std::nullopt;
    }
  }
  // The text ran out before an end line, as when the writer ended halfway; empty text comes here
  // too.
  return std::nullopt;
}

}  // namespace quorlane
