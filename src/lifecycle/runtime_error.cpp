// The message table and the error report.
#include "lifecycle/runtime_error.h"

#include <atomic>

#include "lifecycle/program.h"
#include "platform/arithmetic.h"
#include "platform/output.h"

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
    {0x9A04, "R6004\r\n- MS-DOS 2.10 or later required"},
    {0x9AFF, "\r\nrun-time error "},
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

void append_hex(ReportLine& line, std::uint16_t value) noexcept {
  constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    const char digit[1] = {digits[(value >> shift) & 0xF]};
    append(line, {digit, 1});
  }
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

void raise_runtime_error(std::uint16_t error_number, CallSite site) {
  if (!begin_error_report(error_number)) {
    // A second error while the first is being reported or the machine given back: the
    // termination already under way finishes the job.
    finish_interrupted_termination();
  }
  establish_arithmetic_settings();
  write_output(format_report_line(error_number, site).view());
  terminate_program();
}

void note_call_site(CallSite site) noexcept {
  last_call_site.store(static_cast<std::uint32_t>(site.segment) << 16 | site.offset,
                       std::memory_order_relaxed);
}

CallSite noted_call_site() noexcept {
  const std::uint32_t packed = last_call_site.load(std::memory_order_relaxed);
  return CallSite(static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint16_t>(packed), 0);
}

}  // namespace quorlane
