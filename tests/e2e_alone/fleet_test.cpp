// The fleet recipe as the README writes it: GNU parallel runs quorlane --jobs=all on each host of
// a list over SSH, each host's report lands in a file named by the host, and compare reads them.
// The two "hosts" are this machine: parallel's local login (':', whose report is named by this
// machine's name) and one reached through a stand-in for ssh that runs the command here. Both
// at once on one machine, the recipe's passes would take every processor for minutes, beside
// other tests; the test runs it with two copies and two passes, all else word for word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/folder_fixture.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"

namespace quorlane {
namespace {

using ::testing::HasSubstr;

// The recipe, word for word as the README has it (indented by four), and the run's part of it.
constexpr const char* recipe_run = "--jobs=all --warmup=1 --runs=10";
constexpr const char* fleet_recipe = R"recipe(mkdir -p reports
parallel --nonall --tag --sshloginfile hosts.txt \
    quorlane --display=none --jobs=all --warmup=1 --runs=10 --report=/dev/stdout |
  awk -F '\t' -v here="$(hostname)" \
    '{ host = $1 == ":" ? here : $1; print $2 > ("reports/" host ".json") }'
quorlane compare reports/*.json
)recipe";

// ssh as far as parallel uses it: the options and the host are dropped, and the command is run
// here by the shell, as ssh's far side would run it.
constexpr const char* ssh_stand_in = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
shift
[ "${1:-}" = -- ] && shift
exec sh -c "$*"
)";

class FleetTest : public testing::FolderFixture {
 protected:
  // The recipe run in the folder on the hosts of `hosts` (hosts.txt), with two copies and two
  // passes: its standard output, then "status N".
  std::string run_recipe(const std::string& hosts) {
    std::string recipe = fleet_recipe;
    const std::size_t run = recipe.find(recipe_run);
    if (run == std::string::npos) return "the recipe has no " + std::string(recipe_run);
    recipe.replace(run, std::string_view(recipe_run).size(), "--jobs=2 --warmup=0 --runs=2");
    std::ofstream(folder_ / "hosts.txt") << hosts;
    const std::filesystem::path ssh = folder_ / "ssh";
    std::ofstream(ssh) << ssh_stand_in;
    if (::chmod(ssh.c_str(), 0755) != 0) return "the stand-in for ssh cannot be run";
    const std::string program_folder = std::filesystem::path(QUORLANE_BINARY).parent_path();
    const std::string folder = testing::shell_quote(folder_.string());
    // A login session names its shell, which parallel runs the far side's command with; a test
    // started with an empty environment has none.
    const std::string output = testing::shell_output(
        "cd " + folder + " && export SHELL=\"${SHELL:-/bin/sh}\" HOME=" + folder +
        " PARALLEL_SSH=" + testing::shell_quote(ssh.string()) +
        " PATH=" + testing::shell_quote(program_folder) + ":\"$PATH\" && { " + recipe +
        "} 2>errors.txt; echo \"status $?\"");
    std::cout << output;
    return output;
  }

  // Each host's report as the schema has it, of two copies and two passes; empty when it is.
  std::string report_problems(const std::string& host) const {
    const std::string path = (folder_ / "reports" / (host + ".json")).string();
    const nlohmann::json report = nlohmann::json::parse(testing::read_file(path), nullptr, false);
    if (report.is_discarded()) return path + " is not JSON";
    std::string problems;
    for (const std::string& problem : testing::report_schema_problems(report))
      problems += problem + "; ";
    if (!report.contains("jobs") || report.at("jobs").value("copies", 0) != 2)
      problems += "not two copies; ";
    if (!report.contains("passes") || report.at("passes").size() != 2u)
      problems += "not two passes; ";
    return problems;
  }

  std::string errors() const { return testing::read_file((folder_ / "errors.txt").string()); }
};

std::string this_host() {
  char here[256] = {};
  return ::gethostname(here, sizeof here - 1) == 0 ? here : "";
}

// The recipe's lines, each indented by four, as a code block of the README shows them.
std::string indented(const std::string& text) {
  std::string block;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    block += "    " + text.substr(start, end - start + 1);
    start = end + 1;
  }
  return block;
}

TEST_F(FleetTest, TheReadmeHoldsTheRecipe) {
  EXPECT_THAT(testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/README.md"),
              HasSubstr(indented(fleet_recipe)));
}

TEST_F(FleetTest, TheRecipeGathersAReportPerHostAndComparesThem) {
  const std::string output = run_recipe(":\nbeta\n");
  EXPECT_THAT(output, ::testing::EndsWith("status 0\n")) << errors();
  const std::string here = this_host();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(report_problems(here), "");
  EXPECT_EQ(report_problems("beta"), "");
  // Both rows, each named by its file (two passes have no interval), and the copies at once
  // alike.
  EXPECT_THAT(output, ::testing::ContainsRegex("\nbeta +2 +[0-9.]+ s +too few passes "));
  EXPECT_THAT(output, ::testing::ContainsRegex("\n" + here + " +2 +[0-9.]+ s +too few passes "));
  EXPECT_THAT(output, ::testing::Not(HasSubstr("--jobs")));
}

// A list of one host, this machine, ends in a table of its one row.
TEST_F(FleetTest, TheRecipeOnOneHostShowsItsRow) {
  const std::string output = run_recipe(":\n");
  EXPECT_THAT(output, ::testing::EndsWith("status 0\n")) << errors();
  const std::string here = this_host();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(report_problems(here), "");
  EXPECT_THAT(output, ::testing::ContainsRegex(
                          "^report +passes +median +95 % interval +relative "
                          "speed +verdict +processor +copies at once +scaling\n" +
                          here + " +2 +[0-9.]+ s +too few passes +1.000 \\(baseline\\) +baseline "));
}

}  // namespace
}  // namespace quorlane
