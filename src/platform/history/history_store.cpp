// The history's database: its schema and migrations, and each command's statements, run in
// transactions so that a failure leaves the database as it was.
#include "platform/history/history_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "benchmark/named_totals.h"
#include "benchmark/statistics.h"
#include "report/report_file.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"

namespace quorlane {
namespace {

// A prepared statement, finalized when it goes.
class Statement {
 public:
  // Compiles the first statement in `sql` and no more, since the tail pointer is null; SQL with
  // several statements goes through execute(). The length is passed along, so the view needs no
  // terminating zero.
  Statement(sqlite3* database, std::string_view sql) {
    code_ = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_,
                               nullptr);
  }
  // A failed prepare leaves the pointer null, and finalizing null does nothing, so this holds for
  // both outcomes. Statements must go before the connection closes: sqlite3_close refuses while
  // one is still open.
  ~Statement() { sqlite3_finalize(statement_); }
  // A copy would finalize the same sqlite3_stmt a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Tells the result of the prepare alone; errors from running the statement come from step().
  // Callers check this before they bind or step.
  bool prepared() const { return code_ == SQLITE_OK; }
  // Parameters count from 1, while the columns read back below count from 0. SQLITE_TRANSIENT
  // makes SQLite take its own copy, so a temporary such as the result of now_utc() may be gone
  // before the step.
  void bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  }
  void bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
  void bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }
  // An absent value is stored as NULL, not as 0, so real() gives it back as absent.
  void bind(int index, const std::optional<double>& value) {
    if (value) {
      bind(index, *value);
    } else {
      sqlite3_bind_null(statement_, index);
    }
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return sqlite3_step(statement_); }
  // Ready to be stepped again, with new values bound.
  void reset() {
    // sqlite3_reset leaves the bound values in place, so they are cleared separately; a parameter
    // that is not bound again is then NULL instead of the previous row's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string text(int column) const {
    const auto* value = sqlite3_column_text(statement_, column);
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its size. Building from the count keeps any zero bytes within the text. NULL reads as an
    // empty string.
    return value == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(value),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::optional<double> real(int column) const {
    // sqlite3_column_double answers 0.0 for NULL, so the type is asked first to keep a missing
    // interval apart from one at zero.
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(statement_, column);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int code_ = SQLITE_ERROR;
};

// SQLite's words for the last error, with the system's where a system call failed under it
// ("disk I/O error (No space left on device)").
std::string error_of(sqlite3* database) {
  // The message and codes belong to the connection's latest call, so callers take them right after
  // the failure, before a statement is finalized or a rollback runs.
  std::string error = sqlite3_errmsg(database);
  const int code = sqlite3_extended_errcode(database);
  const int system = sqlite3_system_errno(database);
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, SQLITE_IOERR. For other kinds of error the system's number is left out, as it need
  // not belong to this failure.
  if (system != 0 && ((code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_FULL)) {
    error += " (" + std::string(std::strerror(system)) + ")";
  }
  return error;
}

// Runs every statement in `sql` in turn, stopping at the first that fails. `reason` is written on
// failure only. Rows are discarded, so queries use Statement instead.
bool execute(sqlite3* database, const char* sql, std::string& reason) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  reason = error_of(database);
  return false;
}

// A transaction that takes the write lock at its start (waiting up to the busy timeout), rolled
// back unless it is committed.
class WriteTransaction {
 public:
  WriteTransaction(sqlite3* database, std::string& reason)
      : database_(database), begun_(execute(database, "BEGIN IMMEDIATE", reason)) {}
  ~WriteTransaction() {
    // Early returns in the callers rely on this rollback. A statement declared after the
    // transaction is destroyed before it, and so is already finalized here. If BEGIN failed there
    // is nothing to undo.
    if (begun_ && !committed_) sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  bool begun() const { return begun_; }
  bool commit(std::string& reason) {
    // A COMMIT that fails leaves committed_ false, so the destructor still rolls back.
    committed_ = execute(database_, "COMMIT", reason);
    return committed_;
  }

 private:
  sqlite3* database_;
  bool begun_;
  bool committed_ = false;
};

// What tells runs of one machine, one build and one work apart, and what the listing shows.
struct RunFigures {
  // These strings are stored as columns of the run, apart from the keys below, which serve to
  // match runs and are not part of the listing.
  std::string started_at, label, processor_model, build, warnings;
  std::string machine_key, build_key, work_key;
  int passes = 0;
  double median = 0;
  std::optional<double> low, high;
};

// The separator goes before each word but the first: "a" and "b" with "," give "a,b", and no words
// give an empty string.
std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i)
    text += (i > 0 ? std::string(between) : "") + words[i];
  return text;
}

// Derives the listing's figures and the three matching keys from a report. record(), like_runs()
// and migrate_to_2() all use it, so that keys compare equal; a change to how a key is formed stops
// new runs from matching rows already stored, unless a migration fills those in again.
RunFigures figures_of(const RunReport& report, const std::string& host) {
  const RunConditions conditions = run_conditions(report);
  // A missing part becomes "-" and keeps its place, so a build without a revision reads "0.1.0 -
  // GCC 12.2.0 Release" and cannot be confused with one whose other parts are missing.
  const auto part = [](const std::optional<std::string>& value) { return value.value_or("-"); };
  RunFigures figures;
  figures.started_at = conditions.started_at.value_or("");
  figures.label = conditions.label.value_or("");
  figures.processor_model = report.host.processor_model;
  figures.build = joined({part(conditions.version), part(conditions.revision),
                          part(conditions.compiler), part(conditions.build_type)},
                         " ");
  // list() splits this text at the commas again, so a warning code must not contain one.
  figures.warnings = joined(conditions.warning_codes, ",");
  figures.machine_key = host + "\n" + report.host.processor_model;
  // The compiler flags take part in matching but do not show in the listing's build text: two
  // builds that look the same there can still have different keys.
  figures.build_key = figures.build + "\n" + part(conditions.compiler_flags);
  figures.work_key = report.drawing_digest;
  // Totals are appended in the order of named_totals, so that order is part of the key. A digest
  // "d" with totals 12 and 30 gives "d 12 30". Totals that the report's format does not hold are
  // left out rather than written as some default.
  for (const NamedTotal& total : named_totals) {
    if (holds_total(report.format, total))
      figures.work_key += " " + std::to_string(report.totals.*total.member);
  }
  const SpanStatistics statistics = span_statistics(pass_spans(report)).value();
  figures.passes = statistics.count;
  figures.median = statistics.median;
  // Without an interval both ends stay empty and are stored as NULL.
  if (statistics.median_interval) {
    figures.low = statistics.median_interval->low;
    figures.high = statistics.median_interval->high;
  }
  return figures;
}

// Each migration takes the schema from the version before it to its own.
bool migrate_to_1(sqlite3* database, std::string& reason) {
  // The id is SQLite's rowid. Without AUTOINCREMENT, the id of a removed run can be given out
  // again if it was the highest. A database already at version 1 does not run this again, so a
  // change to the table needs a migration of its own.
  return execute(database,
                 "CREATE TABLE runs ("
                 " id INTEGER PRIMARY KEY,"
                 " recorded_at TEXT NOT NULL,"
                 " started_at TEXT NOT NULL,"
                 " label TEXT NOT NULL,"
                 " host TEXT NOT NULL,"
                 " processor_model TEXT NOT NULL,"
                 " build TEXT NOT NULL,"
                 " passes INTEGER NOT NULL,"
                 " median REAL NOT NULL,"
                 " interval_low REAL,"
                 " interval_high REAL,"
                 " report TEXT NOT NULL)",
                 reason);
}

// The keys and the warnings, filled in from each report kept.
bool migrate_to_2(sqlite3* database, std::string& reason) {
  // SQLite accepts a NOT NULL column added to a table with rows only if it has a default that is
  // not NULL. The empty default also marks rows whose report could not be read. The index serves
  // the lookup in like_runs().
  if (!execute(database,
               "ALTER TABLE runs ADD COLUMN machine_key TEXT NOT NULL DEFAULT '';"
               "ALTER TABLE runs ADD COLUMN build_key TEXT NOT NULL DEFAULT '';"
               "ALTER TABLE runs ADD COLUMN work_key TEXT NOT NULL DEFAULT '';"
               "ALTER TABLE runs ADD COLUMN warnings TEXT NOT NULL DEFAULT '';"
               "CREATE INDEX runs_alike ON runs (machine_key, build_key, work_key)",
               reason)) {
    return false;
  }
  // Reads and updates the same table at once on one connection. The update writes none of the
  // columns that this select reads, and finds its row by an id that stays the same.
  Statement rows(database, "SELECT id, host, report FROM runs");
  Statement update(database,
                   "UPDATE runs SET machine_key = ?, build_key = ?, work_key = ?, warnings = ? "
                   "WHERE id = ?");
  if (!rows.prepared() || !update.prepared()) {
    reason = error_of(database);
    return false;
  }
  int code = SQLITE_ROW;
  while ((code = rows.step()) == SQLITE_ROW) {
    std::string unread;
    // Calls read_report directly, not report_of(), because an unreadable report is no failure
    // here: its reason goes into `unread` and is dropped.
    const std::optional<RunReport> report = read_report(rows.text(2), unread);
    // A report that this build cannot read keeps empty keys: it is like no other.
    if (!report) continue;
    // The host comes from its own column, as record() was given it separately from the report; the
    // keys then equal those that record() would have stored.
    const RunFigures figures = figures_of(*report, rows.text(1));
    update.bind(1, figures.machine_key);
    update.bind(2, figures.build_key);
    update.bind(3, figures.work_key);
    update.bind(4, figures.warnings);
    update.bind(5, rows.integer(0));
    if (update.step() != SQLITE_DONE) {
      reason = error_of(database);
      return false;
    }
    update.reset();
  }
  // The loop ends on an error as well as on the last row, and only SQLITE_DONE means that all rows
  // were seen. Returning false makes the caller roll back the new columns too.
  if (code != SQLITE_DONE) {
    reason = error_of(database);
    return false;
  }
  return true;
}

using Migration = bool (*)(sqlite3*, std::string&);
// Entry n - 1 leads to version n. The array's size follows history_schema_version, so raising the
// version without adding a function leaves a null pointer at the end, which bring_up_to_date()
// would call.
constexpr Migration migrations[history_schema_version] = {migrate_to_1, migrate_to_2};

// A new, empty database answers 0, which is how the first migration comes to run. The statement is
// finalized on return, so it leaves no read open when the transaction begins.
std::optional<int> schema_version(sqlite3* database, std::string& reason) {
  Statement version(database, "PRAGMA user_version");
  if (!version.prepared() || version.step() != SQLITE_ROW) {
    reason = error_of(database);
    return std::nullopt;
  }
  return static_cast<int>(version.integer(0));
}

// Whether this build reads a schema of `version`: not one newer than its own.
bool readable_version(int version, std::string& reason) {
  if (version <= history_schema_version) return true;
  reason = "its schema is of version " + std::to_string(version) + ", newer than this build's (" +
           std::to_string(history_schema_version) + "); a newer quorlane reads it";
  return false;
}

// The schema brought to this build's version, in one transaction; a newer one is refused.
bool bring_up_to_date(sqlite3* database, std::string& reason) {
  // This first look takes no write lock, so opening a database that is already current does not
  // wait for another process's write.
  const std::optional<int> found = schema_version(database, reason);
  if (!found || !readable_version(*found, reason)) return false;
  if (*found == history_schema_version) return true;
  WriteTransaction transaction(database, reason);
  if (!transaction.begun()) return false;
  // Another process may have migrated it while this one waited.
  const std::optional<int> version = schema_version(database, reason);
  if (!version) return false;
  // From version 0 both migrations run, from 1 only the second. If another process has already
  // brought it to 2, the loop does nothing.
  for (int next = *version + 1; next <= history_schema_version; ++next) {
    if (!migrations[next - 1](database, reason)) return false;
  }
  const std::string set_version = "PRAGMA user_version = " + std::to_string(history_schema_version);
  return execute(database, set_version.c_str(), reason) && transaction.commit(reason);
}

std::string now_utc() {
  return utc_timestamp(std::time(nullptr));
}

// Puts "the report " before the reader's reason so that it reads as a sentence, and turns running
// out of memory into a reason as well, since a report can be large.
std::optional<RunReport> report_of(std::string_view text, std::string& reason) {
  try {
    std::optional<RunReport> report = read_report(text, reason);
    if (!report) reason = "the report " + reason;
    return report;
  } catch (const std::bad_alloc&) {
    reason = "there is not memory enough to read the report";
    return std::nullopt;
  }
}

}  // namespace

namespace {

// Where a store could not be opened for writing: SQLite's words, and the system's where the
// file or its folder may not be written (a read-only mount says only that it cannot be opened).
void add_unwritable(const std::string& path, std::string& reason) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  for (const std::string& file : {path, folder}) {
    // ENOENT is passed over because a file still to be made is not there yet; the folder is then
    // what decides. For a bare file name the folder is empty and is skipped.
    if (!file.empty() && ::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
      reason += " (" + std::string(std::strerror(errno)) + ")";
      return;
    }
  }
}

}  // namespace

std::unique_ptr<HistoryStore> HistoryStore::open(const std::string& path, bool create,
                                                 std::string& reason,
                                                 std::chrono::milliseconds busy_timeout) {
  std::unique_ptr<HistoryStore> store = open_database(path, create, reason, busy_timeout);
  // A " (" in the reason means that it already carries its detail, such as the system's words from
  // error_of(). The refusal of a newer schema contains one too, so nothing about permissions is
  // added to it.
  if (!store && reason.find(" (") == std::string::npos) add_unwritable(path, reason);
  return store;
}

std::unique_ptr<HistoryStore> HistoryStore::open_database(const std::string& path, bool create,
                                                          std::string& reason,
                                                          std::chrono::milliseconds busy_timeout) {
  namespace fs = std::filesystem;
  if (create) {
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    // A folder that is missing reports false here, and whatever `error` holds from this test is
    // overwritten by create_directories.
    if (!folder.empty() && !fs::is_directory(folder, error)) {
      fs::create_directories(folder, error);
      if (error) {
        reason = "its folder cannot be made: " + error.message();
        return nullptr;
      }
    }
  }
  sqlite3* database = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error. SQLITE_OPEN_NOMUTEX drops the
  // connection's own lock, so two threads must not use one store at the same time.
  // SQLITE_OPEN_EXRESCODE makes calls return extended codes.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(path.c_str(), &database, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, which holds the error and
    // must still be closed. It is null when there was no memory for it; closing null does nothing.
    reason = database != nullptr ? error_of(database) : "out of memory";
    sqlite3_close(database);
    return nullptr;
  }
  // From here the store owns the connection, so each return below closes it. The constructor is
  // private, which rules out std::make_unique.
  std::unique_ptr<HistoryStore> store(new HistoryStore(database));
  // Set before the first read, so that reading the version, changing the journal mode and
  // migrating all wait for a lock instead of failing at once.
  sqlite3_busy_timeout(database, static_cast<int>(busy_timeout.count()));
  // The version is read first, so that a file that is no database, or a newer one, is refused
  // before anything is written to it or beside it.
  const std::optional<int> version = schema_version(database, reason);
  if (!version || !readable_version(*version, reason)) return nullptr;
  // Readers never wait for a writer, and a writer waits its turn, in write-ahead logging.
  if (Statement journal(database, "PRAGMA journal_mode = WAL");
      !journal.prepared() || journal.step() != SQLITE_ROW) {
    reason = error_of(database);
    return nullptr;
  }
  if (!bring_up_to_date(database, reason)) return nullptr;
  return store;
}

HistoryStore::~HistoryStore() {
  // Works because the methods keep their statements local: none is left open, and none may outlive
  // the store.
  sqlite3_close(database_);
}

std::optional<std::int64_t> HistoryStore::record(std::string_view report_text,
                                                 const std::string& host, std::string& reason) {
  // The report is read and its figures worked out before the transaction begins, so the write lock
  // is held only for the insert, and a refused report touches nothing.
  const std::optional<RunReport> report = report_of(report_text, reason);
  if (!report) return std::nullopt;
  const RunFigures figures = figures_of(*report, host);
  WriteTransaction transaction(database_, reason);
  if (!transaction.begun()) return std::nullopt;
  Statement insert(database_,
                   "INSERT INTO runs (recorded_at, started_at, label, host, processor_model, "
                   "build, passes, median, interval_low, interval_high, report, machine_key, "
                   "build_key, work_key, warnings) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!insert.prepared()) {
    reason = error_of(database_);
    return std::nullopt;
  }
  insert.bind(1, now_utc());
  insert.bind(2, figures.started_at);
  insert.bind(3, figures.label);
  insert.bind(4, host);
  insert.bind(5, figures.processor_model);
  insert.bind(6, figures.build);
  // A plain int would be ambiguous between the integer and the floating-point bind(), hence the
  // explicit type.
  insert.bind(7, std::int64_t{figures.passes});
  insert.bind(8, figures.median);
  insert.bind(9, figures.low);
  insert.bind(10, figures.high);
  insert.bind(11, report_text);
  insert.bind(12, figures.machine_key);
  insert.bind(13, figures.build_key);
  insert.bind(14, figures.work_key);
  insert.bind(15, figures.warnings);
  if (insert.step() != SQLITE_DONE) {
    reason = error_of(database_);
    return std::nullopt;
  }
  // The id is the connection's latest insert, read before the commit but returned only if the
  // commit succeeds.
  const std::int64_t id = sqlite3_last_insert_rowid(database_);
  if (!transaction.commit(reason)) return std::nullopt;
  return id;
}

std::optional<std::vector<StoredRun>> HistoryStore::list(const HistoryFilter& filter,
                                                         std::string& reason) {
  Statement select(database_,
                   "SELECT id, recorded_at, started_at, label, host, processor_model, build, "
                   "passes, median, interval_low, interval_high, warnings FROM runs "
                   "WHERE (?1 IS NULL OR host = ?1) AND (?2 IS NULL OR label = ?2) "
                   "AND (?3 IS NULL OR started_at >= ?3) "
                   "ORDER BY started_at DESC, id DESC");
  if (!select.prepared()) {
    reason = error_of(database_);
    return std::nullopt;
  }
  // A filter that is not given stays unbound, which SQLite treats as NULL, so its "IS NULL" branch
  // lets each row through. Times compare as text: "2024-05" sorts before "2024-05-01T00:00:00Z",
  // so a prefix includes its whole period. A run with an empty start sorts last.
  if (filter.host) select.bind(1, *filter.host);
  if (filter.label) select.bind(2, *filter.label);
  if (filter.since) select.bind(3, *filter.since);
  std::vector<StoredRun> runs;
  int code = SQLITE_ROW;
  while ((code = select.step()) == SQLITE_ROW) {
    StoredRun run;
    run.id = select.integer(0);
    run.recorded_at = select.text(1);
    run.started_at = select.text(2);
    run.label = select.text(3);
    run.host = select.text(4);
    run.processor_model = select.text(5);
    run.build = select.text(6);
    run.passes = static_cast<int>(select.integer(7));
    run.median = select.real(8).value_or(0);
    run.low = select.real(9);
    run.high = select.real(10);
    const std::string warnings = select.text(11);
    // For "a,b", the first turn takes "a" and moves to 2; the second finds no comma, takes "b" up
    // to the size 3 and moves to 4, which ends the loop. An empty text gives no codes.
    for (std::size_t start = 0; start < warnings.size();) {
      const std::size_t end = std::min(warnings.find(',', start), warnings.size());
      run.warnings.push_back(warnings.substr(start, end - start));
      start = end + 1;
    }
    runs.push_back(std::move(run));
  }
  // An error midway gives up the rows read so far, so that a partial list is not taken for the
  // whole history.
  if (code != SQLITE_DONE) {
    reason = error_of(database_);
    return std::nullopt;
  }
  return runs;
}

std::optional<std::int64_t> HistoryStore::latest(int count, std::string& reason) {
  Statement select(database_,
                   "SELECT id FROM runs ORDER BY started_at DESC, id DESC LIMIT 1 OFFSET ?");
  if (!select.prepared()) {
    reason = error_of(database_);
    return std::nullopt;
  }
  // `count` starts at 1: the third latest skips 2 rows. The order is the same as in list(), so the
  // count matches a position in the unfiltered listing.
  select.bind(1, std::int64_t{count - 1});
  const int code = select.step();
  if (code == SQLITE_ROW) return select.integer(0);
  // With SQLITE_DONE there was no such row: a count of 1 gives "the history holds no runs", a
  // count of 3 "the history holds fewer runs than 3".
  reason = code == SQLITE_DONE ? "the history holds " + std::string(count > 1 ? "fewer" : "no") +
                                     " runs" + (count > 1 ? " than " + std::to_string(count) : "")
                               : error_of(database_);
  return std::nullopt;
}

std::optional<std::string> HistoryStore::report(std::int64_t id, std::string& reason) {
  Statement select(database_, "SELECT report FROM runs WHERE id = ?");
  if (!select.prepared()) {
    reason = error_of(database_);
    return std::nullopt;
  }
  select.bind(1, id);
  const int code = select.step();
  if (code == SQLITE_ROW) return select.text(0);
  reason =
      code == SQLITE_DONE ? "the history holds no run " + std::to_string(id) : error_of(database_);
  return std::nullopt;
}

std::optional<std::vector<std::string>> HistoryStore::like_runs(std::string_view report_text,
                                                                const std::string& host, int count,
                                                                std::string& reason) {
  const std::optional<RunReport> report = report_of(report_text, reason);
  if (!report) return std::nullopt;
  // Nothing is recorded here. If this report is already in the history under the same host, its
  // own row matches too and counts towards `count`.
  const RunFigures figures = figures_of(*report, host);
  Statement select(database_,
                   "SELECT report FROM runs WHERE machine_key = ? AND build_key = ? AND "
                   "work_key = ? ORDER BY started_at DESC, id DESC LIMIT ?");
  if (!select.prepared()) {
    reason = error_of(database_);
    return std::nullopt;
  }
  // The machine key contains a line break, so it cannot equal the empty key of a row whose report
  // the migration could not read.
  select.bind(1, figures.machine_key);
  select.bind(2, figures.build_key);
  select.bind(3, figures.work_key);
  select.bind(4, std::int64_t{count});
  std::vector<std::string> reports;
  int code = SQLITE_ROW;
  while ((code = select.step()) == SQLITE_ROW)
    reports.push_back(select.text(0));
  if (code != SQLITE_DONE) {
    reason = error_of(database_);
    return std::nullopt;
  }
  return reports;
}

bool HistoryStore::remove(std::int64_t id, std::string& reason) {
  WriteTransaction transaction(database_, reason);
  if (!transaction.begun()) return false;
  Statement erase(database_, "DELETE FROM runs WHERE id = ?");
  if (!erase.prepared()) {
    reason = error_of(database_);
    return false;
  }
  erase.bind(1, id);
  if (erase.step() != SQLITE_DONE) {
    reason = error_of(database_);
    return false;
  }
  // A DELETE that matches no row still ends in SQLITE_DONE, so the number of changed rows is what
  // shows whether the run existed. The early return rolls back the empty transaction.
  if (sqlite3_changes(database_) == 0) {
    reason = "the history holds no run " + std::to_string(id);
    return false;
  }
  return transaction.commit(reason);
}

std::optional<std::string> history_path() {
  // Only works out the path; the folder is made by open() when it is told to create. An unset,
  // empty or relative XDG_DATA_HOME falls through to HOME, which must be absolute as well.
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path folder;
  // As XDG has it, a relative path is ignored.
  if (data != nullptr && data[0] == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return (folder / "quorlane" / "history.sqlite3").string();
}

bool history_wanted_by_environment() {
  const char* value = std::getenv("QUORLANE_HISTORY");
  // The match is exact: unset, empty, "OFF" and "0" all leave recording on. The string_view makes
  // this a comparison of characters, not of pointers.
  return value == nullptr || std::string_view(value) != "off";
}

}  // namespace quorlane
