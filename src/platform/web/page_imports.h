// What the module imports from the JavaScript that runs it (web/site/module_host.js), in the
// page's worker or under Node: the page's display, keyboard and clocks, what it alone knows for
// the report, and the run's result and report.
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

// How the page is to show the screen, before it comes up: video memory's width and height in
// pixels, and at `widened_components` the `component_count` 8-bit values that the colour
// registers' 6-bit components stand for, as the native display widens them.
QUORLANE_PAGE_IMPORT(describe_screen)
void describe_screen(std::uint32_t width, std::uint32_t height,
                     const std::uint8_t* widened_components, std::uint32_t component_count);

// A fact of the host that runs the module, as the page or Node knows it, by its key in the
// report's host: "processor_model", "processor_count", "operating_system", "kernel",
// "memory_bytes" or "user_agent". Writes as much of its UTF-8 text (a number's in decimal) as
// `capacity` takes into `text`; gives its whole length, or unknown_fact where it is not known.
inline constexpr std::uint32_t unknown_fact = 0xffffffff;
QUORLANE_PAGE_IMPORT(host_fact)
std::uint32_t host_fact(const char* key, std::uint32_t key_length, char* text,
                        std::uint32_t capacity);

// Writes into `digest` the 32 bytes of the SHA-256 of the `size` bytes at `bytes`, made by the
// page's crypto (the module has none of its own).
QUORLANE_PAGE_IMPORT(sha256)
void sha256(const volatile void* bytes, std::uint32_t size, std::uint8_t* digest);

// The pass's result as printed and the run's report, right after its result line and outside
// its measured span.
QUORLANE_PAGE_IMPORT(pass_result)
void pass_result(const char* text, std::uint32_t text_length, const char* report,
                 std::uint32_t report_length);

}  // namespace quorlane::page

#undef QUORLANE_PAGE_IMPORT
