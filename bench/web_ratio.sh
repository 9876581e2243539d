#!/usr/bin/env bash
# The module's run under Node and in headless Chromium beside the native program's headless
# run, in alternated rounds: prints each one's median span (the monotonic seconds of its
# report, the measured span alone) with its spread, and the ratios web / native.
#   bench/web_ratio.sh [BUILD_DIR] [ROUNDS]
# Builds the site first (scripts/web.sh), unless QUORLANE_SITE names one built already (an
# older build's, to compare with); needs what `scripts/setup.sh --web` installs.
set -euo pipefail
# Its runs measure the program, not this machine's course: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
build_dir="$(realpath "${1:-build}")"
rounds="${2:-7}"
site="${QUORLANE_SITE:-$(scripts/web.sh)}"
QUORLANE_SOURCE_DIR="$PWD" QUORLANE_SITE="$site" QUORLANE_BINARY="$build_dir/quorlane" \
  exec node bench/web_ratio.mjs "$rounds"
