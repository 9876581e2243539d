#!/usr/bin/env bash
# Installs what is missing, builds Quorlane and runs its tests.
#   scripts/test.sh [BUILD_DIR] [extra CMake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
build_dir="${1:-build}"
shift || true
scripts/build.sh "$build_dir" -DQUORLANE_TESTS=ON -DQUORLANE_WERROR=ON "$@"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900
