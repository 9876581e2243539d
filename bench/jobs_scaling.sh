#!/usr/bin/env bash
# The scaling of this machine: quorlane --jobs with 2, 4, 8, ... and all processors, each against
# one copy alone, as a Markdown table on standard output and an SVG picture; beside it, in both,
# the same copies of the tight reference loop (quorlane_tight_baseline), which touches no shared
# memory, pinned to the processors that the program's copies had: what this machine gives to a
# loop.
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
rm -f "$out_dir"/jobs-*.json "$out_dir"/reference-* "$out_dir/summary.txt"
baseline=$build_dir/quorlane_tight_baseline

# The reference loop's seconds, `runs` times one after another on processor $1, a line each,
# as it tells them itself ("Result: 1.234 s, ...").
reference_spans() {
  for ((i = 0; i < runs; ++i)); do
    taskset -c "$1" "$baseline" | awk '/^Result:/ { print $2 }'
  done
}

# The median of the numbers in file $1, a line each.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The reference loop's scaling with the copies of report $1: the copy alone on the copy alone's
# processor, then a copy on each copy's processor at once; each copy's rate at its median,
# summed, over the copy alone's.
reference_scaling() {
  local report=$1 n=$2 alone together=()
  alone=$(jq -r '.jobs.alone.processor' "$report")
  reference_spans "$alone" >"$out_dir/reference-$n-alone"
  local copy=0
  for processor in $(jq -r '.jobs.together.copies[].processor' "$report"); do
    copy=$((copy + 1))
    reference_spans "$processor" >"$out_dir/reference-$n-$copy" &
    together+=("$out_dir/reference-$n-$copy")
  done
  wait
  local alone_median
  alone_median=$(median "$out_dir/reference-$n-alone")
  for file in "${together[@]}"; do median "$file"; done |
    awk -v alone="$alone_median" -v n="$n" '{ sum += alone / $1 } END { printf "%.2f | %.1f %%", sum, 100 * sum / n }'
}

counts=()
for ((n = 2; n < processors; n *= 2)); do counts+=("$n"); done
counts+=("$processors")
for n in "${counts[@]}"; do
  echo "jobs_scaling: --jobs=$n" >&2
  "$build_dir/quorlane" --display=none --jobs="$n" --warmup=1 --runs="$runs" \
    --report="$out_dir/jobs-$n.json" 2>>"$out_dir/summary.txt"
  echo "jobs_scaling: the reference loop, $n copies" >&2
  reference_scaling "$out_dir/jobs-$n.json" "$n" >"$out_dir/reference-$n.txt"
  # The copies and the reference loop's multiple, for the picture.
  echo "$n $(awk '{ print $1 }' "$out_dir/reference-$n.txt")" >>"$out_dir/reference-multiples.txt"
done

interval='if . == null then "" else " [\(.low * 100 | round / 100) … \(.high * 100 | round / 100)]" end'
echo "| copies | copy alone, median s | slowest copy, median s | × one copy | of linear | million points/s | reference loop, × one copy | reference loop, of linear |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in "${counts[@]}"; do
  jq -r --arg reference "$(cat "$out_dir/reference-$n.txt")" ".jobs | \"| \(.copies) | \(.alone.median_seconds * 1e4 | round / 1e4) \
| \(.together.median_seconds * 1e4 | round / 1e4) \
| \(.scaling.multiple * 100 | round / 100)\(.scaling.multiple_interval | $interval) \
| \(.scaling.share_of_linear * 1000 | round / 10) % \
| \(.together.points_per_second / 1e5 | round / 10) | \(\$reference) |\"" "$out_dir/jobs-$n.json"
done
"$build_dir/quorlane_scaling_picture" --reference="$out_dir/reference-multiples.txt" \
  "$out_dir"/jobs-*.json >"$picture"
echo "jobs_scaling: the picture is $picture, the summary lines $out_dir/summary.txt" >&2
