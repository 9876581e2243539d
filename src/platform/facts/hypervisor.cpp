// The hypervisor from CPUID's leaves 1 and 0x40000000, or from /sys/class/dmi/id.
#include "platform/facts/hypervisor.h"

#include <array>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace quorlane {
namespace {

// Tells whether the machine is virtual in two steps: read_cpuid_hypervisor asks the processor, and
// hypervisor_fact words that answer or, where there is none, searches the firmware's texts under
// the given root. The CPUID answer is passed in, so hypervisor_fact depends on its arguments
// alone. "none" and "unnamed" are told facts; only the search of the firmware's texts can end
// untold.
constexpr std::string_view cpuid_source = "CPUID leaf 0x40000000";

// What firmware tables of virtual machines name, and the name the report gives each.
struct KnownMachine {
  std::string_view named;
  std::string_view hypervisor;
};
// Rows are tried from the top and the first one found anywhere in the text wins: a text with both
// "QEMU" and "KVM" is reported as QEMU.
constexpr std::array known_machines{
    KnownMachine{"QEMU", "QEMU"},
    KnownMachine{"KVM", "KVM"},
    KnownMachine{"VMware", "VMware"},
    KnownMachine{"VirtualBox", "VirtualBox"},
    KnownMachine{"innotek", "VirtualBox"},
    KnownMachine{"Xen", "Xen"},
    KnownMachine{"Virtual Machine", "Hyper-V"},
    KnownMachine{"Amazon EC2", "Amazon EC2"},
    KnownMachine{"Google Compute Engine", "Google Compute Engine"},
    KnownMachine{"Parallels", "Parallels"},
    KnownMachine{"BHYVE", "bhyve"},
};

}  // namespace

std::optional<CpuidHypervisor> read_cpuid_hypervisor() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return std::nullopt;
  CpuidHypervisor answer;
  answer.present = (ecx & (1u << 31)) != 0;
  // A clear bit is a definite no, returned with an empty vendor. Returning nullopt instead would
  // send hypervisor_fact on to the firmware's texts.
  if (!answer.present) return answer;
  // The hypervisor's leaves lie above the processor's own, so __get_cpuid, which checks the
  // processor's highest leaf, would refuse them.
  __cpuid(0x40000000, eax, ebx, ecx, edx);
  char signature[12];
  // The signature lies in EBX, ECX and EDX in this order, four bytes each: "KVMK", "VMKV" and "M"
  // with three NULs make "KVMKVMKVM" once the NULs are dropped.
  std::memcpy(signature, &ebx, 4);
  std::memcpy(signature + 4, &ecx, 4);
  std::memcpy(signature + 8, &edx, 4);
  for (const char c : signature) {
    if (c != '\0') answer.vendor.push_back(c);
  }
  // A signature of nothing but spaces becomes empty here and is then reported as "unnamed".
  while (!answer.vendor.empty() && answer.vendor.back() == ' ')
    answer.vendor.pop_back();
  return answer;
#else
  return std::nullopt;
#endif
}

HostFact hypervisor_fact(const std::optional<CpuidHypervisor>& cpuid, const FactFiles& files) {
  if (cpuid) {
    if (!cpuid->present) return HostFact::told(std::string("none"), "CPUID leaf 1, ECX bit 31");
    if (cpuid->vendor.empty()) {
      return HostFact::told(std::string("unnamed"), std::string(cpuid_source));
    }
    return HostFact::told(cpuid->vendor, std::string(cpuid_source));
  }
  std::string named, reasons;
  for (const char* path : {"/sys/class/dmi/id/sys_vendor", "/sys/class/dmi/id/product_name"}) {
    const FileText file = files.read(path);
    if (file.text) {
      // Both texts are joined into one before the search, so either file may hold the known name
      // and one readable file is enough.
      named += (named.empty() ? "" : " ") + first_line(*file.text);
    } else {
      reasons += (reasons.empty() ? "" : " and ") + file.problem;
    }
  }
  if (named.empty()) return HostFact::untold("no CPUID, and " + reasons);
  for (const KnownMachine& known : known_machines) {
    if (named.find(known.named) != std::string::npos) {
      return HostFact::told(std::string(known.hypervisor), "/sys/class/dmi/id");
    }
  }
  return HostFact::untold("no CPUID, and /sys/class/dmi/id names \"" + named +
                          "\", no hypervisor it knows");
}

}  // namespace quorlane
