#!/usr/bin/env bash
# scripts/run.sh builds the program and nothing else, in a build folder of its own, then runs
# it with the arguments given.
set -euo pipefail
source_dir="$1"
build_dir="$(mktemp -d)"
trap 'rm -rf "$build_dir"' EXIT
output="$(QUORLANE_BUILD_DIR="$build_dir" "$source_dir/scripts/run.sh" --version 2>/dev/null)"
[[ "$output" == quorlane* ]] || { echo "run.sh did not run the program: $output"; exit 1; }
[[ -x "$build_dir/quorlane" ]] || { echo "no program built"; exit 1; }
for other in quorlane_machine_tests quorlane_platform_tests quorlane_e2e_tests quorlane_bench \
             quorlane_tight_baseline; do
  if [[ -e "$build_dir/$other" ]]; then echo "run.sh built $other too"; exit 1; fi
done
echo "run.sh built only the program"
