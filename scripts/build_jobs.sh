#!/usr/bin/env bash
# Prints how many jobs a build started by the scripts runs at once: the machine's processors,
# as many as its free memory holds compilers of 1.5 GiB each (the heaviest sources, under the
# sanitizers, take that much), and at most QUORLANE_MAX_JOBS where that is set.
# QUORLANE_BUILD_JOBS sets the number outright.
set -euo pipefail
if [[ -n "${QUORLANE_BUILD_JOBS:-}" ]]; then
  if [[ ! $QUORLANE_BUILD_JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "build_jobs: QUORLANE_BUILD_JOBS must be a whole number from 1, not '$QUORLANE_BUILD_JOBS'" >&2
    exit 2
  fi
  echo "$QUORLANE_BUILD_JOBS"
  exit 0
fi
jobs=$(nproc)
available_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
if [[ $available_kib =~ ^[0-9]+$ ]]; then
  by_memory=$((available_kib / (3 * 512 * 1024)))
  ((by_memory >= 1)) || by_memory=1
  ((jobs <= by_memory)) || jobs=$by_memory
fi
if [[ -n "${QUORLANE_MAX_JOBS:-}" ]]; then
  if [[ ! $QUORLANE_MAX_JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "build_jobs: QUORLANE_MAX_JOBS must be a whole number from 1, not '$QUORLANE_MAX_JOBS'" >&2
    exit 2
  fi
  ((jobs <= QUORLANE_MAX_JOBS)) || jobs=$QUORLANE_MAX_JOBS
fi
echo "$jobs"
