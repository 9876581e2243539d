#!/usr/bin/env bash
# Makes the README's picture of a comparison (docs/comparison.svg) from real runs on this
# machine, ten passes after one warm-up each: headless twice (two sittings), headless from a
# terminal (a tmux pane), and the terminal display in cells in tmux; then prints the
# comparison's table of the same reports.
#   scripts/comparison_picture.sh [QUORLANE_BINARY] [SVG_FILE]
set -euo pipefail
# Its runs make the pictures: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/quorlane}")"
picture="${2:-docs/comparison.svg}"
command -v tmux >/dev/null || { echo "comparison_picture: tmux is missing (scripts/setup.sh --test)" >&2; exit 1; }

work="$(mktemp -d)"
socket="quorlane-comparison-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
series=(--warmup=1 --runs=10)

# Headless, standard output redirected, twice: the second sitting should show no difference.
"$binary" --display=none "${series[@]}" --report="$work/headless.json" >/dev/null
"$binary" --display=none "${series[@]}" --report="$work/headless_again.json" >/dev/null

# A run in a tmux pane, which writes `done` at its end; keys are sent until then, since only
# a key after the run ends its final wait (a headless run has none).
pane_run() {
  local name="$1"
  shift
  tmux -L "$socket" -f /dev/null new-session -d -x 160 -y 62 -s "$name" \
    "'$binary' $* --report='$work/$name.json'; touch '$work/$name.done'; sleep 60"
  for _ in $(seq 3000); do
    [[ -e "$work/$name.done" ]] && return 0
    sleep 0.2
    tmux -L "$socket" send-keys -t "$name" x 2>/dev/null || true
  done
  echo "comparison_picture: the run $name did not end" >&2
  exit 1
}
pane_run headless_on_a_terminal --display=none "${series[*]}"
pane_run terminal_cells --display=terminal --terminal-graphics=cells "${series[*]}"

reports=("$work"/headless.json "$work"/headless_again.json "$work"/headless_on_a_terminal.json
         "$work"/terminal_cells.json)
mkdir -p "$(dirname "$picture")"
"$binary" compare --format=svg "${reports[@]}" >"$picture"
"$binary" compare "${reports[@]}"
echo "comparison_picture: wrote $picture" >&2
