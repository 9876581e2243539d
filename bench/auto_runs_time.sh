#!/usr/bin/env bash
# How long a person waits for a trustworthy number: the seconds that `--runs=auto` takes, start
# to end, to bring the median's 95 % interval within its default precision (±1 %), beside the
# time of one pass, in rounds of whole headless runs. Run it on a quiet machine, pinned to
# processors that are idle (taskset -c LIST bench/auto_runs_time.sh ...).
#   bench/auto_runs_time.sh [QUORLANE_BINARY] [ROUNDS]
# Prints the processors it may run on and the load average before and after; for each round,
# the passes counted, the precision reached, the median pass and the whole run's wall time;
# then the medians of the rounds.
set -euo pipefail
# Its runs measure the program, not this machine's course: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/quorlane}")"
rounds="${2:-3}"
command -v jq >/dev/null || { echo "auto_runs_time: jq is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "processors $(taskset -pc $$ | sed 's/.*: //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %7s %10s %11s %10s %12s\n' round passes precision "one pass" "auto run" "auto / pass"
for round in $(seq "$rounds"); do
  report="$work/round-$round.json"
  start=$(date +%s.%N)
  "$binary" --display=none --runs=auto --report="$report" >/dev/null 2>"$work/round-$round.err"
  end=$(date +%s.%N)
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  read -r passes reached pass < <(jq -r \
    '[(.passes | length), (.run.precision_reached // "none"), .statistics.monotonic_seconds.median]
     | @tsv' "$report")
  echo "$passes $reached $pass $wall" >>"$work/rounds"
  printf '%-6s %7s %9.2f%% %10.3fs %9.1fs %12.1f\n' "$round" "$passes" \
    "$(awk -v r="$reached" 'BEGIN { print 100 * r }')" "$pass" "$wall" \
    "$(awk -v w="$wall" -v p="$pass" 'BEGIN { print w / p }')"
done
printf '%-6s %7s %10s %10.3fs %9.1fs %12.1f\n' median \
  "$(cut -d' ' -f1 "$work/rounds" | median)" "" \
  "$(cut -d' ' -f3 "$work/rounds" | median)" "$(cut -d' ' -f4 "$work/rounds" | median)" \
  "$(awk '{ print $4 / $3 }' "$work/rounds" | median)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
