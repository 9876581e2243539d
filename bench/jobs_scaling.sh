#!/usr/bin/env bash
# The scaling of this machine: quorlane --jobs with 2, 4, 8, ... and all processors, each against
# one copy alone, as a Markdown table on standard output and an SVG picture.
#   bench/jobs_scaling.sh [BUILD_DIR] [PICTURE]   (default: BUILD_DIR/jobs-scaling/scaling.svg;
#                                                  the reports and summary lines stay beside it)
#   QUORLANE_RUNS  the counted passes of each run (default 6, the fewest with intervals)
set -euo pipefail
# Its runs measure the program, not this machine's course: none is kept in the history.
export QUORLANE_HISTORY=off
build_dir=${1:-build}
out_dir=$build_dir/jobs-scaling
picture=${2:-$out_dir/scaling.svg}
runs=${QUORLANE_RUNS:-6}
processors=$(nproc)
mkdir -p "$out_dir"
rm -f "$out_dir"/jobs-*.json "$out_dir/summary.txt"

counts=()
for ((n = 2; n < processors; n *= 2)); do counts+=("$n"); done
counts+=("$processors")
for n in "${counts[@]}"; do
  echo "jobs_scaling: --jobs=$n" >&2
  "$build_dir/quorlane" --display=none --jobs="$n" --warmup=1 --runs="$runs" \
    --report="$out_dir/jobs-$n.json" 2>>"$out_dir/summary.txt"
done

interval='if . == null then "" else " [\(.low * 100 | round / 100) … \(.high * 100 | round / 100)]" end'
echo "| copies | copy alone, median s | slowest copy, median s | × one copy | of linear | million points/s |"
echo "|---:|---:|---:|---:|---:|---:|"
for n in "${counts[@]}"; do
  jq -r ".jobs | \"| \(.copies) | \(.alone.median_seconds * 1e4 | round / 1e4) \
| \(.together.median_seconds * 1e4 | round / 1e4) \
| \(.scaling.multiple * 100 | round / 100)\(.scaling.multiple_interval | $interval) \
| \(.scaling.share_of_linear * 1000 | round / 10) % \
| \(.together.points_per_second / 1e5 | round / 10) |\"" "$out_dir/jobs-$n.json"
done
"$build_dir/quorlane_scaling_picture" "$out_dir"/jobs-*.json >"$picture"
echo "jobs_scaling: the picture is $picture, the summary lines $out_dir/summary.txt" >&2
