// The refresh loop drives a backend through its life cycle, in order, on a thread of its own.
#include "platform/display/refresh_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlane {
namespace {

using namespace std::chrono_literals;

// A backend that writes down each call of its life cycle and the thread it came on.
class RecordingBackend final : public DisplayBackend {
 public:
  explicit RecordingBackend(bool connects = true, bool opens = true)
      : connects_(connects), opens_(opens) {}

  const char* name() const noexcept override { return "recording"; }
  bool covers_standard_output() const noexcept override { return false; }
  std::chrono::milliseconds refresh_interval() const noexcept override { return 2ms; }

  bool connect() override { return note("connect"), connects_; }
  bool open() override { return note("open"), opens_; }
  DisplayEvents poll_events() override {
    note("poll");
    return {.close_requested = close_next_.exchange(false)};
  }
  bool present(const Frame&) override {
    note("present");
    presents_.fetch_add(1);
    return true;
  }
  void close() noexcept override { note("close"); }

  bool keyboard_present() const noexcept override { return false; }
  bool reads_keys_from_terminal() const noexcept override { return false; }
  void begin_key_wait() noexcept override {}
  void poll_keys() noexcept override {}
  void flush_type_ahead() noexcept override {}
  void read_one_key() noexcept override {}

  // The calls in order, runs of the same call folded into one.
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  bool all_on_one_thread_but(std::thread::id caller) {
    std::lock_guard lock(mutex_);
    for (const std::thread::id id : threads_) {
      if (id == caller || id != threads_.front()) return false;
    }
    return true;
  }
  // Waits, within a bound, until the backend has presented `count` frames.
  bool wait_for_presents(int count) {
    const auto give_up_at = std::chrono::steady_clock::now() + 5s;
    while (presents_.load() < count && std::chrono::steady_clock::now() < give_up_at) {
      std::this_thread::sleep_for(1ms);
    }
    return presents_.load() >= count;
  }
  void ask_to_close() { close_next_.store(true); }

 private:
  void note(const std::string& call) {
    std::lock_guard lock(mutex_);
    if (calls_.empty() || calls_.back() != call) calls_.push_back(call);
    threads_.push_back(std::this_thread::get_id());
  }

  bool connects_;
  bool opens_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::thread::id> threads_;
  std::atomic<int> presents_{0};
  std::atomic<bool> close_next_{false};
};

void never_closed() {
  ADD_FAILURE() << "no close was asked for";
}

TEST(RefreshLoopTest, ConnectsOpensPresentsAndClosesOnItsOwnThread) {
  RecordingBackend backend;
  ASSERT_TRUE(connect_on_display_thread(backend, never_closed));
  EXPECT_EQ(backend.calls(), std::vector<std::string>{"connect"}) << "opened before asked";
  ASSERT_TRUE(open_on_display_thread());
  ASSERT_TRUE(backend.wait_for_presents(1)) << "the first frame was never presented";
  stop_display_thread();
  const std::vector<std::string> calls = backend.calls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{"connect", "open", "poll", "present"}));
  EXPECT_EQ(calls.back(), "close");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
  EXPECT_TRUE(backend.all_on_one_thread_but(std::this_thread::get_id()));
  stop_display_thread();  // a second stop changes nothing
  EXPECT_EQ(backend.calls(), calls);
}

TEST(RefreshLoopTest, AFailedConnectOrOpenLeavesNothingRunning) {
  RecordingBackend no_server(false);
  EXPECT_FALSE(connect_on_display_thread(no_server, never_closed));
  EXPECT_FALSE(open_on_display_thread());
  EXPECT_EQ(no_server.calls(), std::vector<std::string>{"connect"});

  // Another backend may be tried after a failed connect; one that cannot open is not closed.
  RecordingBackend cannot_open(true, false);
  ASSERT_TRUE(connect_on_display_thread(cannot_open, never_closed));
  EXPECT_FALSE(open_on_display_thread());
  stop_display_thread();
  EXPECT_EQ(cannot_open.calls(), (std::vector<std::string>{"connect", "open"}));
}

// The close handler ends the program; here it stops the loop from the display thread, as
// the end does when it runs there, and the backend is closed in place.
std::atomic<bool> handler_ran{false};
void stop_from_display_thread() {
  stop_display_thread();
  handler_ran.store(true);
}

TEST(RefreshLoopTest, ACloseAskedForOnTheDisplayThreadClosesInPlace) {
  RecordingBackend backend;
  ASSERT_TRUE(connect_on_display_thread(backend, stop_from_display_thread));
  ASSERT_TRUE(open_on_display_thread());
  ASSERT_TRUE(backend.wait_for_presents(1));
  backend.ask_to_close();
  const auto give_up_at = std::chrono::steady_clock::now() + 5s;
  while (!handler_ran.load() && std::chrono::steady_clock::now() < give_up_at) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(handler_ran.load());
  stop_display_thread();
  const std::vector<std::string> calls = backend.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
  EXPECT_EQ(calls.back(), "close");
}

}  // namespace
}  // namespace quorlane
