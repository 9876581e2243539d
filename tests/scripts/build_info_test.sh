#!/usr/bin/env bash
# cmake/write_build_info.cmake takes git's revision only where the sources are the top of a git
# checkout, and the revision given to it everywhere else: in a plain copy of the sources (the
# Debian package's) and in a copy inside another checkout's folder (build-package/ of a clone).
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Git as a fresh user has it, and never above the work folder.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES="$work"
git_here() { git -C "$1" -c user.name=test -c user.email=test@quorlane.invalid "${@:2}"; }

sources_at() {
  mkdir -p "$1/cmake"
  cp "$source_dir/cmake/build_info.h.in" "$1/cmake/"
}
sources_at "$work/checkout"
git_here "$work/checkout" init -q
git_here "$work/checkout" add -A
git_here "$work/checkout" commit -qm "the sources"
checkout_revision=$(git_here "$work/checkout" rev-parse --short=12 HEAD)
sources_at "$work/checkout/build-package/copy"
sources_at "$work/plain"

failures=0
revision_of() {  # SOURCES GIVEN EXPECTED
  local header="$work/header.h" got
  cmake -DSOURCE_DIR="$1" -DOUTPUT="$header" -DPROJECT_VERSION=0.1.0 -DCMAKE_BUILD_TYPE=Release \
        -DQUORLANE_BUILD_CXX_FLAGS=-O2 -DGIVEN_REVISION="$2" \
        -P "$source_dir/cmake/write_build_info.cmake"
  got=$(sed -n 's/^#define QUORLANE_BUILD_REVISION "\(.*\)"$/\1/p' "$header")
  if [[ $got != "$3" ]]; then
    echo "${1#"$work/"} given '$2': the revision is '$got', not '$3'"
    failures=$((failures + 1))
  fi
}
revision_of "$work/checkout" "" "$checkout_revision"
revision_of "$work/checkout" 0123456789ab "$checkout_revision"
revision_of "$work/checkout/build-package/copy" 0123456789ab 0123456789ab
revision_of "$work/checkout/build-package/copy" "" ""
revision_of "$work/plain" 0123456789ab 0123456789ab
revision_of "$work/plain" "" ""
((failures == 0)) || exit 1
echo "the revision is the checkout's own, else the one given"
