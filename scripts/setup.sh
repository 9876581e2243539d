#!/usr/bin/env bash
# Installs the Debian packages that Quorlane needs and that are not yet on this machine.
#   scripts/setup.sh         what building and running the program need, and nothing more
#   scripts/setup.sh --test  that, and what the tests and benchmarks need (GoogleTest, GoogleMock,
#                            Google Benchmark, valijson for the report's schema, libvterm, Xvfb,
#                            openbox, xdotool, tmux, GNU screen, ImageMagick, procps, xterm and
#                            kitty with the software OpenGL and a font that kitty needs, the
#                            terminfo entries of ncurses-term, hyperfine, man, bash-completion,
#                            zsh, clang-16, whose build of the call sites is compared with
#                            GCC's, cmark-gfm, which renders compare's Markdown as GitHub does,
#                            xmllint and Chromium, which read and show compare's SVG, GNU
#                            parallel for the fleet recipe's test, dbus-launch, which a
#                            window run without a session bus must not start, and stress-ng,
#                            the load of half the processors that the tests must pass beside)
#   scripts/setup.sh --cross that, and the AArch64 cross compiler, qemu-user and the arm64
#                            libraries (Debian's multiarch)
#   scripts/setup.sh --package that, and Debian's packaging tools, lintian, and what the installed
#                            package's check uses (man, bash-completion, zsh)
#   scripts/setup.sh --web   that, and the WebAssembly toolchain (clang-16, lld-16, wasi-libc and
#                            the wasm32 libc++), Node, Chromium and what the page's checks use;
#                            then the page's npm packages (web/, npm ci)
#   scripts/setup.sh --fresh that, and mmdebstrap, which makes the new Debian root of
#                            scripts/check_fresh_machine.sh
#   scripts/setup.sh [MODE] --list  the packages that MODE makes sure of, one a line; installs
#                            nothing
set -euo pipefail
list_only=false
if [[ "${2:-}" == "--list" || ( "${1:-}" == "--list" && $# -eq 1 ) ]]; then
  list_only=true
  [[ "${1:-}" == "--list" ]] && set --
fi
case ${1:-} in
  "" | --test | --cross | --package | --web | --fresh) ;;
  *)
    echo "setup: unknown mode '$1' (--test, --cross, --package, --web, --fresh; then --list)" >&2
    exit 2
    ;;
esac

as_root=()
if ((EUID != 0)); then
  as_root=(sudo)
fi

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libcli11-dev nlohmann-json3-dev
          nettle-dev libncurses-dev libsixel-dev zlib1g-dev libx11-dev scdoc libsqlite3-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libvalijson-dev libvterm-dev
             xvfb xdotool tmux imagemagick x11-utils xfonts-base procps clang-format openbox screen
             xterm kitty libgl1-mesa-dri fonts-dejavu-core ncurses-term hyperfine mount
             clang-16 cmark-gfm jq libxml2-utils chromium
             parallel dbus-x11 stress-ng sqlite3)
fi
if [[ "${1:-}" == "--cross" ]]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${as_root[@]}" dpkg --add-architecture arm64
  fi
  packages+=(g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libpng-dev:arm64
             zlib1g-dev:arm64 nettle-dev:arm64 libncurses-dev:arm64 libsixel-dev:arm64
             libsqlite3-dev:arm64
             libgtest-dev:arm64 libgmock-dev:arm64 libvalijson-dev)
fi
# The checks of the manual page and the completions read the page with man, and run the
# completions under bash-completion and in zsh.
if [[ "${1:-}" == "--test" ]]; then
  packages+=(man-db bash-completion zsh)
fi
if [[ "${1:-}" == "--package" ]]; then
  packages+=(build-essential dpkg-dev debhelper lintian man-db bash-completion zsh)
fi
# The arm64 package's cross build finds the arm64 libraries through pkg-config's arm64 wrapper.
if [[ "${1:-}" == "--cross" ]]; then
  packages+=(pkg-config:arm64)
fi

if [[ "${1:-}" == "--fresh" ]]; then
  packages+=(mmdebstrap)
fi

if [[ "${1:-}" == "--web" ]]; then
  packages+=(clang-16 lld-16 llvm-16 wasi-libc libc++-16-dev-wasm32 libc++abi-16-dev-wasm32
             libclang-rt-16-dev-wasm32 nodejs chromium python3 xvfb xdotool)
  # Debian's own Node comes without npm; a Node that brings its own npm keeps it.
  command -v npm >/dev/null || packages+=(npm)
fi

if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}" >&2
  # Another apt at work (an unattended upgrade, a second set-up) is waited for, not failed on.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  "${as_root[@]}" apt-get "${lock_wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${lock_wait[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}" >&2
fi

if [[ "${1:-}" == "--web" ]]; then
  # The page's packages, exactly as web/package-lock.json names them; none downloads a browser.
  (cd "$(dirname "$0")/../web" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi
