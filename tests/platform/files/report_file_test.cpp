// The report: its JSON read back field by field, the drawing's digest, and the file written
// whole or not at all.
#include "platform/files/report_file.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/process/arithmetic.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

RunReport sample_report() {
  RunReport report;
  report.version = "0.1.0";
  report.result.text = " 12.33984375";
  report.result.seconds = 12.33984375;
  report.result.monotonic_seconds = 12.339871234567891;
  // Each total differs, and one needs more than 32 bits.
  report.result.totals = {72'000, 13'612'687, 478'638'398, 5'000'000'001, 24'000'017};
  report.drawing_digest = "sha256:" + std::string(64, 'e');
  report.display = "terminal";
  report.host = {"AMD EPYC 7B13 64-Core Processor",
                 16,
                 "Debian GNU/Linux 12 (bookworm)",
                 "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01) x86_64",
                 "GCC 12.2.0",
                 "Release"};
  return report;
}

std::vector<std::string> keys_of(const json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items())
    keys.push_back(key);
  return keys;
}

void expect_string(const json& value, std::string_view expected) {
  ASSERT_TRUE(value.is_string()) << value;
  EXPECT_EQ(value.get<std::string>(), expected);
}

void expect_unsigned(const json& value, std::uint64_t expected) {
  ASSERT_TRUE(value.is_number_unsigned()) << value;
  EXPECT_EQ(value.get<std::uint64_t>(), expected);
}

void expect_double(const json& value, double expected) {
  ASSERT_TRUE(value.is_number()) << value;
  EXPECT_EQ(value.get<double>(), expected);  // exactly: the text reads back as the same double
}

TEST(ReportJsonTest, HoldsEveryFieldWithItsTypeAndValue) {
  const RunReport report = sample_report();
  const json parsed = json::parse(report_json(report));

  // The layout documented in the header, in that order, not sorted.
  EXPECT_EQ(keys_of(parsed), (std::vector<std::string>{"format", "program", "result", "totals",
                                                       "drawing", "display", "host"}));
  expect_unsigned(parsed["format"], 1);

  EXPECT_EQ(keys_of(parsed["program"]), (std::vector<std::string>{"name", "version"}));
  expect_string(parsed["program"]["name"], "quorlane");
  expect_string(parsed["program"]["version"], "0.1.0");

  const json& result = parsed["result"];
  EXPECT_EQ(keys_of(result),
            (std::vector<std::string>{"text", "seconds", "monotonic_seconds", "ns_per_point"}));
  expect_string(result["text"], " 12.33984375");
  expect_double(result["seconds"], 12.33984375);
  expect_double(result["monotonic_seconds"], 12.339871234567891);
  ASSERT_TRUE(result["ns_per_point"].is_number_float());

  const json& totals = parsed["totals"];
  EXPECT_EQ(keys_of(totals),
            (std::vector<std::string>{"viewports", "viewport_attempts", "random_draws",
                                      "points_plotted", "points_inside"}));
  expect_unsigned(totals["viewports"], 72'000);
  expect_unsigned(totals["viewport_attempts"], 13'612'687);
  expect_unsigned(totals["random_draws"], 478'638'398);
  expect_unsigned(totals["points_plotted"], 5'000'000'001);
  expect_unsigned(totals["points_inside"], 24'000'017);

  EXPECT_EQ(keys_of(parsed["drawing"]), (std::vector<std::string>{"rows", "digest"}));
  expect_string(parsed["drawing"]["rows"], "40-199");
  expect_string(parsed["drawing"]["digest"], report.drawing_digest);

  expect_string(parsed["display"], "terminal");

  const json& host = parsed["host"];
  EXPECT_EQ(keys_of(host),
            (std::vector<std::string>{"processor_model", "processor_count", "operating_system",
                                      "kernel", "compiler", "build_type"}));
  expect_string(host["processor_model"], report.host.processor_model);
  expect_unsigned(host["processor_count"], 16);
  expect_string(host["operating_system"], report.host.operating_system);
  expect_string(host["kernel"], report.host.kernel);
  expect_string(host["compiler"], "GCC 12.2.0");
  expect_string(host["build_type"], "Release");
}

TEST(ReportJsonTest, DerivesNanosecondsPerPoint) {
  struct Case {
    double monotonic_seconds;
    std::uint64_t points_plotted;
    double ns_per_point;
  };
  const Case cases[] = {
      {12.0, 72'000'000, 166.66666666666666},
      {0.5, 1, 5e8},
      {3.0, 3'000'000'000, 1.0},
      {0.0, 1'000, 0.0},
  };
  for (const Case& c : cases) {
    RunReport report = sample_report();
    report.result.monotonic_seconds = c.monotonic_seconds;
    report.result.totals.points_plotted = c.points_plotted;
    const json ns = json::parse(report_json(report))["result"]["ns_per_point"];
    ASSERT_TRUE(ns.is_number()) << c.monotonic_seconds << " s, " << c.points_plotted;
    EXPECT_DOUBLE_EQ(ns.get<double>(), c.ns_per_point);
  }

  RunReport none_plotted = sample_report();
  none_plotted.result.totals.points_plotted = 0;
  EXPECT_TRUE(json::parse(report_json(none_plotted))["result"]["ns_per_point"].is_null());
}

// Host text comes from files the program does not control: quotes, control characters and
// bytes that are not UTF-8 must still give a report that parses.
TEST(ReportJsonTest, KeepsAwkwardTextReadable) {
  RunReport report = sample_report();
  report.host.kernel = "#1 \"SMP\" \\ tab\there\nline \x01 caf\xc3\xa9";
  report.host.processor_model = "Cortex\xff\xfe";
  const json host = json::parse(report_json(report))["host"];
  expect_string(host["kernel"], report.host.kernel);
  expect_string(host["processor_model"], "Cortex\xef\xbf\xbd\xef\xbf\xbd");
}

// The program formats the report on its own thread, where overflow traps; an overflowing
// quotient must become null in the report, not a fault, and the traps must come back after.
TEST(ReportJsonTest, FormatsWithTheTrapsUnmaskedAndGivesThemBack) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap";
  RunReport report = sample_report();
  report.result.monotonic_seconds = std::numeric_limits<double>::max();
  report.result.totals.points_plotted = 1;
  establish_arithmetic_settings();
  const std::string text = report_json(report);
  const int traps_after = ::fegetexcept();
  mask_arithmetic_traps();
  EXPECT_EQ(traps_after, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  EXPECT_TRUE(json::parse(text)["result"]["ns_per_point"].is_null());
}

TEST(ReportJsonTest, DigestsExactlyTheDrawingRows) {
  std::vector<std::uint8_t> rows(drawing_size);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(drawing_digest(rows.data(), rows.size()),
            "sha256:747ffb66d9569fce70d8e9910230ed6cca8d52100286d9e86aa03ebdbb4f69d1");
  EXPECT_EQ(drawing_digest(rows.data(), 0),
            "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The published SHA-256 vectors: the bytes reach the hash whole, and the digest comes out
// first byte first in lower-case digits.
TEST(ReportJsonTest, DigestIsTheSha256OfTheBytes) {
  const struct {
    std::string message;
    std::string_view digest;
  } vectors[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : vectors) {
    EXPECT_EQ(drawing_digest(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()),
              "sha256:" + std::string(digest))
        << message.size() << " bytes";
  }
}

// Writes the report to `path` with no check before, as a late write finds it.
bool write_report_to(const std::string& path, const RunReport& report) {
  OutputFile file(path);
  std::string reason;
  return write_report_file(file, report, reason);
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Each test gets a folder of its own, so that "no file beside the report" can be checked.
class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::temporary_path("folder");
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    target_ = (folder_ / "report.json").string();
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  // Every entry under the folder by its relative path: a file's contents, or "<folder>".
  std::map<std::string, std::string> folder_contents() const {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      contents[entry.path().lexically_relative(folder_).string()] =
          entry.is_directory() ? "<folder>" : testing::read_file(entry.path().string());
    }
    return contents;
  }

  fs::path folder_;
  std::string target_;
};

TEST_F(ReportFileTest, WritesTheWholeReportWithTheUsualMode) {
  const RunReport report = sample_report();
  const mode_t saved_mask = ::umask(027);
  const bool written = write_report_to(target_, report);
  ::umask(saved_mask);
  ASSERT_TRUE(written);

  const std::string expected = report_json(report) + "\n";
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", expected}}));
  EXPECT_EQ(json::parse(expected)["host"]["kernel"], report.host.kernel);
  struct stat info;
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ReportFileTest, ReplacesAnExistingFile) {
  write_file(target_, std::string(100'000, 'x'));
  const RunReport report = sample_report();
  ASSERT_TRUE(write_report_to(target_, report));
  EXPECT_EQ(folder_contents(),
            (std::map<std::string, std::string>{{"report.json", report_json(report) + "\n"}}));
}

// A failure before, or after, the bytes are written leaves the folder as it was.
TEST_F(ReportFileTest, LeavesEverythingAsItWasWhenTheFileCannotBeWritten) {
  struct Case {
    std::string_view name;
    // Fills the folder and gives the path to write.
    std::function<std::string(const fs::path& folder, const std::string& target)> prepare;
  };
  const Case cases[] = {
      {"missing_folder",
       [](const fs::path& folder, const std::string& target) {
         write_file(target, "old report");
         return (folder / "missing" / "report.json").string();
       }},
      {"folder_is_a_file",
       [](const fs::path&, const std::string& target) {
         write_file(target, "old report");
         return target + "/report.json";
       }},
      // The write succeeds and the rename over a folder fails: the temporary file must go.
      {"target_is_a_folder",
       [](const fs::path&, const std::string& target) {
         fs::create_directory(target);
         write_file(target + "/inside", "kept");
         return target;
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string path = c.prepare(folder_, target_);
    const auto before = folder_contents();
    EXPECT_FALSE(write_report_to(path, sample_report())) << c.name;
    EXPECT_EQ(folder_contents(), before) << c.name;
  }
}

// Privileges would let the attempt write anywhere, so it runs in a child as an ordinary user.
[[noreturn]] void write_report_as_ordinary_user(const std::string& path) {
  constexpr uid_t nobody = 65534;
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
    std::_Exit(2);
  }
  std::_Exit(write_report_to(path, sample_report()) ? 1 : 0);
}

TEST_F(ReportFileTest, LeavesAnExistingFileInAReadOnlyFolder) {
  write_file(target_, "old report");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
  EXPECT_EXIT(write_report_as_ordinary_user(target_), ::testing::ExitedWithCode(0), "");
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", "old report"}}));
}

// A disk that fills up part way: the file size limit makes the write itself fail (EFBIG once
// SIGXFSZ is ignored). Limits belong to the process, so the attempt runs in a child.
[[noreturn]] void write_report_beyond_file_size_limit(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {64, 64};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  std::_Exit(write_report_to(path, sample_report()) ? 1 : 0);
}

TEST_F(ReportFileTest, LeavesAnExistingFileWhenTheWriteFails) {
  write_file(target_, "old report");
  EXPECT_EXIT(write_report_beyond_file_size_limit(target_), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", "old report"}}));
}

}  // namespace
}  // namespace quorlane
