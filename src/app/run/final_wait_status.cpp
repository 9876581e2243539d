// The final wait's status, held until the wait has begun.
#include "app/run/final_wait_status.h"

#include <optional>
#include <utility>

namespace quorlane {
namespace {

std::optional<RunStatus> held;

}  // namespace

void hold_final_wait_status(const RunStatus& status) {
  held = status;
}

void show_final_wait_status() {
  if (!held) return;
  set_run_status(*held);
  held.reset();
}

}  // namespace quorlane
