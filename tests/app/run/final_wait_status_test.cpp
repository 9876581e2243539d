// The final wait's order: the screenshot is written before the status says that the run is
// done, so that whoever reads the status finds the screenshot whole.
#include "app/run/final_wait_status.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "app/run/screenshot_once.h"
#include "machine/screen/video_memory.h"
#include "platform/display/run_status.h"
#include "support/folder_fixture.h"

namespace quorlane {
namespace {

using FinalWaitStatusTest = testing::FolderFixture;

// The screenshot goes into a FIFO of one page, which the test empties only once it has looked
// at the status: a frame of noise takes many pages as a PNG, so its writer is held inside the
// write from its first page until the test reads.
TEST_F(FinalWaitStatusTest, TheStatusTellsTheWaitOnlyOnceTheScreenshotIsWritten) {
  const std::string fifo = (folder_ / "screenshot.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const long page = ::sysconf(_SC_PAGESIZE);
  ASSERT_EQ(::fcntl(reader, F_SETPIPE_SZ, page), page);
  OutputFile file(fifo);
  std::string problem;
  ASSERT_TRUE(file.check(problem)) << problem;
  ScreenshotOnce screenshot(file);

  std::uint32_t noise = 1;
  for (std::size_t offset = 0; offset < video_size; ++offset) {
    noise = noise * 1664525u + 1013904223u;
    store_video_byte(offset, static_cast<std::uint8_t>(noise >> 24));
  }
  RunStatus going;
  going.phase = RunStatus::Phase::running;
  set_run_status(going);
  RunStatus done = going;
  done.phase = RunStatus::Phase::waiting;
  done.result_text = " 1.5";
  FinalWaitStatus final_status;
  final_status.hold(done);
  std::thread wait([&] { final_status.show_after(screenshot); });

  // The first page has come: the screenshot is under way, and cannot be over.
  pollfd ready{.fd = reader, .events = POLLIN, .revents = 0};
  const bool came = ::poll(&ready, 1, 60'000) == 1;
  const RunStatus while_written = run_status();
  EXPECT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  std::string png;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
    png.append(buffer, static_cast<std::size_t>(got));
  wait.join();
  ::close(reader);
  fill_video_bytes(0, video_size, 0);

  ASSERT_TRUE(came) << "no screenshot came";
  EXPECT_GT(png.size(), 4 * static_cast<std::size_t>(page)) << "the writer was never held";
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(while_written.phase, RunStatus::Phase::running);
  const RunStatus after = run_status();
  EXPECT_EQ(after.phase, RunStatus::Phase::waiting);
  EXPECT_EQ(after.result_text, " 1.5");
}

}  // namespace
}  // namespace quorlane
