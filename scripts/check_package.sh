#!/usr/bin/env bash
# Installs what was built and checks it as a user would meet it: an install with DESTDIR, then
# the Debian package (scripts/package.sh, checked by lintian) installed into an empty root of
# its own with dpkg --root, and with --system also into this machine's own root; with --arm64
# the arm64 package too, into an empty root, its program run under qemu-user. Each time it
# runs the installed program (--version, and one headless run), reads the manual page with
# man, has bash-completion load the completion and complete "quorlane --dis", runs the bash and
# zsh completions on their tables of command lines, then removes the package and checks that
# nothing of it is left.
#   scripts/check_package.sh [BUILD_DIR] [PACKAGE_DIR] [--system] [--arm64]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build package_dir=build-package system=false arm64=false
positional=()
for argument in "$@"; do
  case $argument in
    --system) system=true ;;
    --arm64) arm64=true ;;
    *) positional+=("$argument") ;;
  esac
done
build_dir=${positional[0]:-$build_dir}
package_dir=${positional[1]:-$package_dir}
scripts/setup.sh --package
[[ -x "$build_dir/quorlane" ]] || scripts/build.sh "$build_dir" >&2

version=$(sed -n 's/^project(quorlane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
# The checkout's revision, which every build of it and the package made from it must tell.
revision=$(git rev-parse --short=12 HEAD 2>/dev/null || true)
work="$(mktemp -d)"
installed=false
cleanup() {
  if $installed; then dpkg --purge quorlane >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "check_package: $*" >&2
  exit 1
}

# The installed program: its version and the checkout's revision, and a headless run to the
# end (standard input is no terminal, so the final wait ends at once) whose last line is the
# result. PROGRAM may be a command with its emulator before it.
check_program() {
  local program=("$@")
  local first_line second_line
  first_line=$("${program[@]}" --version | head -n 1)
  [[ $first_line == "quorlane $version" ]] || fail "$* --version says '$first_line'"
  second_line=$("${program[@]}" --version | sed -n 2p)
  if [[ -n $revision && $second_line != "revision $revision, "* ]]; then
    fail "$* --version says '$second_line', not the revision $revision"
  fi
  "${program[@]}" --display=none </dev/null >"$work/run.txt" || fail "$*'s run failed ($?)"
  tail -n 1 "$work/run.txt" | grep -qE $'^Result:  ?-?[0-9][0-9.]* \r$' ||
    fail "$*'s run ends with '$(tail -n 1 "$work/run.txt")', not its result"
}

# The manual page as man shows it (in UTF-8, whatever the locale): its name line, no complaint
# from the formatter, and the folder it names for the README, which holds it under ROOT.
check_manual_page() {
  local page=$1 root=$2 readme_dir
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/manual.txt" 2>"$work/manual.err" ||
    fail "man -l $page failed"
  [[ ! -s "$work/manual.err" ]] || fail "man -l $page: $(cat "$work/manual.err")"
  grep -q '^ *quorlane - a 320 × 200, 256-colour video benchmark$' "$work/manual.txt" ||
    fail "$page has no NAME line"
  grep -q "^Quorlane $version " "$work/manual.txt" || fail "$page is not of version $version"
  readme_dir=$(LC_ALL=C.UTF-8 MANWIDTH=4000 man -l "$page" |
               sed -nE 's/^ *The README in ([^:]*):.*/\1/p')
  # The package's README is compressed, as Debian compresses the documents it installs.
  [[ -f "$root$readme_dir/README.md" || -f "$root$readme_dir/README.md.gz" ]] ||
    fail "$page names the README in '$readme_dir', which holds none"
}

# bash-completion's own loader finds the completion under SHARE_DIR (the way an interactive
# shell meets it), and the completion completes "quorlane --dis", the options' values and files;
# so does the zsh completion in ZSH_DIR.
check_completion() {
  local share_dir=$1 zsh_dir=$2 loaded offered
  loaded=$(XDG_DATA_DIRS="$share_dir" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    _completion_loader quorlane
    complete -p quorlane')
  [[ $loaded == "complete -F _quorlane quorlane" ]] ||
    fail "bash-completion did not load the completion from $share_dir: '$loaded'"
  offered=$(scripts/complete_words.sh "$share_dir/bash-completion/completions/quorlane" \
            'quorlane --dis')
  [[ $offered == "--display=" ]] || fail "'quorlane --dis' completes to '$offered'"
  scripts/check_completion.sh "$share_dir/bash-completion/completions/quorlane" >/dev/null ||
    fail "the installed bash completion does not complete as it should"
  scripts/check_zsh_completion.sh "$zsh_dir" >/dev/null ||
    fail "the installed zsh completion does not complete as it should"
}

echo "== cmake --install with DESTDIR"
# The install needs nothing built but the program: it writes the manual page itself.
cmake --build "$build_dir" --target quorlane >/dev/null
DESTDIR="$work/destdir" cmake --install "$build_dir" --prefix /usr/local >/dev/null
(cd "$work/destdir" && find . | sort)
expected="./usr/local/bin/quorlane
./usr/local/share/bash-completion/completions/quorlane
./usr/local/share/doc/quorlane/LICENSE
./usr/local/share/doc/quorlane/README.md
./usr/local/share/doc/quorlane/report.schema.json
./usr/local/share/man/man1/quorlane.1
./usr/local/share/zsh/site-functions/_quorlane"
[[ $(cd "$work/destdir" && find . -type f | sort) == "$expected" ]] ||
  fail "the install holds other files than the program, its page, completions, README, licence and schema"
check_program "$work/destdir/usr/local/bin/quorlane"
check_manual_page "$work/destdir/usr/local/share/man/man1/quorlane.1" "$work/destdir"
share="$work/destdir/usr/local/share"
check_completion "$share" "$share/zsh/site-functions"

# The package: its fields and files, and what lintian says of it (no errors allowed).
show_package() {
  local deb=$1 tags lintian_status=0
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
  echo "== lintian $(basename "$deb")"
  tags=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
  tags=$(grep -v '^running with root privileges is not recommended' <<<"$tags" || true)
  echo "${tags:-lintian: no tags}"
  ((lintian_status == 0)) || fail "lintian reports errors"
}

# The package installed into an empty root with dpkg --root, checked, and purged again.
check_in_empty_root() {
  local deb=$1 root left
  shift
  root=$(mktemp -d "$work/root.XXXXXX")
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --add-architecture "$(dpkg-deb -f "$deb" Architecture)"
  # The root holds no other package, so the libraries it depends on are not there: they are
  # the host's (or for arm64 the multiarch's), and the host install checks their versions.
  dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg --root -i $deb failed"; }
  check_program "$@" "$root/usr/bin/quorlane"
  check_manual_page "$root/usr/share/man/man1/quorlane.1.gz" "$root"
  check_completion "$root/usr/share" "$root/usr/share/zsh/vendor-completions"
  dpkg --root="$root" --purge quorlane >/dev/null
  left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib \
         -not -path ./var/lib/dpkg -not -path './var/lib/dpkg/*')
  [[ -z $left ]] || fail "the removed package left $left"
  echo "installed, run and removed in an empty root: nothing left"
}

echo "== the Debian package"
deb=$(scripts/package.sh "$package_dir")
show_package "$deb"
echo "== the package in an empty root (dpkg --root)"
check_in_empty_root "$deb"

if $arm64; then
  echo "== the arm64 package"
  arm64_deb=$(scripts/package.sh "$package_dir" --arch=arm64)
  show_package "$arm64_deb"
  echo "== the arm64 package in an empty root (dpkg --root), run under qemu-user"
  check_in_empty_root "$arm64_deb" qemu-aarch64
fi

if $system; then
  echo "== the package in this machine's root (dpkg -i, dpkg --purge)"
  if dpkg-query -W -f='${Status}' quorlane 2>/dev/null | grep -q "installed"; then
    fail "a quorlane package is installed on this machine already; it is left alone"
  fi
  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
  installed=true
  [[ $(command -v quorlane) == /usr/bin/quorlane ]] || fail "quorlane is not /usr/bin/quorlane"
  check_program quorlane
  [[ $(man -w quorlane) == /usr/share/man/man1/quorlane.1.gz ]] || fail "man does not find quorlane(1)"
  check_manual_page "$(man -w quorlane)" ""
  check_completion /usr/share /usr/share/zsh/vendor-completions
  files=$(dpkg -L quorlane | while read -r path; do [[ -d $path ]] || echo "$path"; done)
  dpkg --purge quorlane >/dev/null
  installed=false
  ! dpkg-query -W quorlane >/dev/null 2>&1 || fail "dpkg still knows the package after its purge"
  for path in $files /usr/share/doc/quorlane; do
    [[ ! -e $path ]] || fail "the purged package left $path"
  done
  echo "installed, run and purged in /: nothing left"
fi
