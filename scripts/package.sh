#!/usr/bin/env bash
# Builds the Debian package of Quorlane with Debian's own tools (dpkg-buildpackage with
# debhelper's CMake support, debian/) from a copy of the sources, so that nothing is written
# beside the repository or into its debian/ folder. The package's version is the CMake
# project's: this script writes it into the copy's debian/changelog. The copy is no git
# checkout, so the checkout's revision goes with it in debian/source-revision, which
# debian/rules gives the build (quorlane -V and the report tell it).
#   scripts/package.sh [PACKAGE_DIR] [--arch=arm64]
# Leaves PACKAGE_DIR/quorlane_VERSION_ARCH.deb, with the .buildinfo and .changes and the build's
# log (build-ARCH.log) beside it, and prints the package's path. --arch=arm64 cross-builds it
# with Debian's AArch64 cross compiler and the arm64 libraries of its multiarch, as
# scripts/check_aarch64.sh does: without the window display, which would need SDL's arm64
# development files (the build profile pkg.quorlane.nowindow).
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir=build-package
# dpkg itself, not dpkg-dev's dpkg-architecture: the packaging tools may not be installed yet.
build_architecture=$(dpkg --print-architecture)
host_architecture=$build_architecture
for argument in "$@"; do
  case $argument in
    --arch=*) host_architecture=${argument#--arch=} ;;
    -*) echo "package: unknown option $argument" >&2; exit 2 ;;
    *) package_dir=$argument ;;
  esac
done
# Refused before anything is installed or made.
if [[ $host_architecture != "$build_architecture" && $host_architecture != arm64 ]]; then
  echo "package: cannot build for '$host_architecture': only for $build_architecture, this" \
       "machine's, and arm64, cross-built" >&2
  exit 2
fi
package_dir="$(mkdir -p "$package_dir" && cd "$package_dir" && pwd)"
scripts/setup.sh --package
build_options=(-b -us -uc)
if [[ $host_architecture != "$build_architecture" ]]; then
  scripts/setup.sh --cross
  build_options+=(-a"$host_architecture" "-Pcross,nocheck,pkg.quorlane.nowindow")
fi

version=$(sed -n 's/^project(quorlane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "package: no version in CMakeLists.txt's project()" >&2; exit 1; }
architecture=$host_architecture
source_dir="$package_dir/quorlane-$version-$architecture"

# The sources as the checkout has them (tracked files and new ones, not what git ignores).
rm -rf "$source_dir" "$package_dir"/quorlane{,-dbgsym}_"$version"_"$architecture".*
mkdir -p "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$source_dir"
  revision=$(git rev-parse --short=12 HEAD)
  date=$(git log -1 --format=%aD)
else
  tar --exclude='./build*' --exclude=./out -cf - . | tar -xf - -C "$source_dir"
  revision=""
  date=$(date -R)
fi

if [[ -n $revision ]]; then echo "$revision" >"$source_dir/debian/source-revision"; fi

maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
cat >"$source_dir/debian/changelog" <<CHANGELOG
quorlane ($version) unstable; urgency=medium

  * Quorlane $version${revision:+, from the source revision $revision}.

 -- $maintainer  $date
CHANGELOG

jobs=$(scripts/build_jobs.sh)
log="$package_dir/build-$architecture.log"
echo "package: building quorlane $version for $architecture (log: $log)" >&2
if ! (cd "$source_dir" &&
      DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage "${build_options[@]}" \
        -j"$jobs") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "package: dpkg-buildpackage failed (the whole log: $log)" >&2
  exit 1
fi
rm -rf "$source_dir"
echo "$package_dir/quorlane_${version}_${architecture}.deb"
