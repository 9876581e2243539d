#!/usr/bin/env bash
# Prints how many jobs a build started by the scripts runs at once: the machine's processors,
# at most QUORLANE_MAX_JOBS (default 8), so that a many-core machine is not flooded with
# compilers of a gigabyte each. QUORLANE_BUILD_JOBS sets the number outright.
set -euo pipefail
if [[ -n "${QUORLANE_BUILD_JOBS:-}" ]]; then
  if [[ ! $QUORLANE_BUILD_JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "build_jobs: QUORLANE_BUILD_JOBS must be a whole number from 1, not '$QUORLANE_BUILD_JOBS'" >&2
    exit 2
  fi
  echo "$QUORLANE_BUILD_JOBS"
  exit 0
fi
cap=${QUORLANE_MAX_JOBS:-8}
jobs=$(nproc)
((jobs <= cap)) || jobs=$cap
echo "$jobs"
