// What the module imports from the JavaScript that runs it (web/site/module_host.js), in the
// page's worker or under Node: the page's display, keyboard and clocks, and the run's record.
// Standard output and the end of the process are WASI's, through wasi-libc.
#pragma once

#include <cstdint>

#define QUORLANE_PAGE_IMPORT(name) __attribute__((import_module("quorlane"), import_name(#name)))

namespace quorlane::page {

// Bit 0: a keyboard (or a touch screen) is there; bit 1: the page shows the screen, so that
// the text goes there and not to standard output.
inline constexpr std::uint32_t has_keyboard = 1;
inline constexpr std::uint32_t shows_screen = 2;
QUORLANE_PAGE_IMPORT(console_state) std::uint32_t console_state();

// The screen is up: the page may read the 64,000 bytes of video memory and the 768 colour
// registers at these addresses of the module's memory from now on, at any time.
QUORLANE_PAGE_IMPORT(display_up)
void display_up(const volatile void* video_memory, const volatile void* dac_registers);

// An error report follows on standard output.
QUORLANE_PAGE_IMPORT(error_report_begins) void error_report_begins();

// Keys (and taps) that have gone down since the page began: a count that only grows.
QUORLANE_PAGE_IMPORT(key_count) std::uint32_t key_count();
// Waits until the count differs from `seen` or `milliseconds` have passed; gives the count.
QUORLANE_PAGE_IMPORT(wait_for_keys)
std::uint32_t wait_for_keys(std::uint32_t seen, std::uint32_t milliseconds);

// The local time of day: hour << 24 | minute << 16 | second << 8 | hundredths.
QUORLANE_PAGE_IMPORT(time_of_day) std::uint32_t time_of_day();
// Seconds on the page's monotonic clock (performance.now()).
QUORLANE_PAGE_IMPORT(monotonic_seconds) double monotonic_seconds();

// The build that runs, for the report: version, source revision (empty where the build did not
// know it), compiler, build type and compiler flags.
QUORLANE_PAGE_IMPORT(describe_build)
void describe_build(const char* version, std::uint32_t version_length, const char* revision,
                    std::uint32_t revision_length, const char* compiler,
                    std::uint32_t compiler_length, const char* build_type,
                    std::uint32_t build_type_length, const char* flags, std::uint32_t flags_length);

// The pass's record, right after its result line and outside its measured span; the page takes
// the drawing's digest from video memory as it stands then.
QUORLANE_PAGE_IMPORT(pass_result)
void pass_result(const char* text, std::uint32_t text_length, double seconds,
                 double monotonic_seconds, std::uint64_t viewports, std::uint64_t viewport_attempts,
                 std::uint64_t random_draws, std::uint64_t points_plotted,
                 std::uint64_t points_inside);

}  // namespace quorlane::page

#undef QUORLANE_PAGE_IMPORT
