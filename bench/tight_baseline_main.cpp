// quorlane_tight_baseline: the tight loop as a whole program, timed as the benchmark is: the
// progress line before each viewport written to standard output through a buffer, the frame
// in memory, a line with the elapsed seconds at the end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tight_loop.h"

namespace {

char buffer[64 * 1024];
std::size_t buffered = 0;

void flush() {
  std::size_t done = 0;
  while (done < buffered) {
    const ssize_t written = ::write(STDOUT_FILENO, buffer + done, buffered - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  buffered = 0;
}

// "Progress:  2499 " and a line end, as the benchmark writes it to a redirected output.
void write_progress(int shown) {
  constexpr char label[] = "Progress:  ";
  constexpr std::size_t line_size = sizeof label - 1 + 4 + 3;
  if (buffered + line_size > sizeof buffer) flush();
  char* line = buffer + buffered;
  std::memcpy(line, label, sizeof label - 1);
  char* digits = line + sizeof label - 1;
  for (int i = 3; i >= 0; --i, shown /= 10) {
    digits[i] = static_cast<char>('0' + shown % 10);
  }
  std::memcpy(digits + 4, " \r\n", 3);
  buffered += line_size;
}

}  // namespace

int main() {
  std::vector<std::uint8_t> frame(quorlane::bench::tight_frame_bytes);
  const auto start = std::chrono::steady_clock::now();
  const quorlane::bench::TightTotals totals =
      quorlane::bench::run_tight_workload(frame.data(), write_progress);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  flush();
  std::printf("Result: %.6f s, %llu points inside\r\n", elapsed.count(),
              static_cast<unsigned long long>(totals.points_inside));
  return 0;
}
