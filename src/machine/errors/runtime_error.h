// Numbered run-time errors: the message table and the report that ends the program.
#pragma once

#include <cfenv>
#include <cstdint>
#include <string_view>

#include "machine/errors/call_site.h"

namespace quorlane {

inline constexpr std::uint16_t error_illegal_function_call = 5;
inline constexpr std::uint16_t error_overflow = 6;
inline constexpr std::uint16_t error_division_by_zero = 11;

inline constexpr std::uint16_t message_unprintable_error = 0x10FF;
inline constexpr std::uint16_t message_prompt = 0x8006;
inline constexpr std::uint16_t message_in = 0x8008;
inline constexpr std::uint16_t message_module = 0x800B;
inline constexpr std::uint16_t message_at_address = 0x800C;

// The benchmark's module name as the report prints it: seven characters and one blank.
inline constexpr std::string_view module_name = "MORVEL3 ";

// The text for a message number: below 1000h an error number (looked up as 1000h + n),
// 1000h ... 7FFFh has no text, 8000h and up is taken as it is. A number without a text of
// its own gives the text of 10FFh, "Unprintable error".
std::string_view message_text(std::uint16_t message_number) noexcept;

// The report line of an error, from its leading line end to its closing one.
struct ReportLine {
  char text[96] = {};
  std::uint8_t length = 0;
  std::string_view view() const noexcept { return {text, length}; }
};
ReportLine format_report_line(std::uint16_t error_number, CallSite site) noexcept;

// Reports error `error_number` as called from `site` and ends the program with exit code 255
// (the report and the end belong to the program's life cycle, which defines it).
[[noreturn]] void raise_runtime_error(std::uint16_t error_number, CallSite site);

// The location that an arithmetic fault is reported at: the last operation of the
// benchmark's sequence that recorded its site. Every operation of the sequence notes its site
// as it begins.
void note_call_site(CallSite site) noexcept;
CallSite noted_call_site() noexcept;

// Where the processor cannot trap arithmetic faults, the exception flags tell of them
// instead: with this set (by start-up, from what the host can do), each noted call site and
// the end of the sequence first look at the flags. An invalid operation or an overflow since
// the last look raises error 6, a division by zero error 11, at the site noted before.
inline bool arithmetic_faults_by_flags = false;
void raise_flagged_arithmetic_fault() noexcept;

// Whether the floating-point environment has those three flags at all: the standard defines
// each macro exactly where the exception is supported. WebAssembly has none; there the
// explicit checks of the operations (checked_arithmetic.h, round_to_int16, plot_point) find
// every fault that the operations can meet.
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
inline constexpr bool exception_flags_available = true;
#else
inline constexpr bool exception_flags_available = false;
#endif

}  // namespace quorlane
