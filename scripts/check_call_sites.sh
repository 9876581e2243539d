#!/usr/bin/env bash
# The addresses of the call sites, compared from build to build. Each runner of the forced
# faults (tests/web/forced_fault_runner.cpp) lists every call site with its address and runs
# every case to its report; each case must be reported at the address it lists, and every
# runner must give what the first gives, address for address.
#   scripts/check_call_sites.sh [--build=COMPILER:BUILD_DIR] NAME=COMMAND [NAME=COMMAND...]
# A COMMAND runs one runner, e.g. "aarch64=qemu-aarch64 build-aarch64/quorlane_forced_faults".
# --build first builds the runner with COMPILER (clang++-16, say) into BUILD_DIR, and compares
# it too, as the runner named after the compiler.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

built=()
if [[ ${1:-} == --build=*:* ]]; then
  compiler_and_folder=${1#--build=}
  shift
  compiler=${compiler_and_folder%%:*}
  build_dir=${compiler_and_folder#*:}
  mkdir -p "$build_dir"
  # Quiet when it works; what the tools said when it does not.
  if ! { cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_CXX_COMPILER="$compiler" -DQUORLANE_WINDOW=OFF -DQUORLANE_BENCHMARKS=OFF \
           -DQUORLANE_WERROR=ON &&
         cmake --build "$build_dir" --parallel "$("$top/scripts/build_jobs.sh")" \
           --target quorlane_forced_faults; } >"$build_dir/call_sites_build.log" 2>&1; then
    cat "$build_dir/call_sites_build.log" >&2
    echo "check_call_sites: the runner could not be built with $compiler" >&2
    exit 1
  fi
  built=("$(basename "$compiler")=$build_dir/quorlane_forced_faults")
fi
runners=("$@" "${built[@]}")
if ((${#runners[@]} < 2)); then
  echo "usage: check_call_sites.sh [--build=COMPILER:BUILD_DIR] NAME=COMMAND [NAME=COMMAND...]" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# One line per call site and per case: what it is, a tab, the address (and, for a case, the
# exit status and the report's message).
transcript() {
  local name=$1 command=$2 kind index message address case_name output code
  read -ra runner <<<"$command"
  "${runner[@]}" sites | awk -F '\t' '{ printf "site %s %s\t%s\n", $1, $2, $3 }'
  "${runner[@]}" list >"$work/$name.cases"
  while IFS=$'\t' read -r kind index message address case_name; do
    code=0
    output=$("${runner[@]}" "$kind" "$index" </dev/null) || code=$?
    output=${output//$'\r'/}
    output=${output//$'\n'/}
    printf '%s %s (%s)\t%s\n' "$kind" "$index" "$case_name" "status $code: $output"
    if [[ $code != 255 || $output != "$message in module MORVEL3  at address $address" ]]; then
      echo "check_call_sites: $name: $kind $index ($case_name) listed at $address ends with" \
           "status $code: '$output'" >&2
      status=1
    fi
  done <"$work/$name.cases"
}

reference=${runners[0]%%=*}
for runner in "${runners[@]}"; do
  name=${runner%%=*}
  transcript "$name" "${runner#*=}" >"$work/$name.txt"
  [[ -s $work/$name.txt ]] || { echo "check_call_sites: $name listed nothing" >&2; status=1; }
done
for runner in "${runners[@]:1}"; do
  name=${runner%%=*}
  # Every line of either side that the other lacks, by what it is.
  if ! awk -F '\t' -v a="$reference" -v b="$name" '
      FNR == NR { first[$1] = $2; next }
      { second[$1] = $2 }
      END {
        for (key in first)
          if (!(key in second)) { printf "check_call_sites: %s: %s from %s, nothing from %s\n", key, first[key], a, b; wrong = 1 }
          else if (first[key] != second[key]) { printf "check_call_sites: %s: %s from %s, %s from %s\n", key, first[key], a, second[key], b; wrong = 1 }
        for (key in second)
          if (!(key in first)) { printf "check_call_sites: %s: nothing from %s, %s from %s\n", key, a, second[key], b; wrong = 1 }
        exit wrong
      }' "$work/$reference.txt" "$work/$name.txt" >&2; then
    status=1
  fi
done
if ((status == 0)); then
  echo "check_call_sites: $(grep -c '' "$work/$reference.txt") sites and cases, one address each from" \
       "${runners[*]%%=*}"
fi
exit "$status"
