#!/usr/bin/env bash
# Installs what is missing, builds Quorlane and runs the benchmark with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build >&2
exec build/quorlane "$@"
