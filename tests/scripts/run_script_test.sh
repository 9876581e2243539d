#!/usr/bin/env bash
# scripts/run.sh builds the program and nothing else, in a build folder of its own, then runs
# it with the arguments given; what it built installs, with another prefix than the build's,
# into a DESTDIR, where the manual page names the folder that holds the installed README.
set -euo pipefail
source_dir="$1"
build_dir="$(mktemp -d)"
root="$(mktemp -d)"
trap 'rm -rf "$build_dir" "$root"' EXIT
output="$(QUORLANE_BUILD_DIR="$build_dir" "$source_dir/scripts/run.sh" --version 2>/dev/null)"
[[ "$output" == quorlane* ]] || { echo "run.sh did not run the program: $output"; exit 1; }
[[ -x "$build_dir/quorlane" ]] || { echo "no program built"; exit 1; }
for other in quorlane_machine_tests quorlane_platform_tests quorlane_e2e_tests quorlane_bench \
             quorlane_tight_baseline; do
  if [[ -e "$build_dir/$other" ]]; then echo "run.sh built $other too"; exit 1; fi
done
echo "run.sh built only the program"

prefix=/opt/quorlane-elsewhere
DESTDIR="$root" cmake --install "$build_dir" --prefix "$prefix/" >"$build_dir/install.log" 2>&1 ||
  { cat "$build_dir/install.log"; echo "cmake --install failed after run.sh"; exit 1; }
page="$root$prefix/share/man/man1/quorlane.1"
[[ -f $page ]] || { echo "the install holds no manual page at $page"; exit 1; }
readme_dir=$(LC_ALL=C.UTF-8 MANWIDTH=4000 man -l "$page" |
             sed -nE 's/^ *The README in ([^:]*):.*/\1/p')
[[ $readme_dir == "$prefix/share/doc/quorlane" ]] || {
  echo "the installed page names the README in '$readme_dir', not $prefix/share/doc/quorlane"
  exit 1
}
[[ -f "$root$readme_dir/README.md" ]] || { echo "no README.md in $readme_dir"; exit 1; }
echo "what run.sh built installs, and its page names where the README is"
