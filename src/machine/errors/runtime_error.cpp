// The message table and the error report.
#include "machine/errors/runtime_error.h"

#include <atomic>
#include <cctype>
#include <cfenv>
#include <charconv>

namespace quorlane {
namespace {

struct MessageRecord {
  std::uint16_t number;
  std::string_view text;
};

// All texts that the program can show, searched from the top; FFFFh ends the table.
constexpr MessageRecord message_table[] = {
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x100B, "Division by zero"},
    {0x10FF, "Unprintable error"},
    {0x8006, "Press any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0xFFFF, {}},
};

std::string_view find_message(std::uint16_t number) noexcept {
  for (const MessageRecord& record : message_table) {
    if (record.number == 0xFFFF) break;
    if (record.number == number) return record.text;
  }
  return {};
}

// The site of the last operation of the benchmark's sequence that noted one. Written by the
// benchmark's thread and read by its own SIGFPE handler, so it only needs to be a whole
// value when the signal arrives.
std::atomic<std::uint32_t> last_call_site{0};

void append(ReportLine& line, std::string_view text) noexcept {
  for (char c : text) {
    if (line.length < sizeof line.text) line.text[line.length++] = c;
  }
}

// Four upper-case hexadecimal digits, leading zeros written.
void append_hex(ReportLine& line, std::uint16_t value) noexcept {
  char digits[4] = {'0', '0', '0', '0'};
  char text[4];
  const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  const auto count = static_cast<std::size_t>(end - text);
  for (std::size_t i = 0; i < count; ++i) {
    digits[sizeof digits - count + i] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  }
  append(line, {digits, sizeof digits});
}

}  // namespace

std::string_view message_text(std::uint16_t message_number) noexcept {
  std::uint16_t number = message_number;
  if (number < 0x1000) {
    number = static_cast<std::uint16_t>(0x1000 + number);
  } else if (number < 0x8000) {
    return find_message(message_unprintable_error);
  }
  const std::string_view text = find_message(number);
  return text.empty() ? find_message(message_unprintable_error) : text;
}

ReportLine format_report_line(std::uint16_t error_number, CallSite site) noexcept {
  ReportLine line;
  append(line, "\r\n");
  append(line, message_text(error_number));
  append(line, message_text(message_in));
  append(line, message_text(message_module));
  append(line, module_name);
  append(line, message_text(message_at_address));
  append_hex(line, site.segment);
  append(line, ":");
  append_hex(line, site.offset);
  append(line, "\r\n");
  return line;
}

void raise_flagged_arithmetic_fault() noexcept {
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
  if (std::fetestexcept(FE_DIVBYZERO))
    raise_runtime_error(error_division_by_zero, noted_call_site());
  if (std::fetestexcept(FE_INVALID | FE_OVERFLOW)) {
    raise_runtime_error(error_overflow, noted_call_site());
  }
#endif
}

void note_call_site(CallSite site) noexcept {
  if (arithmetic_faults_by_flags) [[unlikely]]
    raise_flagged_arithmetic_fault();
  last_call_site.store(static_cast<std::uint32_t>(site.segment) << 16 | site.offset,
                       std::memory_order_relaxed);
}

CallSite noted_call_site() noexcept {
  const std::uint32_t packed = last_call_site.load(std::memory_order_relaxed);
  return {static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint16_t>(packed)};
}

}  // namespace quorlane
