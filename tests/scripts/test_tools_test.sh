#!/usr/bin/env bash
# The programs and terminfo entries that the tests use, each with the Debian package that
# brings it: each must be here, and each package must be one that `scripts/setup.sh --test`
# installs, so that a test never fails on a missing tool without this one naming its package.
#   tests/scripts/test_tools_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
# what the tests run or read        the Debian package
tools=(
  "command Xvfb                     xvfb"
  "command openbox                  openbox"
  "command xdotool                  xdotool"
  "command xwininfo                 x11-utils"
  "command import                   imagemagick"
  "command tmux                     tmux"
  "command screen                   screen"
  "command xterm                    xterm"
  "command kitty                    kitty"
  "command man                      man-db"
  "command zsh                      zsh"
  "command hyperfine                hyperfine"
  "command clang++-16               clang-16"
  "command cmark-gfm                cmark-gfm"
  "command xmllint                  libxml2-utils"
  "command chromium                 chromium"
  "command parallel                 parallel"
  "command jq                       jq"
  "command prlimit                  util-linux"
  "command unshare                  util-linux"
  "command mount                    mount"
  "command ps                       procps"
  "file /usr/share/bash-completion/bash_completion bash-completion"
  "package libgl1-mesa-dri           libgl1-mesa-dri"
  "package fonts-dejavu-core         fonts-dejavu-core"
  "package xfonts-base               xfonts-base"
  "terminfo xterm-256color          ncurses-base"
  "terminfo screen-16color          ncurses-term"
  "terminfo tmux-256color           ncurses-term"
  "terminfo xterm-direct            ncurses-term"
  "terminfo xterm-kitty             kitty-terminfo"
)
setup_packages=$("$source_dir/scripts/setup.sh" --test --list)
# Packages that every Debian system has, or that one of setup.sh's packages brings along.
always_there="util-linux ncurses-base kitty-terminfo"

failures=0
for row in "${tools[@]}"; do
  read -r kind name package <<<"$row"
  case $kind in
    command) found() { command -v "$name" >/dev/null; } ;;
    file) found() { [[ -e $name ]]; } ;;
    package) found() { dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; } ;;
    terminfo) found() { infocmp "$name" >/dev/null 2>&1 || [[ -n $(find /usr/share/terminfo /lib/terminfo /etc/terminfo -name "$name" 2>/dev/null) ]]; } ;;
  esac
  if ! found; then
    echo "the tests need the $kind $name: Debian's package $package (scripts/setup.sh --test installs it)"
    failures=$((failures + 1))
  fi
  if ! grep -qx -- "$package" <<<"$setup_packages" && [[ " $always_there " != *" $package "* ]]; then
    echo "the tests need $package (for $name), which scripts/setup.sh --test does not install"
    failures=$((failures + 1))
  fi
done
if ((failures > 0)); then exit 1; fi
echo "every tool that the tests use is here"
