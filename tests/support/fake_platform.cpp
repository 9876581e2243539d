// The fake host: machine/platform.h answered from settings, with nothing of the real host.
#include "support/fake_platform.h"

#include <unistd.h>

#include <algorithm>

#include "machine/keys/key_wait.h"

namespace quorlane {
namespace {

// Tests set the answers through fake_platform, the host functions give them back, and one shared
// object holds both these settings and the counts of what was asked. The object outlives a single
// test, so settings and counts carry over until reset replaces it whole. Most host operations do
// nothing, but ending the process is real.
struct FakeHost {
  std::string* output_sink = nullptr;
  bool display_available = true;
  int bring_ups = 0;
  void (*error_report_hook)() = nullptr;
  std::vector<host::TimeOfDay> times{host::TimeOfDay{}};
  std::size_t next_time = 0;
  double monotonic_step = 0;
  double monotonic_now = 0;
  bool keyboard = false;
  std::vector<int> key_down_at_polls;
  int polls = 0;
};

FakeHost fake;

}  // namespace

namespace fake_platform {

void reset() {
  fake = FakeHost{};
}

// The sink is borrowed, so it must outlive the capture; null sends output to the descriptor again.
void capture_output(std::string* sink) {
  fake.output_sink = sink;
}

void set_display_available(bool available) {
  fake.display_available = available;
}

int display_bring_ups() {
  return fake.bring_ups;
}

void set_time_of_day(host::TimeOfDay reading) {
  fake.times.assign(1, reading);
  fake.next_time = 0;
}

void set_error_report_hook(void (*hook)()) {
  fake.error_report_hook = hook;
}

void set_times_of_day(std::vector<host::TimeOfDay> readings) {
  // The list must never be empty, because time_of_day indexes up to its size minus one.
  fake.times = readings.empty() ? std::vector<host::TimeOfDay>{{}} : std::move(readings);
  fake.next_time = 0;
}

void set_monotonic_step(double step_seconds) {
  fake.monotonic_step = step_seconds;
}

void set_keyboard(bool present, std::vector<int> key_down_at_polls) {
  fake.keyboard = present;
  fake.key_down_at_polls = std::move(key_down_at_polls);
}

int key_wait_polls() {
  return fake.polls;
}

}  // namespace fake_platform

namespace host {

void take_over_machine() {}

ConsoleState console_state() {
  return {};
}

void run_trapping_faults(void (*body)(), void (*)(std::uint16_t)) {
  body();
  // A body that returns ends the process here, so the caller does not get control back.
  end_process(ExitStatus::complete);
}

void establish_arithmetic_settings() {}

bool arithmetic_faults_trap() {
  return true;
}

void end_process(ExitStatus status) {
  ::_exit(status.code());
}

bool bring_up_display() {
  ++fake.bring_ups;
  return fake.display_available;
}

void error_report_begins() {
  if (fake.error_report_hook != nullptr) fake.error_report_hook();
}

void enter_key_input_mode() {}

bool begin_key_wait() {
  // Counting restarts with each wait, so the first poll is number 1.
  fake.polls = 0;
  return fake.keyboard;
}

void poll_key_wait() {
  ++fake.polls;
  // A poll listed twice presses two keys: with {1, 3, 3} the third poll reports two events.
  const auto keys =
      std::count(fake.key_down_at_polls.begin(), fake.key_down_at_polls.end(), fake.polls);
  for (long i = 0; i < keys; ++i) {
    report_key_event(scan_space, ShiftState{});
  }
}

void flush_type_ahead() {}

void read_one_key() {}

TimeOfDay time_of_day() {
  // The index is held at the last reading: with two readings, the third read asks for index 2 and
  // gets index 1.
  const TimeOfDay reading = fake.times[std::min(fake.next_time, fake.times.size() - 1)];
  ++fake.next_time;
  return reading;
}

double monotonic_seconds() {
  // The clock moves before it is read, so after a reset a step of 0.5 gives 0.5 first, then 1.0.
  fake.monotonic_now += fake.monotonic_step;
  return fake.monotonic_now;
}

void write_standard_output(std::string_view bytes) {
  if (fake.output_sink != nullptr) {
    fake.output_sink->append(bytes);
    return;
  }
  // A write may take only part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace host

}  // namespace quorlane
