// Writes bounded in time, into a pipe that nobody reads.
#include "platform/console/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace quorlane {
namespace {

using namespace std::chrono_literals;

TEST(BoundedWriteTest, StopsAtTheBoundAndGivesTheBlockingModeBack) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // More than the pipe holds (64 KiB): the rest cannot go until someone reads.
  const std::string bytes(256 * 1024, 'x');
  const auto began = std::chrono::steady_clock::now();
  const std::size_t written = write_within(pipe_ends[1], bytes.data(), bytes.size(), 100);
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, bytes.size());
  EXPECT_GE(took, 90ms);
  EXPECT_LT(took, 2s);
  EXPECT_EQ(::fcntl(pipe_ends[1], F_GETFL) & O_NONBLOCK, 0);
  // Room again: a short write goes whole at once.
  ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
  char drained[4096];
  while (::read(pipe_ends[0], drained, sizeof drained) > 0) {
  }
  EXPECT_EQ(write_within(pipe_ends[1], "done", 4, 100), 4u);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace quorlane
