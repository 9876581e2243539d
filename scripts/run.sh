#!/usr/bin/env bash
# Installs what is missing, builds the program (and nothing else: no tests, no benchmarks) and
# runs the benchmark with the given options.
#   QUORLANE_BUILD_DIR  the build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QUORLANE_BUILD_DIR:-build}"
scripts/setup.sh
QUORLANE_BUILD_TARGET=quorlane scripts/build.sh "$build_dir" >&2
exec "$build_dir/quorlane" "$@"
