#!/usr/bin/env bash
# Installs the Debian packages that Quorlane needs and that are not yet on this machine.
#   scripts/setup.sh         what building and running need
#   scripts/setup.sh --test  that, and what the tests need (Xvfb, xdotool, tmux, ImageMagick, procps)
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev nettle-dev libncurses-dev libx11-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xdotool tmux imagemagick x11-utils xfonts-base procps clang-format)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
as_root=()
if ((EUID != 0)); then
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >&2
