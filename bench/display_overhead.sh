#!/usr/bin/env bash
# What showing the screen costs the benchmark: whole runs without a display, in a window
# under a private Xvfb, and on the terminal display in each of its forms (cells inside a
# private tmux; sixel in xterm as a VT340 and kitty's images in kitty, both on the Xvfb),
# taken in turns.
#   bench/display_overhead.sh [QUORLANE_BINARY] [RUNS] [DISPLAYS...]
# DISPLAYS: none window cells sixel kitty (default all of them; none is always run).
#
# A run is timed from its start until its screenshot appears, which is written when the final
# wait begins: start-up, the workload and all the drawing while it runs, without the time a
# key takes to arrive. Then a key ends the run. Beside it stands the span that the benchmark
# itself measures, from its --report. The goal: the window at most 1.02 x none, the terminal's
# forms 1.01 x none-tty. In xterm and kitty the run is timed from the moment the terminal's shell starts
# it, so that the terminal's own start-up is not counted.
#
# Each display is compared with a run without one whose standard output is the same kind: the
# window's and none's go to /dev/null, so the machine writes its text there as lines; the
# terminal's forms write to a terminal, where the machine draws its text into video memory, as
# it does in `none-tty` (no display, standard output a terminal inside the private tmux).
set -euo pipefail
# Its runs measure the program, not this machine's course: none is kept in the history.
export QUORLANE_HISTORY=off
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/quorlane}")"
runs="${2:-5}"
if (($# > 2)); then chosen=("${@:3}"); else chosen=(window cells sixel kitty); fi
# The run without a display that `display` is compared with.
baseline_of() { case $1 in cells | sixel | kitty) echo none-tty ;; *) echo none ;; esac; }
displays=(none)
for display in "${chosen[@]}"; do
  [[ $display == none || $display == none-tty ]] && continue
  base="$(baseline_of "$display")"
  [[ " ${displays[*]} " == *" $base "* ]] || displays+=("$base")
  displays+=("$display")
done
for tool in Xvfb xdotool tmux xterm kitty; do
  command -v "$tool" >/dev/null || { echo "display_overhead: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
socket="quorlane-bench-$$"
xvfb_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; it tells its display number once it takes connections.
coproc x_server { exec scripts/x_server.sh; }
xvfb_pid=$x_server_PID
read -r -t 10 number <&"${x_server[0]}" || { echo "display_overhead: Xvfb did not start" >&2; exit 1; }
x_display=":$number"

tmux -L "$socket" -f /dev/null new-session -d -x 200 -y 60 -s bench
tmux -L "$socket" set-option -g remain-on-exit off

now() { date +%s.%N; }

# Waits for `file`, then prints the seconds since `start`.
seconds_until() {
  local file="$1" start="$2"
  while [[ ! -e "$file" ]]; do sleep 0.002; done
  awk -v end="$(now)" -v start="$start" 'BEGIN { printf "%.6f\n", end - start }'
}

time_none() {
  local shot="$work/none-$1.png" start
  start="$(now)"
  env -u DISPLAY "$binary" --display=none --screenshot="$shot" --report="$work/none-$1.json" \
    </dev/null >/dev/null &
  local pid=$!
  seconds_until "$shot" "$start"
  wait "$pid"
}

time_window() {
  local shot="$work/window-$1.png" start
  start="$(now)"
  DISPLAY="$x_display" "$binary" --display=window --screenshot="$shot" \
    --report="$work/window-$1.json" </dev/null >/dev/null &
  local pid=$!
  seconds_until "$shot" "$start"
  local id
  id="$(DISPLAY="$x_display" xdotool search --onlyvisible --name '^Quorlane' | head -1)"
  while kill -0 "$pid" 2>/dev/null; do
    DISPLAY="$x_display" xdotool windowfocus "$id" key space 2>/dev/null || true
    sleep 0.05
  done
  wait "$pid" || true
}

# A run in a new window of the private tmux, named `name`, with `options`.
time_in_tmux() {
  local name="$1" run="$2" options="$3"
  local shot="$work/$name-$run.png" done_file="$work/$name-$run.done" start
  start="$(now)"
  tmux -L "$socket" new-window -t bench -d -n "$name$run" \
    "env -u DISPLAY '$binary' $options --screenshot='$shot' --report='$work/$name-$run.json'; \
      touch '$done_file'"
  seconds_until "$shot" "$start"
  while [[ ! -e "$done_file" ]]; do
    tmux -L "$socket" send-keys -t "bench:$name$run" x 2>/dev/null || true
    sleep 0.05
  done
}
time_cells() { time_in_tmux cells "$1" "--display=terminal --terminal-graphics=cells"; }
time_none-tty() { time_in_tmux none-tty "$1" "--display=none"; }

# The run inside an X terminal started by `launcher` (given the shell command to run), in
# the form `form`, 100 x 40 cells; the start is written by the terminal's shell.
time_x_terminal() {
  local form="$1" run="$2" launcher="$3"
  local shot="$work/$form-$run.png" start_file="$work/$form-$run.start"
  local done_file="$work/$form-$run.done" title="quorlane-bench-$form-$run"
  local command="date +%s.%N > '$start_file'; '$binary' --display=terminal \
    --terminal-graphics=$form --screenshot='$shot' --report='$work/$form-$run.json'; \
    touch '$done_file'"
  "$launcher" "$title" "$command" &
  local pid=$!
  while [[ ! -s "$start_file" ]]; do sleep 0.002; done
  seconds_until "$shot" "$(cat "$start_file")"
  local id=""
  while [[ ! -e "$done_file" ]]; do
    [[ -n "$id" ]] || id="$(DISPLAY="$x_display" xdotool search --onlyvisible --name "^$title\$" | head -1)"
    [[ -z "$id" ]] || DISPLAY="$x_display" xdotool windowfocus "$id" key x 2>/dev/null || true
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
}

# xterm as a VT340 with the 256 colour registers that the frame needs.
launch_xterm() {
  DISPLAY="$x_display" xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -fn 6x13 \
    -geometry 100x40+0+0 -T "$1" -e sh -c "$2" >/dev/null 2>&1
}

# kitty through Mesa's software OpenGL, about as large.
launch_kitty() {
  DISPLAY="$x_display" LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE \
    -o initial_window_width=600 -o initial_window_height=520 -o remember_window_size=no \
    --title "$1" sh -c "$2" >/dev/null 2>&1
}

time_sixel() { time_x_terminal sixel "$1" launch_xterm; }
time_kitty() { time_x_terminal kitty "$1" launch_kitty; }

# The span that the run measured itself, on the monotonic clock; the processor time that the
# pass took (user and system seconds) and how often the system took the processor from it.
measured_span() {
  sed -n 's/.*"monotonic_seconds": *\([0-9.]*\).*/\1/p' "$1"
}
pass_usage() {
  tr -d ' \n' <"$1" | sed -n 's/.*"user":\([0-9.e-]*\),"system":\([0-9.e-]*\)}.*"involuntary_context_switches":\([0-9]*\).*/\1 \2 \3/p' |
    awk '{ printf "processor %.3f s, %d preempted", $1 + $2, $3 }'
}

declare -A times spans
for display in "${displays[@]}"; do times[$display]=""; spans[$display]=""; done
for run in $(seq "$runs"); do
  for display in "${displays[@]}"; do
    seconds="$("time_$display" "$run")"
    span="$(measured_span "$work/$display-$run.json")"
    times[$display]+="$seconds "
    spans[$display]+="$span "
    printf '%-9s run %d: %.3f s, measured span %.3f s, %s\n' "$display" "$run" "$seconds" "$span" \
      "$(pass_usage "$work/$display-$run.json")" >&2
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median absolute deviation of the values, about their median `middle`.
deviation() { tr ' ' '\n' | grep . | awk -v m="$1" '{ d = $1 - m; print d < 0 ? -d : d }' | median; }
# Each round's own ratio, the display's run over the run without one in the same round: the
# machine's speed drifts between rounds by more than the goals, and a round's runs are close in
# time. Prints their median and their range.
paired() {
  local ratios
  ratios="$(awk -v a="$1" -v b="$2" 'BEGIN { n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; ++i) printf "%.6f ", x[i] / y[i] }')"
  printf '%.3f (%s)' "$(median <<<"$ratios")" \
    "$(tr ' ' '\n' <<<"$ratios" | grep . | sort -g | sed -n '1p;$p' | xargs printf '%.3f ... %.3f')"
}
echo "medians of $runs runs   whole run s    MAD   x base   measured span s    MAD   x base"
for display in "${displays[@]}"; do
  base="$(baseline_of "$display")"
  value="$(median <<<"${times[$display]}")"
  span="$(median <<<"${spans[$display]}")"
  printf '%-22s %12.3f %6.3f %8.3f %17.3f %6.3f %8.3f\n' "$display" "$value" \
    "$(deviation "$value" <<<"${times[$display]}")" \
    "$(ratio "$value" "$(median <<<"${times[$base]}")")" \
    "$span" "$(deviation "$span" <<<"${spans[$display]}")" \
    "$(ratio "$span" "$(median <<<"${spans[$base]}")")"
done
echo "each round's own ratio to its base, the run without a display: median (range)"
echo "                       whole run                  measured span"
for display in "${displays[@]}"; do
  base="$(baseline_of "$display")"
  [[ $display == "$base" ]] && continue
  printf '%-22s %-26s %s\n' "$display / $base" "$(paired "${times[$display]}" "${times[$base]}")" \
    "$(paired "${spans[$display]}" "${spans[$base]}")"
done
