// The location of a call in the benchmark's sequence, as an error report prints it (SSSS:OOOO).
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace quorlane {

// A call site names the place in the benchmark's code from which an operation was called.
// It is formed at compile time from the caller's file name (without its folder, so that
// every checkout of the sources gives the same value), line and column, and so stays the
// same from build to build and run to run. Operations take it as a defaulted last argument
// `CallSite site = {}`, which the compiler fills in with the location of each call.
struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  consteval CallSite(std::source_location location = std::source_location::current())
      : segment(segment_of(location.file_name())),
        offset(static_cast<std::uint16_t>(location.line() * 64u + location.column() % 64u)) {}

  constexpr CallSite(std::uint16_t segment_value, std::uint16_t offset_value, int)
      : segment(segment_value), offset(offset_value) {}

  friend constexpr bool operator==(const CallSite&, const CallSite&) = default;

 private:
  // FNV-1a over the file's own name, folded to 12 bits and placed above the low
  // paragraphs, so that segments read like the load addresses of a small program.
  static consteval std::uint16_t segment_of(std::string_view path) {
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>(0x1000u + ((hash ^ (hash >> 12) ^ (hash >> 24)) & 0x0FFFu));
  }
};

}  // namespace quorlane
