// The largest report that the program writes: each growing part of it within what the writer is
// allowed for it, the whole of the most passes and copies within the bound that compare and
// history add read up to, and that bound read whole while a byte more is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "app/compare/report_input.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

// A double whose shortest text is the longest there is: 17 digits, a sign and a three-digit
// exponent.
constexpr double longest_double = -1.2345678901234567e-300;
constexpr std::int64_t longest_integer = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t largest_count = std::numeric_limits<std::uint64_t>::max();

// A fact whose source is as long as the longest path the host reads one from.
HostFact long_fact() {
  return HostFact::told(longest_double,
                        "/sys/devices/system/cpu/cpufreq/policy1023/scaling_cur_freq and more");
}

ReportedPass longest_pass() {
  ReportedPass pass;
  pass.result.monotonic_seconds = longest_double;
  pass.result.text = "-12345678.9012345678";
  pass.result.seconds = longest_double;
  pass.usage = PassUsage{.user_seconds = longest_double,
                         .system_seconds = longest_double,
                         .involuntary_context_switches = longest_integer,
                         .steal_seconds = longest_double};
  pass.readings =
      PassReadings{.start_mhz = long_fact(), .end_mhz = long_fact(), .highest_celsius = {}};
  return pass;
}

ReportedSitting longest_sitting() {
  return {.started_at = "2026-12-24T06:40:00Z",
          .load_average = longest_double,
          .passes = std::numeric_limits<int>::max(),
          .usage = ProcessUsage{.user_seconds = longest_double,
                                .system_seconds = longest_double,
                                .max_resident_bytes = largest_count}};
}

ReportedCopy longest_copy(std::size_t spans) {
  ReportedCopy copy{.copy = std::numeric_limits<int>::min(),
                    .processor = std::numeric_limits<int>::min(),
                    .monotonic_seconds = std::vector<double>(spans, longest_double),
                    .package = std::numeric_limits<int>::min(),
                    .core = std::numeric_limits<int>::min(),
                    .thread = std::numeric_limits<int>::min(),
                    .user_seconds = longest_double,
                    .system_seconds = longest_double,
                    .involuntary_context_switches = longest_integer,
                    .steal_seconds = longest_double,
                    .totals = {},
                    .drawing_digest = "sha256:" + std::string(64, 'f')};
  for (const NamedTotal& total : named_totals)
    copy.totals.*total.member = largest_count;
  return copy;
}

// A report of a run of --jobs with the host's texts of a busy machine of many facts.
RunReport report_of(std::size_t passes, std::size_t sittings, std::size_t copies,
                    std::size_t copy_passes) {
  RunReport report;
  report.version = "0.1.0";
  report.started_at = "2026-12-24T06:40:00Z";
  report.run.passes = static_cast<int>(passes);
  report.run.display = "none";
  report.run.label = std::string(255, 'l');
  report.passes.assign(passes, longest_pass());
  report.sittings.assign(sittings, longest_sitting());
  report.drawing_digest = "sha256:" + std::string(64, 'f');
  report.build = {.version = "0.1.0",
                  .revision = std::string(40, 'a'),
                  .compiler = "GCC 12.2.0",
                  .build_type = "RelWithDebInfo",
                  .compiler_flags = std::string(4096, 'f')};
  report.host = {.processor_model = std::string(64, 'p'),
                 .processor_count = max_jobs,
                 .operating_system = std::string(128, 'o'),
                 .kernel = std::string(3 * 65, 'k'),
                 .processor_max_mhz = longest_double,
                 .frequency_governor = std::string(16, 'g'),
                 .memory_bytes = largest_count};
  for (int fact = 0; fact < 64; ++fact)
    report.host.facts.push_back({"fact_" + std::to_string(fact), long_fact()});
  for (int warning = 0; warning < 16; ++warning)
    report.warnings.push_back({"warning", std::string(400, 'w')});
  if (copies > 0) {
    report.jobs.emplace();
    report.jobs->alone_processor = 0;
    report.jobs->cores = static_cast<int>(copies);
    report.jobs->together.assign(copies, longest_copy(copy_passes));
    report.jobs->figures.copies = static_cast<int>(copies);
  }
  return report;
}

// Each growing part, one more of it, takes no more than the writer is allowed for it.
TEST(LargestReportTest, EachGrowingPartTakesNoMoreThanItsAllowance) {
  const struct {
    const char* part;
    RunReport fewer, more;
    std::size_t allowance;
  } cases[] = {
      {"pass", report_of(2, 1, 0, 0), report_of(3, 1, 0, 0), report_part_bytes.pass},
      {"sitting", report_of(2, 1, 0, 0), report_of(2, 2, 0, 0), report_part_bytes.sitting},
      {"copy", report_of(2, 1, 2, 0), report_of(2, 1, 3, 0), report_part_bytes.copy},
      {"copy span", report_of(2, 1, 1, 4), report_of(2, 1, 1, 5), report_part_bytes.copy_span},
      // Of nothing that grows, the whole report is the rest.
      {"the rest", RunReport{}, report_of(0, 0, 0, 0), report_part_bytes.rest},
  };
  for (const auto& c : cases) {
    const std::size_t fewer = c.fewer.passes.empty() ? 0 : report_json(c.fewer).size();
    const std::size_t more = report_json(c.more).size();
    const std::size_t taken = more - fewer;
    EXPECT_LE(taken, c.allowance) << c.part;
    EXPECT_GT(taken, 0u) << c.part;
  }
}

// The most passes and sittings, and the most copies each of --runs' most passes, are written
// within the bound; a file of just the bound is read whole, and one byte more is refused.
TEST(LargestReportTest, TheLargestReportIsReadAndAByteMoreIsNot) {
  const RunReport largest =
      report_of(most_report_passes, most_report_sittings, static_cast<std::size_t>(max_jobs),
                static_cast<std::size_t>(max_runs));
  std::string text = report_json(largest);
  EXPECT_LE(text.size(), max_report_bytes);

  const std::filesystem::path folder = testing::temporary_path("largest_report");
  std::filesystem::create_directories(folder);
  const std::string path = folder / "report.json";
  text.resize(max_report_bytes, ' ');
  const auto read = [&path](const std::string& written) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << written;
    std::string reason;
    std::optional<FileIdentity> file;
    const std::optional<std::string> got = report_input_text(path, reason, file);
    return got ? "read whole: " + std::to_string(got->size()) : reason;
  };
  EXPECT_EQ(read(text), "read whole: " + std::to_string(text.size()));
  text += ' ';
  EXPECT_EQ(read(text), "it is larger than a report can be (over " +
                            std::to_string(max_report_bytes >> 20) + " MiB)");
  std::filesystem::remove_all(folder);
}

// The manual page tells the bound and the most copies that it comes from.
TEST(LargestReportTest, TheManualPageTellsTheBound) {
  const std::string manual =
      testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/doc/quorlane.1.scd");
  for (const std::string& told :
       {std::to_string(max_report_bytes >> 20) +
            " MiB (one of *--jobs*=_all_ with the most\n"
            "\tcopies, " +
            std::to_string(max_jobs) + ", each of *--runs*' most passes, " +
            std::to_string(max_runs) + ")",
        "one larger than " + std::to_string(max_report_bytes >> 20) + " MiB is none",
        "and at most " + std::to_string(max_jobs) + ";"}) {
    EXPECT_NE(manual.find(told), std::string::npos) << told;
  }
}

}  // namespace
}  // namespace quorlane
