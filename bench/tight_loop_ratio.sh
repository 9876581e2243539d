#!/usr/bin/env bash
# The program's whole run beside the tight loop's, in alternated rounds with hyperfine:
# prints each one's median, and the ratio of the medians (program / tight loop).
#   bench/tight_loop_ratio.sh [BUILD_DIR] [ROUNDS] [PROGRAM]
# PROGRAM defaults to BUILD_DIR/quorlane; give an older build's binary to compare with it.
set -euo pipefail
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

# The CSV's columns: command, mean, stddev, median, user, system, min, max (seconds).
median_of() {
  local name=$1
  awk -F, -v name="$name" 'FNR > 1 && $1 == name { print $2 }' "$work"/round-*.csv |
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
program_median=$(median_of "$program_command")
baseline_median=$(median_of "$baseline")
awk -v p="$program_median" -v b="$baseline_median" -v n="$rounds" 'BEGIN {
  printf "program      %.3f s (median of %d)\n", p, n
  printf "tight loop   %.3f s (median of %d)\n", b, n
  printf "ratio        %.3f\n", p / b
}'
