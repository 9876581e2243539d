// The divisor of an x86-64 divide instruction that raised a divide error, which the processor
// raises alike for a zero divisor and for a quotient too large for its type.
#pragma once

#include <signal.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quorlane {

// The instruction at a divide error and the processor's state there.
struct DivideFaultState {
  // The bytes from the faulting instruction on; only those that belong to it are read.
  std::span<const std::uint8_t> code;
  std::uint64_t instruction_address = 0;
  // The general registers in the numbering of the instruction encoding: rax, rcx, rdx, rbx,
  // rsp, rbp, rsi, rdi, then r8 … r15.
  std::array<std::uint64_t, 16> registers{};
  // FS's base, for an operand in thread-local storage; none where it is not known.
  std::optional<std::uint64_t> fs_base;
};

// Where the divisor stands: its value, from a register, cut to the operand's size; or the
// address of the operand in memory. Unknown for anything the decode does not take for a divide
// instruction it can follow.
struct Divisor {
  enum class Place { unknown, value, memory };
  Place place = Place::unknown;
  std::uint64_t value = 0;
  std::uint64_t address = 0;
  unsigned size_bytes = 0;  // 1, 2, 4 or 8

  bool operator==(const Divisor&) const = default;
};

// Decodes the instruction of `state` as far as the divisor of DIV or IDIV (F6 /6, F6 /7,
// F7 /6, F7 /7), after the operand-size, address-size and segment prefixes and a REX prefix.
// Any other prefix or instruction, more bytes than an instruction may have, an operand in
// GS, or one in FS with its base unknown is unknown. Pure: it reads nothing but `state`.
Divisor decode_divisor(const DivideFaultState& state) noexcept;

enum class DivisorFound { zero, nonzero, unknown };

// Whether the divide instruction at which the signal of `context` was raised divided by zero,
// reading a divisor in memory where the instruction read it. Async-signal-safe; for the thread
// that faulted, in its SIGFPE handler.
DivisorFound divisor_at_fault(const ucontext_t& context) noexcept;

}  // namespace quorlane
