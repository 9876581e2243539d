// A real run's report on this machine: every fact of the machine and each pass's frequency
// told with its source or untold with its reason, and what the kernel shows agreeing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "machine/exit_status.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

// A fact is its value and where it came from, or null and why: never a bare null.
void expect_fact_shape(const Json& fact, const std::string& name) {
  ASSERT_TRUE(fact.is_object()) << name;
  ASSERT_TRUE(fact.contains("value")) << name;
  if (fact.at("value").is_null()) {
    EXPECT_FALSE(fact.contains("source")) << name;
    EXPECT_FALSE(fact.at("reason").get<std::string>().empty()) << name;
  } else {
    EXPECT_FALSE(fact.contains("reason")) << name;
    EXPECT_FALSE(fact.at("source").get<std::string>().empty()) << name;
  }
}

// The line of /proc/cpuinfo that begins with `key`, a blank after it for whole words.
std::string cpuinfo_line(const std::string& key) {
  const std::string cpuinfo = testing::read_file("/proc/cpuinfo");
  const std::size_t at = cpuinfo.find("\n" + key);
  if (at == std::string::npos) return {};
  return cpuinfo.substr(at + 1, cpuinfo.find('\n', at + 1) - at - 1) + " ";
}

TEST(HostFactsTest, ReportOfThisMachineTellsEveryFactOrWhyNot) {
  const std::string report_path = testing::temporary_path("facts.json");
  const testing::ProgramResult result =
      testing::run_quorlane({"--display=none", "--runs=2", "--report=" + report_path});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  const Json report = Json::parse(testing::read_file(report_path));
  std::filesystem::remove(report_path);
  EXPECT_EQ(testing::report_schema_problems(report), std::vector<std::string>{});

  const Json& facts = report.at("host").at("facts");
  for (const char* key : {"microcode", "boost", "governor", "energy_preference", "smt",
                          "hypervisor", "mitigations", "highest_temperature_celsius"}) {
    ASSERT_TRUE(facts.contains(key)) << key;
    expect_fact_shape(facts.at(key), key);
    RecordProperty(key, facts.at(key).dump());
  }
  // The old governor key says what the fact says.
  EXPECT_EQ(report.at("host").at("frequency_governor"), facts.at("governor").at("value"));

  // The kernel's own flag of the hypervisor bit, and its microcode line, agree with the report.
  const std::string flags = cpuinfo_line("flags");
  if (!flags.empty()) {
    const bool virtual_machine = flags.find(" hypervisor ") != std::string::npos;
    EXPECT_EQ(facts.at("hypervisor").at("value") != "none", virtual_machine) << flags;
    EXPECT_TRUE(facts.at("hypervisor").at("source").get<std::string>().starts_with("CPUID"));
  }
  if (const std::string microcode = cpuinfo_line("microcode"); !microcode.empty()) {
    EXPECT_NE(microcode.find(facts.at("microcode").at("value").get<std::string>()),
              std::string::npos)
        << microcode;
  }

  ASSERT_EQ(report.at("passes").size(), 2u);
  for (const Json& pass : report.at("passes")) {
    for (const char* end : {"start", "end"}) {
      const Json& frequency = pass.at("frequency_mhz").at(end);
      expect_fact_shape(frequency, end);
      if (!frequency.at("value").is_null()) {
        EXPECT_GT(frequency.at("value").get<double>(), 0);
      }
    }
  }
}

}  // namespace
}  // namespace quorlane
