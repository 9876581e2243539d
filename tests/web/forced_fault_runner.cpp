// The forced arithmetic faults of tests/support/forced_faults.h as a program: on the web host,
// where there are neither traps nor exception flags and GoogleTest's death tests have no
// processes to fork, and natively against the tests' fake host, with the faults found the same
// way. Each start runs one case through the program's own start-up and end, and the tests read
// its report and exit status, and compare every call site's address from build to build.
//   quorlane_forced_faults list              the cases: kind, index, message, site, name
//   quorlane_forced_faults sites             every call site: file, name, address
//   quorlane_forced_faults checked INDEX     a forced fault through the checked arithmetic
//   quorlane_forced_faults operation INDEX   an operation given operands it must refuse
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "benchmark/call_sites.h"
#include "machine/errors/runtime_error.h"
#include "machine/lifecycle/program.h"
#include "machine/screen/screen.h"
#include "support/forced_faults.h"

namespace {

using namespace quorlane;

constexpr CallSiteTable runner_call_sites("forced_fault_runner.cpp",
                                          {"set_screen_mode", "note_call_site"});

void (*chosen_fault)() = nullptr;
const testing::OperationFault* chosen_operation = nullptr;

void reset_nothing() noexcept {}

// The checked forms are found at the site noted before them, as a trap would report them.
void run_checked_fault(void*) {
  note_call_site(runner_call_sites["note_call_site"]);
  chosen_fault();
}

void run_operation_fault(void*) {
  set_screen_mode(13, runner_call_sites["set_screen_mode"]);
  chosen_operation->operation(chosen_operation->site);
}

void print_address(CallSite site) {
  std::printf("%04X:%04X", site.segment, site.offset);
}

template <std::size_t site_count>
void list_sites(const CallSiteTable<site_count>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::printf("%.*s\t%.*s\t", static_cast<int>(table.file_name().size()),
                table.file_name().data(), static_cast<int>(table.name(i).size()),
                table.name(i).data());
    print_address(table.site(i));
    std::printf("\n");
  }
}

void list_cases() {
  int index = 0;
  for (const testing::ForcedFault& c : testing::forced_faults) {
    std::printf("checked\t%d\t%s\t", index++, c.message);
    print_address(runner_call_sites["note_call_site"]);
    std::printf("\t%s\n", c.name);
  }
  index = 0;
  for (const testing::OperationFault& c : testing::operation_faults) {
    std::printf("operation\t%d\t%s\t", index++, c.message);
    print_address(c.site);
    std::printf("\t%s\n", c.name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    list_cases();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "sites") == 0) {
    list_sites(workload_call_sites);
    list_sites(presentation_call_sites);
    list_sites(testing::operation_fault_call_sites);
    list_sites(runner_call_sites);
    return 0;
  }
  if (argc != 3) return 2;
  const long index = std::strtol(argv[2], nullptr, 10);
  if (std::strcmp(argv[1], "checked") == 0 && index >= 0 &&
      index < static_cast<long>(std::size(testing::forced_faults))) {
    chosen_fault = testing::forced_faults[index].checked;
    start_program({.reset_machine = reset_nothing, .run = run_checked_fault});
  }
  if (std::strcmp(argv[1], "operation") == 0 && index >= 0 &&
      index < static_cast<long>(std::size(testing::operation_faults))) {
    chosen_operation = &testing::operation_faults[index];
    start_program({.reset_machine = reset_nothing, .run = run_operation_fault});
  }
  return 2;
}
