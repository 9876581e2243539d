// The history on the built program: runs recorded and listed, the store read by sqlite3 itself,
// compare of its runs, runs that keep none, two runs at once, and stores that cannot be written,
// which cost neither the run, nor its report, nor its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "support/folder_fixture.h"
#include "support/private_dev.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;

class HistoryTest : public testing::FolderFixture {
 protected:
  // The environment of a run that keeps its history in the test's folder: HOME there too, and
  // the test binary's QUORLANE_HISTORY=off undone.
  std::vector<std::string> environment(const std::string& history = "") const {
    return {"XDG_DATA_HOME=" + folder_.string(), "HOME=" + (folder_ / "home").string(),
            "QUORLANE_HISTORY=" + history};
  }
  std::string store() const { return (folder_ / "quorlane" / "history.sqlite3").string(); }
  testing::ProgramResult quorlane(const std::vector<std::string>& arguments,
                                  const std::string& history = "") const {
    return testing::run_quorlane(arguments, environment(history));
  }
  std::string sqlite(const std::string& sql) const {
    return testing::shell_output("sqlite3 " + testing::shell_quote(store()) + " " +
                                 testing::shell_quote(sql));
  }
  std::string report_path(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_F(HistoryTest, RunsAreRecordedListedReadBySqliteAndCompared) {
  for (const std::string name : {"first.json", "second.json"}) {
    const testing::ProgramResult run = quorlane(
        {"--display=none", "--runs=6", "--label=" + name, "--report=" + report_path(name)});
    ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("history was not written"), std::string::npos)
        << run.standard_error;
  }
  // sqlite3 reads what the program wrote: both runs, the reports byte for byte as --report
  // wrote them, in a store of write-ahead logging at this build's schema.
  EXPECT_EQ(sqlite("SELECT count(*) FROM runs; PRAGMA journal_mode; PRAGMA user_version;"),
            "2\nwal\n2\n");
  EXPECT_EQ(sqlite("SELECT report = CAST(readfile(" +
                   testing::shell_quote(report_path("second.json")).replace(0, 1, "'") +
                   ") AS TEXT) FROM runs WHERE label = 'second.json'"),
            "1\n");

  const testing::ProgramResult listing = quorlane({"history"});
  ASSERT_EQ(listing.exit_status, ExitStatus::complete.code()) << listing.standard_error;
  const std::string& text = listing.standard_output;
  EXPECT_TRUE(text.starts_with("id  started ")) << text;
  const std::size_t second = text.find("second.json"), first = text.find("first.json");
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(second, first) << "newest first:\n" << text;
  EXPECT_EQ(quorlane({"history", "--label=first.json", "--format=csv"})
                .standard_output.find("second.json"),
            std::string::npos);

  // A run shown is its report as written.
  const std::string id = sqlite("SELECT id FROM runs WHERE label = 'first.json'");
  const testing::ProgramResult shown = quorlane({"history", "show", id.substr(0, id.size() - 1)});
  EXPECT_EQ(shown.standard_output, testing::read_file(report_path("first.json")));

  const testing::ProgramResult compared = quorlane({"compare", "@1", "@2"});
  ASSERT_EQ(compared.exit_status, ExitStatus::complete.code()) << compared.standard_error;
  EXPECT_NE(compared.standard_output.find("@1 "), std::string::npos) << compared.standard_output;
  EXPECT_NE(compared.standard_output.find("@2 "), std::string::npos) << compared.standard_output;
  const testing::ProgramResult missing = quorlane({"compare", "@1", "@3"});
  EXPECT_EQ(missing.exit_status, ExitStatus::refused.code());
  EXPECT_EQ(missing.standard_error,
            "quorlane compare: '@3' cannot be read: the history holds fewer runs than 3\n");
}

// A run is set against the earlier runs of this machine, build and work: here one that took
// half its time, made from a real run's report, whose own record is removed.
TEST_F(HistoryTest, ARunMeasurablySlowerThanTheLastRunsSaysSo) {
  const testing::ProgramResult first =
      quorlane({"--display=none", "--runs=6", "--report=" + report_path("first.json")});
  ASSERT_EQ(first.exit_status, ExitStatus::complete.code()) << first.standard_error;
  nlohmann::ordered_json report =
      nlohmann::ordered_json::parse(testing::read_file(report_path("first.json")));
  // Ten times as fast: a first run slowed by a busy machine still leaves the next far slower.
  for (auto& pass : report["passes"])
    pass["monotonic_seconds"] = pass["monotonic_seconds"].get<double>() / 10;
  std::ofstream(report_path("fast.json")) << report.dump(2) << "\n";
  ASSERT_EQ(quorlane({"history", "remove", "1"}).exit_status, ExitStatus::complete.code());
  // Imported, its host is its label, which a run gives its host's name.
  ASSERT_EQ(quorlane({"history", "add", report_path("fast.json")}).exit_status,
            ExitStatus::complete.code());

  const testing::ProgramResult run = quorlane({"--display=none", "--runs=6"});
  ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
  const std::string lines = testing::without_warnings(run.standard_error);
  const std::string told = "quorlane: this run was ";
  const std::size_t at = lines.find(told);
  ASSERT_NE(at, std::string::npos) << lines;
  const std::string line = lines.substr(at, lines.find('\n', at) - at);
  EXPECT_NE(line.find(" % slower than this machine's last run of this build (95 % interval "),
            std::string::npos)
      << line;
  EXPECT_GT(std::stod(line.substr(told.size())), 50) << line;
}

TEST_F(HistoryTest, RunsThatKeepNoHistoryMakeNoStore) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string history;  // QUORLANE_HISTORY
  };
  const Case cases[] = {
      {"--no-history", {"--display=none", "--no-history"}, ""},
      {"QUORLANE_HISTORY=off", {"--display=none"}, "off"},
      {"--help", {"--help"}, ""},
      {"a refused option", {"--display=none", "--runs=0"}, ""},
      {"a listing of no history", {"history"}, ""},
      {"a run shown of no history", {"history", "show", "1"}, ""},
      {"a run removed of no history", {"history", "remove", "1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ProgramResult run = quorlane(c.arguments, c.history);
    EXPECT_NE(run.exit_status, -1);
    EXPECT_FALSE(fs::exists(folder_ / "quorlane")) << run.standard_error;
  }
}

TEST_F(HistoryTest, TwoRunsAtOnceAreBothRecorded) {
  std::vector<std::string> all = environment();
  const testing::RunningProgram one = testing::start_quorlane({"--display=none", "--runs=2"}, all);
  const testing::RunningProgram two = testing::start_quorlane({"--display=none", "--runs=2"}, all);
  for (const testing::RunningProgram& program : {one, two}) {
    const testing::ProgramResult run = testing::finish_quorlane(program);
    EXPECT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("history was not written"), std::string::npos)
        << run.standard_error;
  }
  EXPECT_EQ(sqlite("SELECT count(*) FROM runs"), "2\n");
}

TEST_F(HistoryTest, ReportsAreImportedAndRemovedTheRefusedNamed) {
  const std::string fixtures = std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/";
  const testing::ProgramResult added = quorlane(
      {"history", "add", fixtures + "alpha.json", "/etc/hostname", fixtures + "beta.json"});
  EXPECT_EQ(added.exit_status, ExitStatus::refused.code());
  EXPECT_EQ(added.standard_output,
            "run 1: " + fixtures + "alpha.json\nrun 2: " + fixtures + "beta.json\n");
  EXPECT_TRUE(added.standard_error.starts_with("quorlane history: '/etc/hostname' was not added: "))
      << added.standard_error;
  EXPECT_EQ(std::count(added.standard_error.begin(), added.standard_error.end(), '\n'), 1);
  // Imported, a report's host is its label.
  EXPECT_EQ(sqlite("SELECT host FROM runs ORDER BY id"), "alpha\nbeta\n");

  const testing::ProgramResult removed = quorlane({"history", "remove", "1", "7"});
  EXPECT_EQ(removed.exit_status, ExitStatus::refused.code());
  EXPECT_EQ(removed.standard_error,
            "quorlane history: run 7 was not removed: the history holds no run 7\n");
  EXPECT_EQ(sqlite("SELECT id FROM runs"), "2\n");
  const testing::ProgramResult json = quorlane({"history", "--format=json"});
  EXPECT_EQ(json.exit_status, ExitStatus::complete.code());
  EXPECT_NE(json.standard_output.find("\"label\": \"beta\""), std::string::npos)
      << json.standard_output;
}

// A store that cannot be written: one line, the report written, the status 0, the store as it
// was. The corrupt and the newer one here; the read-only and the full one on mounts of a
// namespace of the test's own.
TEST_F(HistoryTest, AStoreThatCannotBeWrittenCostsNothingElse) {
  struct Case {
    const char* name;
    std::string make;  // the store's contents, by a shell command in its folder
    std::string why;   // what the line gives as the reason
  };
  const Case cases[] = {
      {"corrupt", "head -c 8192 /dev/urandom > history.sqlite3", "file is not a database"},
      {"newer", "sqlite3 history.sqlite3 'PRAGMA user_version = 99'",
       "its schema is of version 99, newer than this build's ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "quorlane");
    fs::create_directories(folder_ / "quorlane");
    testing::shell_output("cd " + testing::shell_quote((folder_ / "quorlane").string()) + " && " +
                          c.make);
    const std::string before = testing::read_file(store());
    const testing::ProgramResult run =
        quorlane({"--display=none", "--report=" + report_path("kept.json")});
    EXPECT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
    const std::string line = testing::without_warnings(run.standard_error);
    EXPECT_TRUE(
        line.starts_with("quorlane: the history was not written: '" + store() + "' " + c.why))
        << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_TRUE(testing::read_file(store()) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "quorlane"), {}), 1);
    EXPECT_TRUE(testing::read_file(report_path("kept.json")).starts_with("{"));
    fs::remove(report_path("kept.json"));
  }
}

TEST_F(HistoryTest, AReadOnlyOrFullStoreCostsNothingElse) {
  const std::string quorlane = testing::shell_quote(QUORLANE_BINARY) + " --display=none";
  const std::string folder = folder_.string();
  const std::vector<std::string> lines = {
      "cd " + testing::shell_quote(folder),
      "export XDG_DATA_HOME=$PWD/data HOME=$PWD QUORLANE_HISTORY=",
      // Prints the exit status, whether the report was written, standard error without the
      // warnings, and whether the store is as it was.
      "run() { " + quorlane +
          " --report=$PWD/report.json </dev/null >/dev/null 2>err.txt; "
          "echo \"status=$? $(head -c 1 report.json) $(grep -v '^quorlane: warning: ' err.txt)\"; "
          "rm -f report.json; }",
      // SQLite's write-ahead log and its index may be left beside it where the disk is full,
      // the log empty: the next writer that has room takes them up.
      "same() { cmp -s before data/quorlane/history.sqlite3 && ls data/quorlane && "
      "if [[ -e data/quorlane/history.sqlite3-wal ]]; then "
      "wc -c < data/quorlane/history.sqlite3-wal; fi; }",
      // One run recorded, the store then made read-only by its mount.
      "mkdir data && run && cp data/quorlane/history.sqlite3 before",
      "mount --bind data data && mount -o remount,ro,bind data data && run && same && umount data",
      // A disk with no room left.
      "mount -t tmpfs -o size=256k quorlane-small data && mkdir -p data/quorlane",
      "cp before data/quorlane/history.sqlite3 && head -c 1048576 /dev/zero > data/fill "
      "2>/dev/null",
      "run && same; umount data",
  };
  std::string script;
  for (const std::string& line : lines)
    script += line + "\n";
  const std::optional<std::string> output = testing::run_with_private_dev(script);
  if (!output)
    GTEST_SKIP() << "no mount namespace of the test's own here (it takes root, unshare and "
                    "mount)";
  const std::string line =
      "quorlane: the history was not written: '" + folder + "/data/quorlane/history.sqlite3' ";
  EXPECT_EQ(*output,
            "status=0 { \n"
            "status=0 { " +
                line +
                "unable to open database file (Read-only file system)\n"
                "history.sqlite3\n"
                "status=0 { " +
                line +
                "disk I/O error (No space left on device)\n"
                "history.sqlite3\nhistory.sqlite3-shm\nhistory.sqlite3-wal\n0\n");
}

}  // namespace
}  // namespace quorlane
