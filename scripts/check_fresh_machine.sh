#!/usr/bin/env bash
# The README's two commands as a new user meets them: a new Debian 12 root made with mmdebstrap
# (variant apt, with git, sudo and ca-certificates added), the checkout cloned into it, and
# `scripts/run.sh --display=none` run there, and at the same time `scripts/test.sh` in a second
# new root of its own. Each runs in a mount and process namespace of its own, with /proc, /sys, /dev and
# /dev/pts bound in, and as root, as the README allows; the roots are removed after.
#   scripts/check_fresh_machine.sh [--only=run|test] [--keep]
#     --only  runs only one of the two commands
#     --keep  leaves the roots and their logs (in /var/tmp/quorlane-fresh.*) for a look after
# The two roots are made and used at once. They take apt's packages from the sources this
# machine uses, each into a cache of downloaded .deb files of its own; what is installed is
# decided in each root alone. Nothing of this machine's apt is used, so the check may run
# beside it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
only="" keep=false
for argument in "$@"; do
  case $argument in
    --only=run | --only=test) only=${argument#--only=} ;;
    --keep) keep=true ;;
    *)
      echo "check_fresh_machine: unknown argument '$argument' (--only=run|test, --keep)" >&2
      exit 2
      ;;
  esac
done
if ((EUID != 0)); then exec sudo --preserve-env=QUORLANE_BUILD_JOBS,QUORLANE_MAX_JOBS "$0" "$@"; fi
"$top/scripts/setup.sh" --fresh

work=$(mktemp -d /var/tmp/quorlane-fresh.XXXXXX)
# The namespaces end with their commands, and their mounts with them; --one-file-system keeps
# the removal inside the roots all the same.
if $keep; then
  trap 'echo "check_fresh_machine: the roots are kept in $work" >&2' EXIT
else
  trap 'rm -rf --one-file-system "$work"' EXIT
fi

sources=()
if [[ -s /etc/apt/sources.list.d/debian.sources ]]; then
  sources=(/etc/apt/sources.list.d/debian.sources)
elif [[ -s /etc/apt/sources.list ]]; then
  sources=(/etc/apt/sources.list)
fi

seconds() { printf '%d s' $((SECONDS - $1)); }

started=$SECONDS
if ! mmdebstrap --quiet --mode=root --variant=apt \
       --include=git,sudo,ca-certificates,debian-archive-keyring \
       bookworm "$work/root.tar" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1; then
  cat "$work/mmdebstrap.log" >&2
  echo "check_fresh_machine: mmdebstrap could not make the root" >&2
  exit 1
fi
echo "fresh root: made by mmdebstrap in $(seconds "$started")"

# Runs `command` (a line of bash) at the top of the clone in a new root called `name`; its
# standard output goes to $work/name.out, both streams to $work/name.log, and its status, the
# packages it installed and the seconds it took to $work/name.status, .installed and .seconds.
run_in_new_root() {
  local name=$1 command=$2 root=$work/$1 started=$SECONDS
  mkdir "$root" "$work/$name-apt-cache"
  mkdir "$work/$name-apt-cache/partial"
  tar --numeric-owner -xpf "$work/root.tar" -C "$root"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  git clone --quiet "$top" "$root/root/quorlane"
  local before
  before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)
  local status=0
  unshare --mount --pid --fork --kill-child --propagation private \
    bash -c '
      set -e
      root=$1
      # The root a mount of its own, as the root of a machine is, so that a namespace made
      # inside it (the tests make some) can change its propagation.
      mount --bind "$root" "$root"
      mount --rbind /dev "$root/dev"
      mount --bind /dev/pts "$root/dev/pts"
      mount -t proc proc "$root/proc"
      mount --rbind /sys "$root/sys"
      mount --bind "$3" "$root/var/cache/apt/archives"
      exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        QUORLANE_BUILD_JOBS="${QUORLANE_BUILD_JOBS:-}" QUORLANE_MAX_JOBS="${QUORLANE_MAX_JOBS:-}" \
        bash -c "cd /root/quorlane && $2"
    ' check "$root" "$command" "$work/$name-apt-cache" >"$work/$name.out" 2>"$work/$name.err" ||
    status=$?
  cat "$work/$name.err" "$work/$name.out" >"$work/$name.log"
  local after
  after=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)
  echo $((after - before)) >"$work/$name.installed"
  echo $((SECONDS - started)) >"$work/$name.seconds"
  echo "$status" >"$work/$name.status"
}

failed() {
  # What each failed test printed (ctest's --output-on-failure puts it after its line), then
  # the end of the log.
  grep -A 40 -E '\*\*\*(Failed|Timeout|Exception)' "$work/$1.log" | head -n 400 >&2 || true
  tail -n 60 "$work/$1.log" >&2
  echo "check_fresh_machine: $2" >&2
  exit 1
}

# The run's root and the test's, at once.
declare -A commands=([run]="scripts/run.sh --display=none" [test]="scripts/test.sh")
names=()
[[ $only == test ]] || names+=(run)
[[ $only == run ]] || names+=(test)
pids=()
for name in "${names[@]}"; do
  run_in_new_root "$name" "${commands[$name]}" &
  pids+=($!)
done
wait "${pids[@]}"

for name in "${names[@]}"; do
  status=$(cat "$work/$name.status")
  ((status == 0)) || failed "$name" "${commands[$name]} failed on a new root (status $status)"
done
took() { echo "in $(cat "$work/$1.seconds") s, $(cat "$work/$1.installed") packages installed"; }
if [[ $only != test ]]; then
  last_line=$(tail -n 1 "$work/run.out" | tr -d '\r')
  [[ $last_line == "Result: "* ]] ||
    failed run "scripts/run.sh --display=none did not end with the result line: '$last_line'"
  echo "fresh root: scripts/run.sh --display=none $(took run), ending with '$last_line'"
fi
if [[ $only != run ]]; then
  summary=$(grep -E '^[0-9]+% tests passed' "$work/test.out" | tail -n 1)
  [[ $summary == "100% tests passed"* ]] ||
    failed test "scripts/test.sh did not pass every test: '$summary'"
  echo "fresh root: scripts/test.sh $(took test): $summary"
fi
