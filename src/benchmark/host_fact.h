// One fact the host tells about itself, as plain data: its value and the file or instruction it
// came from, or, where the host does not tell, no value and the reason why.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quorlane {

struct HostFact {
  // std::monostate: not told.
  using Value = std::variant<std::monostate, bool, double, std::string>;
  Value value;
  std::string source;  // where a told value was read: "/proc/cpuinfo", "CPUID leaf 0x40000000"
  std::string reason;  // why an untold one is not: "/sys/.../boost is missing"

  static HostFact told(Value value, std::string source) {
    return {.value = std::move(value), .source = std::move(source), .reason = {}};
  }
  static HostFact untold(std::string reason) {
    return {.value = {}, .source = {}, .reason = std::move(reason)};
  }
  bool is_told() const noexcept { return !std::holds_alternative<std::monostate>(value); }
  friend bool operator==(const HostFact&, const HostFact&) = default;
};

// A fact under its key in the report ("boost", "smt", "video_driver", ...).
struct NamedFact {
  std::string key;
  HostFact fact;
  friend bool operator==(const NamedFact&, const NamedFact&) = default;
};

}  // namespace quorlane
