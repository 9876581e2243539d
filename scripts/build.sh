#!/usr/bin/env bash
# Configures and builds Quorlane into a build folder.
#   scripts/build.sh [BUILD_DIR] [extra CMake arguments...]
#   QUORLANE_BUILD_TARGET  the one target to build (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
target=()
if [[ -n "${QUORLANE_BUILD_TARGET:-}" ]]; then target=(--target "$QUORLANE_BUILD_TARGET"); fi
jobs=$(scripts/build_jobs.sh)
cmake --build "$build_dir" --parallel "$jobs" "${target[@]}"
