#!/usr/bin/env bash
# The program's whole run beside the tight loop's, in alternated rounds with hyperfine:
# prints each one's median and spread, and the ratio (program / tight loop).
#   bench/tight_loop_ratio.sh [BUILD_DIR] [ROUNDS] [PROGRAM]
# PROGRAM defaults to BUILD_DIR/quorlane; give an older build's binary to compare with it.
set -euo pipefail
# Its runs measure the program, not this machine's course: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
rounds="${2:-11}"
program="$(realpath "${3:-$build_dir/quorlane}")"
baseline="$(realpath "$build_dir/quorlane_tight_baseline")"
command -v hyperfine >/dev/null || { echo "tight_loop_ratio: hyperfine is missing" >&2; exit 1; }

program_command="$program --display=none"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  # One run of each per round, the order swapped every other round, output discarded.
  commands=("$program_command" "$baseline")
  ((round % 2 == 0)) && commands=("$baseline" "$program_command")
  hyperfine --shell=none --runs 1 --style none --export-csv "$work/round-$round.csv" \
    "${commands[@]}" >/dev/null
done

# The CSV's columns: command, mean, stddev, median, user, system, min, max (seconds). Prints
# each one's median with its median absolute deviation, the ratio of the medians, and the
# median and range of the rounds' own ratios (program / tight loop in the same round).
awk -F, -v program="$program_command" -v baseline="$baseline" -v n="$rounds" '
  function median(values, count,    sorted, i, j, v) {
    for (i = 1; i <= count; ++i) {
      v = values[i]
      for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
      sorted[j + 1] = v
    }
    return (count % 2) ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
  }
  function deviation(values, count, middle,    d, i) {
    for (i = 1; i <= count; ++i) d[i] = values[i] > middle ? values[i] - middle : middle - values[i]
    return median(d, count)
  }
  FNR == 1 { ++round }
  FNR > 1 && $1 == program { p[round] = $2 }
  FNR > 1 && $1 == baseline { b[round] = $2 }
  END {
    for (i = 1; i <= round; ++i) r[i] = p[i] / b[i]
    pm = median(p, round); bm = median(b, round); rm = median(r, round)
    low = r[1]; high = r[1]
    for (i = 2; i <= round; ++i) { if (r[i] < low) low = r[i]; if (r[i] > high) high = r[i] }
    printf "program      %.3f s +- %.3f (median and MAD of %d)\n", pm, deviation(p, round, pm), n
    printf "tight loop   %.3f s +- %.3f (median and MAD of %d)\n", bm, deviation(b, round, bm), n
    printf "ratio        %.3f (of the medians)\n", pm / bm
    printf "round ratios %.3f median, %.3f ... %.3f\n", rm, low, high
  }' "$work"/round-*.csv
