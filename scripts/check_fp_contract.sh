#!/usr/bin/env bash
# Fails unless every source of a build is compiled with floating-point contraction off: no
# multiply and add fused into one rounding. Reads the build's compile_commands.json, where the
# last -ffp-contract= of each command is the one the compiler keeps.
#   scripts/check_fp_contract.sh BUILD_DIR [BUILD_DIR...]
set -euo pipefail
(($# > 0)) || { echo "usage: check_fp_contract.sh BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
status=0
for build_dir in "$@"; do
  commands=$build_dir/compile_commands.json
  if [[ ! -s $commands ]]; then
    echo "check_fp_contract: $commands is missing" >&2
    status=1
    continue
  fi
  # CMake writes each entry's command on one line; the source is its last word.
  if ! awk -v commands="$commands" '
    /^  "command": / {
      ++count
      mode = "(none)"
      for (i = 1; i <= NF; ++i)
        if ($i ~ /^-ffp-contract=/) mode = substr($i, length("-ffp-contract=") + 1)
      source = $NF
      sub(/",?$/, "", source)
      if (mode != "off") {
        printf "check_fp_contract: %s is compiled with -ffp-contract=%s\n", source, mode > "/dev/stderr"
        ++wrong
      }
    }
    END {
      if (count == 0) { printf "check_fp_contract: %s names no command\n", commands > "/dev/stderr"; exit 1 }
      exit wrong > 0
    }' "$commands"; then
    status=1
  fi
done
((status == 0)) && echo "check_fp_contract: every source of $* is compiled with contraction off"
exit "$status"
