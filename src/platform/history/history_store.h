// The history: every recorded run's report kept in an SQLite database, with the figures that
// its listing and the comparison with earlier runs need beside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace quorlane {

// The schema's version, in the database's user_version: 1 held the reports and their figures;
// 2 added the keys that tell runs of one machine, build and work, and the warnings.
inline constexpr int history_schema_version = 2;

// How long a write waits for another process that holds the database (another run recording).
inline constexpr std::chrono::milliseconds history_busy_timeout{5000};

// One run as the listing shows it.
struct StoredRun {
  std::int64_t id = 0;
  std::string recorded_at;  // UTC, when it entered the history
  std::string started_at;   // UTC, when its first pass began; empty where the report names none
  std::string label;        // empty where the report names none
  // The host's name: this machine's for a run recorded here; for an imported report, its label
  // (by default the host's name).
  std::string host;
  std::string processor_model;  // empty where the report names none
  std::string build;            // "0.1.0 f99a4731add3 GCC 12.2.0 Release"
  int passes = 0;
  double median = 0;                  // of the passes' monotonic seconds
  std::optional<double> low, high;    // the median's 95 % interval; none below 6 passes
  std::vector<std::string> warnings;  // their codes
};

// What a listing is limited to; each that is given must match.
struct HistoryFilter {
  std::optional<std::string> host;
  std::optional<std::string> label;
  std::optional<std::string> since;  // runs started at or after it (UTC, ISO 8601, a prefix)
};

// The database at its path. Every method answers with a reason instead of its result where the
// database cannot be read or written: corrupt, locked past the timeout, read-only, full, or of a
// schema newer than this build's. A write that fails leaves the database as it was.
class HistoryStore {
 public:
  // Opens the database at `path`; `create`: makes it (and its folder) where it is missing,
  // else it must be there. An older schema is migrated to this one; a newer one is refused.
  static std::unique_ptr<HistoryStore> open(
      const std::string& path, bool create, std::string& reason,
      std::chrono::milliseconds busy_timeout = history_busy_timeout);
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Keeps `report_text`, a report as --report writes it, byte for byte; `host` names the
  // machine where it ran. Its id, or none with `reason` (a text that is no report this build
  // reads is refused).
  std::optional<std::int64_t> record(std::string_view report_text, const std::string& host,
                                     std::string& reason);
  // The runs, newest first (by their start, then their id).
  std::optional<std::vector<StoredRun>> list(const HistoryFilter& filter, std::string& reason);
  // The id of the `count`-th latest run (1: the latest).
  std::optional<std::int64_t> latest(int count, std::string& reason);
  // The report of run `id` as it was kept; none, with `reason`, where there is no such run.
  std::optional<std::string> report(std::int64_t id, std::string& reason);
  // The reports of the `count` latest runs of the machine, build and work of `report_text`.
  std::optional<std::vector<std::string>> like_runs(std::string_view report_text,
                                                    const std::string& host, int count,
                                                    std::string& reason);
  // Removes run `id`; false with `reason` where there is none or it cannot be removed.
  bool remove(std::int64_t id, std::string& reason);

 private:
  explicit HistoryStore(sqlite3* database) : database_(database) {}
  static std::unique_ptr<HistoryStore> open_database(const std::string& path, bool create,
                                                     std::string& reason,
                                                     std::chrono::milliseconds busy_timeout);
  sqlite3* database_;
};

// Where the history is: $XDG_DATA_HOME/quorlane/history.sqlite3, by default
// ~/.local/share/quorlane/history.sqlite3; none where neither variable names a folder.
std::optional<std::string> history_path();

// Whether runs are recorded: not where QUORLANE_HISTORY is "off".
bool history_wanted_by_environment();

}  // namespace quorlane
