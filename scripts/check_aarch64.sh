#!/usr/bin/env bash
# The same picture on AArch64: a cross build without SDL, its unit tests under qemu-user, and
# one whole headless run whose report's totals and drawing digest, and whose transcript (the
# time aside), must equal a native run's byte for byte. Every call site has the native
# build's address, and no multiply and add of the program's own code is fused.
#   scripts/check_aarch64.sh [NATIVE_BUILD_DIR] [CROSS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir="${1:-build}"
cross_dir="${2:-build-aarch64}"
scripts/setup.sh --cross
[[ -x "$native_dir/quorlane" ]] || scripts/build.sh "$native_dir" >&2
[[ -x "$native_dir/quorlane_forced_faults" ]] ||
  cmake --build "$native_dir" --parallel "$(scripts/build_jobs.sh)" --target quorlane_forced_faults >&2

cmake -S . -B "$cross_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORLANE_WINDOW=OFF -DQUORLANE_BENCHMARKS=OFF \
  -DQUORLANE_TESTS=ON -DQUORLANE_WERROR=ON >/dev/null
jobs=$(scripts/build_jobs.sh)
cmake --build "$cross_dir" --parallel "$jobs" --target quorlane quorlane_machine_tests quorlane_platform_tests \
  quorlane_forced_faults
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
scripts/check_call_sites.sh native="$native_dir/quorlane_forced_faults" \
  aarch64="qemu-aarch64 $cross_dir/quorlane_forced_faults" || status=1
scripts/check_fp_contract.sh "$cross_dir" || status=1
# The fused forms of AArch64 (scalar and vector) anywhere in the program: all of its code is
# compiled with the build's flags.
if aarch64-linux-gnu-objdump -d --demangle --no-show-raw-insn "$cross_dir/quorlane" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = substr($0, index($0, "<") + 1); sub(/>:$/, "", function_name) }
    $2 ~ /^(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)$/ {
      printf "check_aarch64: %s fuses a multiply and an add: %s\n", function_name, $0 > "/dev/stderr"
      found = 1
    }
    END { exit !found }'; then
  status=1
fi
if ! diff <(drawing "$work/native.json") <(drawing "$work/aarch64.json"); then
  echo "check_aarch64: the totals or the drawing differ" >&2
  status=1
fi
if ! cmp <(transcript "$work/native.txt") <(transcript "$work/aarch64.txt"); then
  echo "check_aarch64: the transcripts differ" >&2
  status=1
fi
grep -q $'^Result: .*\r$' "$work/aarch64.txt" || { echo "check_aarch64: no result line" >&2; status=1; }
((status == 0)) && echo "check_aarch64: the AArch64 run drew the same picture, with the same transcript" \
  "and the same call sites, and fused no multiply and add"
exit "$status"
