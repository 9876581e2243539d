#!/usr/bin/env bash
# Builds the Debian package of Quorlane with Debian's own tools (dpkg-buildpackage with
# debhelper's CMake support, debian/) from a copy of the sources, so that nothing is written
# beside the repository or into its debian/ folder. The package's version is the CMake
# project's: this script writes it into the copy's debian/changelog.
#   scripts/package.sh [PACKAGE_DIR]
# Leaves PACKAGE_DIR/quorlane_VERSION_ARCH.deb, with the .buildinfo and .changes and the build's
# log (build.log) beside it, and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir="$(mkdir -p "${1:-build-package}" && cd "${1:-build-package}" && pwd)"
scripts/setup.sh --package

version=$(sed -n 's/^project(quorlane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "package: no version in CMakeLists.txt's project()" >&2; exit 1; }
architecture=$(dpkg-architecture -qDEB_HOST_ARCH)
source_dir="$package_dir/quorlane-$version"

# The sources as the checkout has them (tracked files and new ones, not what git ignores).
rm -rf "$source_dir" "$package_dir"/quorlane_* "$package_dir"/quorlane-dbgsym_*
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

maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
cat >"$source_dir/debian/changelog" <<CHANGELOG
quorlane ($version) unstable; urgency=medium

  * Quorlane $version${revision:+, from the source revision $revision}.

 -- $maintainer  $date
CHANGELOG

jobs=$(nproc)
((jobs <= 8)) || jobs=8
echo "package: building quorlane $version for $architecture (log: $package_dir/build.log)" >&2
if ! (cd "$source_dir" &&
      DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc -j"$jobs") \
    >"$package_dir/build.log" 2>&1; then
  tail -n 40 "$package_dir/build.log" >&2
  echo "package: dpkg-buildpackage failed (the whole log: $package_dir/build.log)" >&2
  exit 1
fi
rm -rf "$source_dir"
echo "$package_dir/quorlane_${version}_${architecture}.deb"
