// The decode of an x86-64 divide instruction as far as its divisor, after the encoding rules
// of the processor manuals (prefixes, REX, ModRM, SIB, displacement), and its use at a fault.
#include "platform/process/divide_fault.h"

#include <algorithm>
#include <cstring>

namespace quorlane {
namespace {

// An instruction longer than this raises an invalid-opcode fault, never a divide error.
constexpr std::size_t longest_instruction_bytes = 15;

constexpr std::uint8_t opcode_group_8_bit = 0xF6;
constexpr std::uint8_t opcode_group_wide = 0xF7;
constexpr unsigned extension_div = 6;
constexpr unsigned extension_idiv = 7;
// In ModRM.rm, the stack pointer's number says that a SIB byte follows; with mod 0, the base
// pointer's says RIP-relative in ModRM.rm and no base in SIB.base. In SIB.index, the stack
// pointer's (without REX.X) is no index.
constexpr unsigned register_stack_pointer = 4;
constexpr unsigned register_base_pointer = 5;

// The instruction's bytes, read one after another, never past the last that it may have.
class InstructionBytes {
 public:
  explicit InstructionBytes(std::span<const std::uint8_t> code) noexcept
      : code_(code.first(std::min(code.size(), longest_instruction_bytes))) {}

  bool next(std::uint8_t& byte) noexcept {
    if (read_ >= code_.size()) return false;
    byte = code_[read_++];
    return true;
  }

  // A displacement of `size_bytes` (1 or 4), little-endian, sign-extended.
  bool displacement(unsigned size_bytes, std::uint64_t& value) noexcept {
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < size_bytes; ++i) {
      std::uint8_t byte = 0;
      if (!next(byte)) return false;
      bits |= std::uint32_t{byte} << (8 * i);
    }
    value = size_bytes == 1
                ? static_cast<std::uint64_t>(std::int64_t{static_cast<std::int8_t>(bits)})
                : static_cast<std::uint64_t>(std::int64_t{static_cast<std::int32_t>(bits)});
    return true;
  }

  std::size_t length() const noexcept { return read_; }

 private:
  std::span<const std::uint8_t> code_;
  std::size_t read_ = 0;
};

struct Prefixes {
  bool operand_size = false;  // 66h
  bool address_size = false;  // 67h
  bool fs = false;            // 64h
  bool gs = false;            // 65h
  std::uint8_t rex = 0;       // 40h … 4Fh right before the opcode; 0 for none

  bool rex_w() const noexcept { return (rex & 0x08) != 0; }
  unsigned rex_x() const noexcept { return (rex & 0x02) != 0 ? 8 : 0; }
  unsigned rex_b() const noexcept { return (rex & 0x01) != 0 ? 8 : 0; }
};

// Takes `byte` into `prefixes` if it is one that the decode follows. A REX prefix counts only
// right before the opcode: one that a legacy prefix follows is ignored, as the processor does.
bool take_prefix(std::uint8_t byte, Prefixes& prefixes) noexcept {
  if (byte >= 0x40 && byte <= 0x4F) {
    prefixes.rex = byte;
    return true;
  }
  switch (byte) {
    case 0x66:
      prefixes.operand_size = true;
      break;
    case 0x67:
      prefixes.address_size = true;
      break;
    case 0x64:
      prefixes.fs = true;
      break;
    case 0x65:
      prefixes.gs = true;
      break;
    // CS, SS, DS and ES: no base in 64-bit mode.
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x26:
      break;
    // LOCK, REP and anything else: not followed.
    default:
      return false;
  }
  prefixes.rex = 0;
  return true;
}

std::uint64_t cut_to_size(std::uint64_t value, unsigned size_bytes) noexcept {
  return size_bytes == 8 ? value : value & ((std::uint64_t{1} << (8 * size_bytes)) - 1);
}

// The divisor in the register of ModRM.rm. Without a REX prefix, byte registers 4 … 7 are
// AH, CH, DH and BH, the second bytes of rax, rcx, rdx and rbx; with one, SPL, BPL, SIL, DIL.
Divisor register_divisor(const DivideFaultState& state, const Prefixes& prefixes, unsigned rm,
                         unsigned size_bytes) noexcept {
  std::uint64_t value = state.registers[rm | prefixes.rex_b()];
  if (size_bytes == 1 && prefixes.rex == 0 && rm >= 4) value = state.registers[rm - 4] >> 8;
  return {.place = Divisor::Place::value,
          .value = cut_to_size(value, size_bytes),
          .size_bytes = size_bytes};
}

}  // namespace

Divisor decode_divisor(const DivideFaultState& state) noexcept {
  InstructionBytes bytes(state.code);
  Prefixes prefixes;
  std::uint8_t opcode = 0;
  do {
    if (!bytes.next(opcode)) return {};
  } while (take_prefix(opcode, prefixes));
  if (opcode != opcode_group_8_bit && opcode != opcode_group_wide) return {};

  std::uint8_t modrm = 0;
  if (!bytes.next(modrm)) return {};
  const unsigned mod = modrm >> 6;
  const unsigned extension = (modrm >> 3) & 7;  // REX.R does not extend an opcode extension
  const unsigned rm = modrm & 7;
  if (extension != extension_div && extension != extension_idiv) return {};
  const unsigned size_bytes = opcode == opcode_group_8_bit ? 1
                              : prefixes.rex_w()           ? 8
                              : prefixes.operand_size      ? 2
                                                           : 4;
  if (mod == 3) return register_divisor(state, prefixes, rm, size_bytes);

  // The effective address: base + index × scale + displacement, each part where the encoding
  // has it.
  std::uint64_t address = 0;
  bool displacement_32 = mod == 2;
  bool relative_to_next_instruction = false;
  if (rm == register_stack_pointer) {
    std::uint8_t sib = 0;
    if (!bytes.next(sib)) return {};
    const unsigned scale_shift = sib >> 6;
    const unsigned index = ((sib >> 3) & 7) | prefixes.rex_x();
    const unsigned base = sib & 7;
    if (index != register_stack_pointer) address += state.registers[index] << scale_shift;
    if (mod == 0 && base == register_base_pointer)
      displacement_32 = true;
    else
      address += state.registers[base | prefixes.rex_b()];
  } else if (mod == 0 && rm == register_base_pointer) {
    displacement_32 = true;
    relative_to_next_instruction = true;
  } else {
    address += state.registers[rm | prefixes.rex_b()];
  }
  if (mod == 1 || displacement_32) {
    std::uint64_t displacement = 0;
    if (!bytes.displacement(mod == 1 ? 1 : 4, displacement)) return {};
    address += displacement;
  }
  if (relative_to_next_instruction) address += state.instruction_address + bytes.length();
  // The address-size prefix cuts the effective address to 32 bits, RIP-relative ones too.
  if (prefixes.address_size) address &= 0xFFFF'FFFF;
  if (prefixes.gs || (prefixes.fs && !state.fs_base)) return {};
  if (prefixes.fs) address += *state.fs_base;
  return {.place = Divisor::Place::memory, .address = address, .size_bytes = size_bytes};
}

DivisorFound divisor_at_fault(const ucontext_t& context) noexcept {
  const greg_t* gregs = context.uc_mcontext.gregs;
  DivideFaultState state;
  const int numbered[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                          REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
  for (std::size_t i = 0; i < state.registers.size(); ++i)
    state.registers[i] = static_cast<std::uint64_t>(gregs[numbered[i]]);
  state.instruction_address = static_cast<std::uint64_t>(gregs[REG_RIP]);
  // The processor fetched the instruction, so each of its bytes is readable, and the decode
  // reads no byte past them. FS is not changed on the way into a handler, and FS:0 holds the
  // thread pointer itself, FS's base, as the x86-64 TLS ABI lays it out.
  state.code = {reinterpret_cast<const std::uint8_t*>(state.instruction_address),
                longest_instruction_bytes};
  std::uint64_t fs_base = 0;
  asm("movq %%fs:0, %0" : "=r"(fs_base));
  state.fs_base = fs_base;

  const Divisor divisor = decode_divisor(state);
  switch (divisor.place) {
    case Divisor::Place::value:
      return divisor.value == 0 ? DivisorFound::zero : DivisorFound::nonzero;
    case Divisor::Place::memory: {
      // The instruction read its operand before it faulted: it is there to read again.
      std::uint64_t value = 0;
      std::memcpy(&value, reinterpret_cast<const void*>(divisor.address), divisor.size_bytes);
      return value == 0 ? DivisorFound::zero : DivisorFound::nonzero;
    }
    case Divisor::Place::unknown:
      break;
  }
  return DivisorFound::unknown;
}

}  // namespace quorlane
