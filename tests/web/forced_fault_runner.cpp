// The forced arithmetic faults of tests/support/forced_faults.h on the web host, where there are
// neither traps nor exception flags and GoogleTest's death tests have no processes to fork:
// each start of the module runs one case through the program's own start-up and end, and the test
// (tests/web/forced_faults.test.mjs) reads its report and exit status.
//   quorlane_forced_faults.wasm list            the cases: kind, index, message, name
//   quorlane_forced_faults.wasm checked INDEX   a forced fault through the checked arithmetic
//   quorlane_forced_faults.wasm operation INDEX an operation given operands it must refuse
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "machine/errors/runtime_error.h"
#include "machine/lifecycle/program.h"
#include "machine/screen/screen.h"
#include "support/forced_faults.h"

namespace {

using namespace quorlane;

void (*chosen_fault)() = nullptr;

void reset_nothing() noexcept {}

// The checked forms are found at the site noted before them, as a trap would report them.
void run_checked_fault() {
  note_call_site(CallSite(0x1234, 0x5678, 0));
  chosen_fault();
}

void run_operation_fault() {
  set_screen_mode(13);
  chosen_fault();
}

void list_cases() {
  int index = 0;
  for (const testing::ForcedFault& c : testing::forced_faults)
    std::printf("checked\t%d\t%s\t%s\n", index++, c.message, c.name);
  index = 0;
  for (const testing::OperationFault& c : testing::operation_faults)
    std::printf("operation\t%d\t%s\t%s\n", index++, c.message, c.name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    list_cases();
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
    chosen_fault = testing::operation_faults[index].operation;
    start_program({.reset_machine = reset_nothing, .run = run_operation_fault});
  }
  return 2;
}
