#!/usr/bin/env bash
# The same picture on AArch64: a cross build without SDL, its unit tests under qemu-user, and
# one whole headless run whose report's totals and drawing digest, and whose transcript (the
# time aside), must equal a native run's byte for byte.
#   scripts/check_aarch64.sh [NATIVE_BUILD_DIR] [CROSS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir="${1:-build}"
cross_dir="${2:-build-aarch64}"
scripts/setup.sh --cross
[[ -x "$native_dir/quorlane" ]] || scripts/build.sh "$native_dir" >&2

cmake -S . -B "$cross_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORLANE_WINDOW=OFF -DQUORLANE_BENCHMARKS=OFF \
  -DQUORLANE_TESTS=ON -DQUORLANE_WERROR=ON >/dev/null
jobs=$(scripts/build_jobs.sh)
cmake --build "$cross_dir" --parallel "$jobs" --target quorlane quorlane_machine_tests quorlane_platform_tests
# The end-to-end tests start the program as a process of their own, which qemu-user cannot
# do without the kernel's help; the machine's and the platform's tests run under it.
ctest --test-dir "$cross_dir" -L "machine|platform" --output-on-failure --parallel "$(nproc)" \
  --timeout 900

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$native_dir/quorlane" --display=none --report="$work/native.json" >"$work/native.txt"
qemu-aarch64 "$cross_dir/quorlane" --display=none --report="$work/aarch64.json" >"$work/aarch64.txt"

# The totals and the digest, as the report writes them (keys in a fixed order).
drawing() { sed -n '/"totals"/,/"build"/p' "$1"; }
# The transcript with the elapsed seconds of its last line blanked out.
transcript() { sed 's/^Result: .*/Result: (time)/' "$1"; }
status=0
if ! diff <(drawing "$work/native.json") <(drawing "$work/aarch64.json"); then
  echo "check_aarch64: the totals or the drawing differ" >&2
  status=1
fi
if ! cmp <(transcript "$work/native.txt") <(transcript "$work/aarch64.txt"); then
  echo "check_aarch64: the transcripts differ" >&2
  status=1
fi
grep -q $'^Result: .*\r$' "$work/aarch64.txt" || { echo "check_aarch64: no result line" >&2; status=1; }
((status == 0)) && echo "check_aarch64: the AArch64 run drew the same picture, with the same transcript"
exit "$status"
