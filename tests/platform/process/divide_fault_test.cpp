// The decode of a faulting divide instruction's divisor, on encodings worked out by hand from
// the processor manuals' rules: register and memory operands of every size, REX, SIB,
// RIP-relative addresses, AH … BH, the prefixes, and what the decode must not follow.
#include "platform/process/divide_fault.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quorlane {

void PrintTo(const Divisor& divisor, std::ostream* out) {
  constexpr const char* places[] = {"unknown", "value", "memory"};
  *out << places[static_cast<int>(divisor.place)] << std::hex << " value 0x" << divisor.value
       << " address 0x" << divisor.address << std::dec << " size " << divisor.size_bytes;
}

namespace {

struct Encoding {
  const char* instruction;
  std::vector<std::uint8_t> code;
  Divisor expected;
};

Divisor value(std::uint64_t divisor, unsigned size_bytes) {
  return {.place = Divisor::Place::value, .value = divisor, .size_bytes = size_bytes};
}

Divisor memory(std::uint64_t address, unsigned size_bytes) {
  return {.place = Divisor::Place::memory, .address = address, .size_bytes = size_bytes};
}

const Divisor unknown{};

void expect_decodes(const DivideFaultState& registers, const std::vector<Encoding>& encodings) {
  for (const Encoding& encoding : encodings) {
    DivideFaultState state = registers;
    state.code = encoding.code;
    EXPECT_EQ(decode_divisor(state), encoding.expected) << encoding.instruction;
  }
}

// Register n holds bytes whose high digit is n and whose low digit counts the byte from 1, so
// that each register and each of its bytes is told apart: rcx = 1817161514131211h.
DivideFaultState patterned_registers() {
  DivideFaultState state;
  for (std::uint64_t n = 0; n < 16; ++n)
    state.registers[n] = 0x0807060504030201 + n * 0x1010101010101010;
  return state;
}

TEST(DivideFaultTest, ARegisterDivisorIsReadAtTheOperandsSize) {
  expect_decodes(
      patterned_registers(),
      {
          {"idiv ecx", {0xF7, 0xF9}, value(0x14131211, 4)},
          {"div ecx", {0xF7, 0xF1}, value(0x14131211, 4)},
          {"idiv rcx", {0x48, 0xF7, 0xF9}, value(0x1817161514131211, 8)},
          {"idiv cx", {0x66, 0xF7, 0xF9}, value(0x1211, 2)},
          {"idiv cl", {0xF6, 0xF9}, value(0x11, 1)},
          {"div bl", {0xF6, 0xF3}, value(0x31, 1)},
          {"idiv rsp", {0x48, 0xF7, 0xFC}, value(0x4847464544434241, 8)},
          // REX.B: r8 … r15.
          {"idiv r9", {0x49, 0xF7, 0xF9}, value(0x9897969594939291, 8)},
          {"idiv r12d", {0x41, 0xF7, 0xFC}, value(0xC4C3C2C1, 4)},
          {"div r13w", {0x66, 0x41, 0xF7, 0xF5}, value(0xD2D1, 2)},
          {"idiv r8b", {0x41, 0xF6, 0xF8}, value(0x81, 1)},
          {"idiv r15b", {0x41, 0xF6, 0xFF}, value(0xF1, 1)},
          // Byte registers 4 … 7: AH, CH, DH, BH without REX; SPL, BPL, SIL, DIL with one.
          {"idiv ah", {0xF6, 0xFC}, value(0x02, 1)},
          {"idiv ch", {0xF6, 0xFD}, value(0x12, 1)},
          {"idiv dh", {0xF6, 0xFE}, value(0x22, 1)},
          {"idiv bh", {0xF6, 0xFF}, value(0x32, 1)},
          {"idiv spl", {0x40, 0xF6, 0xFC}, value(0x41, 1)},
          {"idiv dil", {0x40, 0xF6, 0xFF}, value(0x71, 1)},
          // REX.W outweighs 66h; REX.X and REX.R extend nothing here (REX.R not the opcode
          // extension); a segment or address-size prefix does nothing to a register.
          {"66h REX.W idiv rcx", {0x66, 0x48, 0xF7, 0xF9}, value(0x1817161514131211, 8)},
          {"REX.X idiv ecx", {0x42, 0xF7, 0xF9}, value(0x14131211, 4)},
          {"REX.R idiv ecx", {0x44, 0xF7, 0xF9}, value(0x14131211, 4)},
          {"FS idiv ecx", {0x64, 0xF7, 0xF9}, value(0x14131211, 4)},
          {"67h idiv ecx", {0x67, 0xF7, 0xF9}, value(0x14131211, 4)},
          // A REX prefix counts only right before the opcode; of two, the last.
          {"REX.W 66h idiv cx", {0x48, 0x66, 0xF7, 0xF9}, value(0x1211, 2)},
          {"REX.W REX.B idiv r9d", {0x48, 0x41, 0xF7, 0xF9}, value(0x94939291, 4)},
          {"REX 66h idiv bh", {0x40, 0x66, 0xF6, 0xFF}, value(0x32, 1)},
          // Thirteen prefixes make the longest instruction there is, fourteen one too long.
          {"thirteen 66h idiv cx",
           {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF7,
            0xF9},
           value(0x1211, 2)},
          {"fourteen 66h idiv cx",
           {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
            0xF7, 0xF9},
           unknown},
      });
}

TEST(DivideFaultTest, WhatIsNoDivideInstructionItCanFollowIsUnknown) {
  expect_decodes(patterned_registers(), {
                                            {"nothing", {}, unknown},
                                            {"F7 alone", {0xF7}, unknown},
                                            {"prefixes alone", {0x66, 0x48}, unknown},
                                            {"neg ecx", {0xF7, 0xD9}, unknown},
                                            {"imul ecx", {0xF7, 0xE9}, unknown},
                                            {"test cl, 0", {0xF6, 0xC1, 0x00}, unknown},
                                            {"add ecx, ecx", {0x01, 0xC9}, unknown},
                                            {"LOCK idiv ecx", {0xF0, 0xF7, 0xF9}, unknown},
                                            {"REP idiv ecx", {0xF3, 0xF7, 0xF9}, unknown},
                                            {"REPNE idiv ecx", {0xF2, 0xF7, 0xF9}, unknown},
                                        });
}

// Register n holds (n + 1) × 1000h: rax 1000h, rcx 2000h, … rsi 7000h, … r15 10000h; the
// instruction stands at 401000h and FS's base at 7F00'0000'0000h.
DivideFaultState address_registers() {
  DivideFaultState state;
  for (std::uint64_t n = 0; n < 16; ++n)
    state.registers[n] = (n + 1) * 0x1000;
  state.instruction_address = 0x401000;
  state.fs_base = 0x7F00'0000'0000;
  return state;
}

TEST(DivideFaultTest, AMemoryDivisorIsFoundAtItsEffectiveAddress) {
  expect_decodes(
      address_registers(),
      {
          {"idiv dword [rcx]", {0xF7, 0x39}, memory(0x2000, 4)},
          {"idiv qword [rcx]", {0x48, 0xF7, 0x39}, memory(0x2000, 8)},
          {"idiv word [rcx]", {0x66, 0xF7, 0x39}, memory(0x2000, 2)},
          {"idiv byte [rcx]", {0xF6, 0x39}, memory(0x2000, 1)},
          {"idiv dword [r9]", {0x41, 0xF7, 0x39}, memory(0xA000, 4)},
          // Displacements of 8 and 32 bits, sign-extended.
          {"div dword [rbx+10h]", {0xF7, 0x73, 0x10}, memory(0x4010, 4)},
          {"idiv dword [rbx-10h]", {0xF7, 0x7B, 0xF0}, memory(0x3FF0, 4)},
          {"idiv dword [rbx+12345h]", {0xF7, 0xBB, 0x45, 0x23, 0x01, 0x00}, memory(0x16345, 4)},
          {"idiv dword [rbx-1000h]", {0xF7, 0xBB, 0x00, 0xF0, 0xFF, 0xFF}, memory(0x3000, 4)},
          {"idiv dword [rax-2000h]",
           {0xF7, 0xB8, 0x00, 0xE0, 0xFF, 0xFF},
           memory(0xFFFF'FFFF'FFFF'F000, 4)},
          // rbp and r13 as a base take a displacement: mod 0 there is RIP-relative.
          {"idiv dword [rbp+0]", {0xF7, 0x7D, 0x00}, memory(0x6000, 4)},
          {"idiv dword [r13+0]", {0x41, 0xF7, 0x7D, 0x00}, memory(0xE000, 4)},
          // RIP-relative: from the next instruction's address, REX.B or not.
          {"idiv dword [rip+100h]", {0xF7, 0x3D, 0x00, 0x01, 0x00, 0x00}, memory(0x401106, 4)},
          {"REX.B idiv dword [rip+100h]",
           {0x41, 0xF7, 0x3D, 0x00, 0x01, 0x00, 0x00},
           memory(0x401107, 4)},
          {"idiv qword [rip-10h]", {0x48, 0xF7, 0x3D, 0xF0, 0xFF, 0xFF, 0xFF}, memory(0x400FF7, 8)},
          // SIB: base + index × scale; index 4 is none unless REX.X makes it r12; base 5 with
          // mod 0 is none, REX.B or not, and takes a 32-bit displacement.
          {"idiv dword [rbx+rsi*4]", {0xF7, 0x3C, 0xB3}, memory(0x20000, 4)},
          {"idiv dword [rbx+rsi*4+10h]", {0xF7, 0x7C, 0xB3, 0x10}, memory(0x20010, 4)},
          {"idiv dword [rsp]", {0xF7, 0x3C, 0x24}, memory(0x5000, 4)},
          {"idiv dword [rax], index 4 scale 2", {0xF7, 0x3C, 0x60}, memory(0x1000, 4)},
          {"idiv dword [rax+r12*2]", {0x42, 0xF7, 0x3C, 0x60}, memory(0x1B000, 4)},
          {"idiv dword [r12]", {0x41, 0xF7, 0x3C, 0x24}, memory(0xD000, 4)},
          {"idiv qword [r8+r9*8]", {0x4B, 0xF7, 0x3C, 0xC8}, memory(0x59000, 8)},
          {"idiv dword [rsi*8+100h]",
           {0xF7, 0x3C, 0xF5, 0x00, 0x01, 0x00, 0x00},
           memory(0x38100, 4)},
          {"REX.B idiv dword [rsi*8+100h]",
           {0x41, 0xF7, 0x3C, 0xF5, 0x00, 0x01, 0x00, 0x00},
           memory(0x38100, 4)},
          {"idiv dword [rbp+rsi*8+8]", {0xF7, 0x7C, 0xF5, 0x08}, memory(0x3E008, 4)},
          {"idiv dword [100h]", {0xF7, 0x3C, 0x25, 0x00, 0x01, 0x00, 0x00}, memory(0x100, 4)},
          // 67h cuts the effective address to 32 bits, a RIP-relative one too.
          {"idiv dword [eax-2000h]",
           {0x67, 0xF7, 0xB8, 0x00, 0xE0, 0xFF, 0xFF},
           memory(0xFFFF'F000, 4)},
          {"idiv dword [eip-80000000h]",
           {0x67, 0xF7, 0x3D, 0x00, 0x00, 0x00, 0x80},
           memory(0x8040'1007, 4)},
          {"idiv dword [rip-80000000h]",
           {0xF7, 0x3D, 0x00, 0x00, 0x00, 0x80},
           memory(0xFFFF'FFFF'8040'1006, 4)},
          // FS adds its base, after the cut to 32 bits; CS, SS, DS and ES add none.
          {"idiv dword fs:[rax]", {0x64, 0xF7, 0x38}, memory(0x7F00'0000'1000, 4)},
          {"idiv qword fs:[rax]", {0x64, 0x48, 0xF7, 0x38}, memory(0x7F00'0000'1000, 8)},
          {"idiv dword fs:[eax-2000h]",
           {0x64, 0x67, 0xF7, 0xB8, 0x00, 0xE0, 0xFF, 0xFF},
           memory(0x7F00'FFFF'F000, 4)},
          {"idiv dword ds:[rax]", {0x3E, 0xF7, 0x38}, memory(0x1000, 4)},
          {"idiv dword cs: es: ss:[rax]", {0x2E, 0x26, 0x36, 0xF7, 0x38}, memory(0x1000, 4)},
          // GS's base is not known here, nor an operand with both.
          {"idiv dword gs:[rax]", {0x65, 0xF7, 0x38}, unknown},
          {"idiv dword fs: gs:[rax]", {0x64, 0x65, 0xF7, 0x38}, unknown},
          // Cut short: the SIB byte or a displacement missing.
          {"idiv dword [rsp], no SIB", {0xF7, 0x3C}, unknown},
          {"idiv dword [rbx+10h], no displacement", {0xF7, 0x73}, unknown},
          {"idiv dword [rip+100h], half its displacement", {0xF7, 0x3D, 0x00, 0x01}, unknown},
      });
}

TEST(DivideFaultTest, AnOperandInFsIsUnknownWithoutFsBase) {
  DivideFaultState state = address_registers();
  state.fs_base.reset();
  expect_decodes(state, {
                            {"idiv dword fs:[rax]", {0x64, 0xF7, 0x38}, unknown},
                            {"idiv dword [rax]", {0xF7, 0x38}, memory(0x1000, 4)},
                        });
}

}  // namespace
}  // namespace quorlane
