// The history's database: runs kept and read back, its schema migrated or refused, and every
// fault of the file told with a reason and the file left as it was.
#include "platform/history/history_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/folder_fixture.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;

std::string fixture_report(const std::string& name) {
  return testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name +
                            ".json");
}

// Runs `sql` on the database at `path` through SQLite itself, beside the store.
void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(database);
}

class HistoryStoreTest : public testing::FolderFixture {
 protected:
  std::string path() const { return (folder_ / "data" / "history.sqlite3").string(); }
  std::unique_ptr<HistoryStore> opened() {
    std::string reason;
    std::unique_ptr<HistoryStore> store = HistoryStore::open(path(), true, reason);
    EXPECT_NE(store, nullptr) << reason;
    return store;
  }
  std::vector<std::int64_t> ids(HistoryStore& store, const HistoryFilter& filter = {}) {
    std::string reason;
    std::vector<std::int64_t> found;
    const std::vector<StoredRun> runs = store.list(filter, reason).value();
    for (const StoredRun& run : runs)
      found.push_back(run.id);
    return found;
  }
};

TEST_F(HistoryStoreTest, RunsAreKeptByteForByteListedNewestFirstAndRemoved) {
  std::unique_ptr<HistoryStore> store = opened();
  ASSERT_NE(store, nullptr);
  std::string reason;
  // Recorded out of the order they ran in: the listing goes by their start.
  const std::string beta = fixture_report("beta");
  const std::string alpha = fixture_report("alpha") + "\n";
  const std::int64_t beta_id = store->record(beta, "host-b", reason).value();
  const std::int64_t alpha_id = store->record(alpha, "host-a", reason).value();
  EXPECT_EQ(ids(*store), (std::vector<std::int64_t>{beta_id, alpha_id}));
  EXPECT_EQ(store->latest(1, reason), beta_id);
  EXPECT_EQ(store->latest(2, reason), alpha_id);
  EXPECT_EQ(store->latest(3, reason), std::nullopt);
  EXPECT_EQ(reason, "the history holds fewer runs than 3");

  const StoredRun run = store->list({}, reason).value().back();
  EXPECT_EQ(run.started_at, "2026-12-24T06:40:00Z");
  EXPECT_EQ(run.label, "alpha");
  EXPECT_EQ(run.host, "host-a");
  EXPECT_EQ(run.processor_model, "AMD EPYC 7B13");
  EXPECT_TRUE(run.build.starts_with("0.1.0 d56973b962d3 ")) << run.build;
  EXPECT_EQ(run.passes, 10);
  ASSERT_TRUE(run.low && run.high);
  EXPECT_LE(*run.low, run.median);
  EXPECT_LE(run.median, *run.high);

  EXPECT_EQ(store->report(alpha_id, reason), alpha);
  EXPECT_EQ(store->report(beta_id, reason), beta);
  EXPECT_TRUE(store->remove(alpha_id, reason)) << reason;
  EXPECT_EQ(ids(*store), (std::vector<std::int64_t>{beta_id}));
  EXPECT_FALSE(store->remove(alpha_id, reason));
  EXPECT_EQ(reason, "the history holds no run " + std::to_string(alpha_id));
  EXPECT_EQ(store->report(alpha_id, reason), std::nullopt);

  // What is no report is not kept.
  EXPECT_EQ(store->record("{}", "host-a", reason), std::nullopt);
  EXPECT_TRUE(reason.starts_with("the report ")) << reason;
  EXPECT_EQ(ids(*store).size(), 1u);
}

TEST_F(HistoryStoreTest, ListingsAreFilteredAndLikeRunsShareMachineBuildAndWork) {
  std::unique_ptr<HistoryStore> store = opened();
  ASSERT_NE(store, nullptr);
  std::string reason;
  const std::int64_t alpha = store->record(fixture_report("alpha"), "a", reason).value();
  const std::int64_t again = store->record(fixture_report("alpha_again"), "a", reason).value();
  const std::int64_t build = store->record(fixture_report("other_build"), "a", reason).value();
  const std::int64_t beta = store->record(fixture_report("beta"), "b", reason).value();
  const std::int64_t elsewhere = store->record(fixture_report("alpha"), "c", reason).value();
  struct Case {
    HistoryFilter filter;
    std::vector<std::int64_t> ids;
  };
  const Case cases[] = {
      {{.host = "a", .label = {}, .since = {}}, {build, again, alpha}},
      {{.host = {}, .label = "beta", .since = {}}, {beta}},
      {{.host = {}, .label = {}, .since = "2026-12-24T06:52"}, {beta, build, again}},
      {{.host = {}, .label = {}, .since = "2026-12-25"}, {}},
      {{.host = "a", .label = "alpha", .since = "2026-12-24T07"}, {build}},
      {{.host = "nowhere", .label = {}, .since = {}}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(*store, c.filter), c.ids);
  EXPECT_EQ(ids(*store).size(), 5u);
  (void)elsewhere;

  // Of host a, the alpha runs of one build, newest first; not the other build's, nor the same
  // report recorded on another host.
  const std::vector<std::string> like =
      store->like_runs(fixture_report("alpha"), "a", 5, reason).value();
  EXPECT_EQ(like,
            (std::vector<std::string>{fixture_report("alpha_again"), fixture_report("alpha")}));
  EXPECT_EQ(store->like_runs(fixture_report("alpha"), "a", 1, reason).value().size(), 1u);
}

TEST_F(HistoryStoreTest, AStoreOfTheFirstSchemaIsMigrated) {
  fs::create_directories(folder_ / "data");
  run_sql(path(), testing::read_file(std::string(QUORLANE_SOURCE_DIR) +
                                     "/tests/fixtures/history/version_1.sql"));
  // Its row as the first version wrote it; the report holds no warning, the fixture a
  // figure to tell it by.
  std::string report = fixture_report("alpha");
  std::string quoted;
  for (char c : report)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  run_sql(path(),
          "INSERT INTO runs VALUES (7, '2026-12-24T07:00:00Z', '2026-12-24T06:40:00Z', 'alpha', "
          "'a', 'AMD EPYC 7B13', 'old build', 10, 1.2, NULL, NULL, '" +
              quoted + "')");
  std::unique_ptr<HistoryStore> store = opened();
  ASSERT_NE(store, nullptr);
  std::string reason;
  const std::vector<StoredRun> runs = store->list({}, reason).value();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].id, 7);
  EXPECT_EQ(runs[0].build, "old build");
  EXPECT_EQ(store->report(7, reason), report);
  // The keys that the migration filled in find it as a run like a new one.
  EXPECT_EQ(store->like_runs(report, "a", 5, reason).value(), std::vector<std::string>{report});
  store.reset();
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &database), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), history_schema_version);
  sqlite3_finalize(version);
  sqlite3_close(database);
}

// Each fault refuses the store with its reason, and leaves its file as it was.
TEST_F(HistoryStoreTest, FaultyStoresAreRefusedAndLeftAsTheyWere) {
  fs::create_directories(folder_ / "data");
  struct Case {
    const char* name;
    std::string make;  // the SQL that makes the store; empty: the bytes of `bytes`
    std::string bytes;
    std::string reason;  // what the reason begins with
  };
  const Case cases[] = {
      {"newer", "PRAGMA user_version = " + std::to_string(history_schema_version + 1), "",
       "its schema is of version " + std::to_string(history_schema_version + 1) +
           ", newer than this build's"},
      {"corrupt", "", std::string(4096, 'x'), "file is not a database"},
      {"truncated header", "", "SQLite format 3", "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "data");
    fs::create_directories(folder_ / "data");
    if (c.make.empty()) {
      std::ofstream(path(), std::ios::binary) << c.bytes;
    } else {
      run_sql(path(), c.make);
    }
    const std::string before = testing::read_file(path());
    std::string reason;
    EXPECT_EQ(HistoryStore::open(path(), true, reason), nullptr);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    EXPECT_TRUE(testing::read_file(path()) == before);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "data"))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"history.sqlite3"});
  }
  // A folder where nothing can be made, root or not, and a store that is missing where it is
  // to be read only.
  std::string reason;
  EXPECT_EQ(HistoryStore::open("/proc/self/history.sqlite3", true, reason), nullptr);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(HistoryStore::open((folder_ / "missing.sqlite3").string(), false, reason), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "missing.sqlite3"));
}

// A writer that holds the store past the busy timeout costs the record, which leaves nothing;
// once it lets go, a record goes in.
TEST_F(HistoryStoreTest, AStoreLockedPastTheTimeoutIsToldAndLaterWritten) {
  ASSERT_NE(opened(), nullptr);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string reason;
  std::unique_ptr<HistoryStore> store =
      HistoryStore::open(path(), true, reason, std::chrono::milliseconds(50));
  ASSERT_NE(store, nullptr) << reason;
  EXPECT_EQ(store->record(fixture_report("alpha"), "a", reason), std::nullopt);
  EXPECT_EQ(reason, "database is locked");
  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  EXPECT_NE(store->record(fixture_report("alpha"), "a", reason), std::nullopt) << reason;
  EXPECT_EQ(ids(*store).size(), 1u);
}

TEST(HistoryPathTest, TheDataHomeElseHomesShareElseNone) {
  struct Case {
    const char* data_home;  // null: unset
    const char* home;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/quorlane/history.sqlite3"},
      {nullptr, "/home/u", "/home/u/.local/share/quorlane/history.sqlite3"},
      {"relative", "/home/u", "/home/u/.local/share/quorlane/history.sqlite3"},
      {"", "/home/u", "/home/u/.local/share/quorlane/history.sqlite3"},
      {nullptr, nullptr, std::nullopt},
  };
  const auto kept = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto restore = [](const char* name, const std::optional<std::string>& value) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  };
  const std::optional<std::string> kept_data = kept("XDG_DATA_HOME");
  const std::optional<std::string> kept_home = kept("HOME");
  for (const Case& c : cases) {
    c.data_home ? setenv("XDG_DATA_HOME", c.data_home, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(history_path(), c.path) << (c.data_home ? c.data_home : "(unset)");
  }
  restore("XDG_DATA_HOME", kept_data);
  restore("HOME", kept_home);
}

}  // namespace
}  // namespace quorlane
