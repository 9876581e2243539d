#!/usr/bin/env bash
# Makes the README's pictures of each display from real runs on a private Xvfb with a window
# manager (openbox), each taken at the final wait: the window (with its title), kitty, xterm
# with sixel, the cells in tmux (in an xterm), and the PNG that --screenshot writes. They go
# to docs/, made small (320 pixels across, at most 64 colours), so that the repository stays
# light.
#   scripts/pictures.sh [QUORLANE_BINARY]
set -euo pipefail
# Its runs make the pictures: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/quorlane}")"
out="$(pwd)/docs"
for tool in Xvfb openbox xdotool import convert tmux xterm kitty; do
  command -v "$tool" >/dev/null || { echo "pictures: $tool is missing (scripts/setup.sh --test)" >&2; exit 1; }
done
mkdir -p "$out"

work="$(mktemp -d)"
socket="quorlane-pictures-$$"
pids=()
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; it tells its display number once it takes connections.
coproc x_server { exec scripts/x_server.sh; }
pids+=("$x_server_PID")
read -r -t 10 number <&"${x_server[0]}" || { echo "pictures: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER TMUX STY
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done

# Waits for `file`, which the run writes when its final wait begins.
wait_for() {
  for _ in $(seq 1200); do [[ -e "$1" ]] && return 0; sleep 0.05; done
  echo "pictures: no final wait ($1)" >&2
  exit 1
}

# The window of the given name, once it is there.
window_named() {
  local id=""
  for _ in $(seq 400); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" && [[ -n "$id" ]] && break
    sleep 0.05
  done
  echo "$id"
}

# Photographs window `id` (with its frame if asked) into docs/NAME.png, made small.
photograph() {
  local id="$1" name="$2" frame="${3:-}"
  sleep 1  # the last frames on their way
  timeout 20 import ${frame:+-frame} -window "$id" "$work/$name-full.png"
  convert "$work/$name-full.png" -resize '320x>' -colors 64 -strip "PNG8:$out/$name.png"
}

# Ends the run of window `id` with a key, and waits for its end.
end_run() {
  local id="$1" done_file="$2"
  for _ in $(seq 100); do
    [[ -e "$done_file" ]] && return 0
    xdotool windowfocus "$id" key x 2>/dev/null || true
    sleep 0.1
  done
}

# The window, at twice 320 x 240, its title telling the result; run from a terminal (a tmux
# pane), so that the text is drawn in the window.
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -s window \
  "DISPLAY=$DISPLAY '$binary' --display=window --scale=2 --screenshot='$work/window.png'; \
   touch '$work/window.done'; sleep 60"
tmux -L "$socket" set-option -g status off
wait_for "$work/window.png"
id="$(window_named '^Quorlane')"
photograph "$id" window frame
end_run "$id" "$work/window.done"
# The PNG of the frame itself, as --screenshot writes it: already small.
cp "$work/window.png" "$out/screenshot.png"

# A terminal's run, started by its shell: the picture at the final wait, then a key.
terminal_run() {
  local name="$1" title="$2"
  shift 2
  local shot="$work/$name.png" done_file="$work/$name.done"
  "$@" sh -c "'$binary' --display=terminal --screenshot='$shot'; touch '$done_file'" \
    >/dev/null 2>&1 &
  local terminal=$!
  wait_for "$shot"
  local id
  id="$(window_named "^$title\$")"
  photograph "$id" "$name"
  end_run "$id" "$done_file"
  kill "$terminal" 2>/dev/null || true
  wait "$terminal" 2>/dev/null || true
}

terminal_run kitty quorlane-kitty env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE \
  -o initial_window_width=640 -o initial_window_height=520 -o remember_window_size=no \
  --title quorlane-kitty
terminal_run xterm-sixel quorlane-sixel xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
  -fn 6x13 -geometry 100x40 -T quorlane-sixel -e

# The cells in tmux, in an xterm: tmux's TERM offers 256 colours.
shot="$work/cells.png"
done_file="$work/cells.done"
tmux -L "$socket" new-session -d -x 160 -y 62 -s cells \
  "'$binary' --display=terminal --screenshot='$shot'; touch '$done_file'; sleep 60"
xterm -fn 6x13 -geometry 160x62 -T quorlane-cells -e tmux -L "$socket" attach -t cells \
  >/dev/null 2>&1 &
pids+=($!)
wait_for "$shot"
id="$(window_named '^quorlane-cells$')"
photograph "$id" cells
end_run "$id" "$done_file"

ls -l "$out"/*.png
