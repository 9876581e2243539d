// Whether the machine is virtual and whose: the processor's own word (CPUID), else the
// firmware's tables (DMI) where the processor has no such instruction.
#pragma once

#include <optional>
#include <string>

#include "benchmark/host_fact.h"
#include "platform/facts/fact_files.h"

namespace quorlane {

// What CPUID tells: leaf 1's hypervisor bit (ECX bit 31) and, with it, the vendor signature of
// leaf 0x40000000 ("KVMKVMKVM", "Microsoft Hv", "VMwareVMware"), its NULs dropped.
struct CpuidHypervisor {
  bool present = false;
  std::string vendor;
};

// This processor's answer; none off x86, where there is no CPUID.
std::optional<CpuidHypervisor> read_cpuid_hypervisor();

// The hypervisor: from `cpuid` where there is one ("none" without the bit); else from DMI's
// sys_vendor and product_name where they name a known hypervisor (QEMU, KVM, VMware,
// VirtualBox, Xen, Hyper-V, ...). A text.
HostFact hypervisor_fact(const std::optional<CpuidHypervisor>& cpuid, const FactFiles& files);

}  // namespace quorlane
