#!/usr/bin/env bash
# scripts/package.sh refuses an architecture it cannot build for, and a misspelt option, with
# one line and status 2, before it installs anything or makes its package folder.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Stand-ins ahead of the set-up's tools on PATH tell whether it ran: dpkg-query, which it asks
# first, says that everything is installed, so that nothing is ever installed, and apt-get and
# sudo install nothing either.
mkdir "$work/bin"
printf '#!/bin/sh\ntouch "%s/set-up-ran"\necho "install ok installed"\n' "$work" \
  >"$work/bin/dpkg-query"
printf '#!/bin/sh\ntouch "%s/set-up-ran"\nexit 1\n' "$work" >"$work/bin/apt-get"
cp "$work/bin/apt-get" "$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
for arguments in "--arch=i386" "--arch=" "--arhc=arm64"; do
  status=0
  PATH="$work/bin:$PATH" "$source_dir/scripts/package.sh" $arguments "$work/packages" \
    >"$work/out" 2>"$work/err" || status=$?
  problem=
  if ((status != 2)); then problem="ends with status $status, not 2"
  elif [[ $(wc -l <"$work/err") != 1 ]]; then problem="writes other than one line: $(<"$work/err")"
  elif [[ -s $work/out ]]; then problem="writes on standard output: $(<"$work/out")"
  elif [[ -e $work/set-up-ran ]]; then problem="ran the set-up first"
  elif [[ -e $work/packages ]]; then problem="made the package folder first"
  fi
  if [[ -n $problem ]]; then
    echo "package.sh $arguments: $problem"
    failures=$((failures + 1))
  fi
  rm -rf "$work/set-up-ran" "$work/packages"
done
((failures == 0)) || exit 1
echo "package.sh refuses before it sets up or makes anything"
